/*
 * Simulates the consent flow: an info update decides whether consent is required, a form load
 * delivers a form, and showing and answering it makes the status Obtained. Outcomes are delivered
 * through the network's scheduler, and errors scripted for a step take precedence over the real
 * checks. A generation number ties pending events to the current state, so Reset can void them all
 * at once.
 */
#include "packages/ads/ConsentService.h"

#include <utility>

#include "engine/core/Engine.h"

namespace packages::ads {

ConsentService& ConsentService::Current() {
    return engine::Engine::Current().GetOrCreateSystem<ConsentService>(SimulatedAdNetwork::Current());
}

// The generation is captured at scheduling time and compared on delivery; an event queued under
// generation 0 does nothing once Reset has made it 1.
void ConsentService::Later(double delay, std::function<void()> event) {
    network_.Schedule(delay, [this, generation = generation_, event = std::move(event)] {
        if (generation == generation_) event();
    });
}

// Takes the oldest scripted message for the step and removes it, so two scripted errors fail the
// next two calls in order.
std::optional<FormError> ConsentService::TakeScripted(ConsentStep step) {
    auto& queue = scripted_[step];
    if (queue.empty()) return std::nullopt;
    FormError error{ConsentErrorCode::Internal, std::move(queue.front())};
    queue.pop_front();
    return error;
}

void ConsentService::RequestInfoUpdate(const ConsentRequestParameters& parameters,
                                       UpdateCompletion completion) {
    parameters_ = parameters;
    // The error is settled at the time of the call; a network lost or regained during the latency
    // does not change the result.
    std::optional<FormError> error = TakeScripted(ConsentStep::InfoUpdate);
    if (!error && !network_.IsReachable())
        error = FormError{ConsentErrorCode::Network, "Error making request: no network is reachable."};
    Later(config_.latency, [this, error, parameters, completion = std::move(completion)] {
        if (!error) {
            infoUpdated_ = true;
            // An answer already given survives later updates, so the user is not asked again until
            // Reset.
            if (status_ != ConsentStatus::Obtained) {
                const DebugGeography geography = parameters.consentDebugSettings.debugGeography;
                // A debug geography overrides the configured region: NotEEA gives NotRequired even
                // when userInConsentRegion is true.
                const bool inRegion = geography == DebugGeography::EEA ||
                                      (geography == DebugGeography::Disabled && config_.userInConsentRegion);
                status_ = inRegion && !parameters.tagForUnderAgeOfConsent ? ConsentStatus::Required
                                                                          : ConsentStatus::NotRequired;
            }
        }
        if (completion) completion(error);
    });
}

// An info update must have succeeded first, or IsConsentFormAvailable is false and the load fails
// with InvalidOperation.
void ConsentService::LoadForm(LoadCompletion completion) {
    std::optional<FormError> error = TakeScripted(ConsentStep::FormLoad);
    if (!error && !IsConsentFormAvailable())
        error = FormError{ConsentErrorCode::InvalidOperation, "No available form can be built."};
    if (!error && !network_.IsReachable())
        error = FormError{ConsentErrorCode::Network, "Error loading form: no network is reachable."};
    Later(config_.latency, [this, error, completion = std::move(completion)] {
        // Without a completion nobody could receive the form, so none is made or counted.
        if (!completion) return;
        if (error) {
            completion(nullptr, error);
            return;
        }
        ++formsLoaded_;
        completion(std::shared_ptr<ConsentForm>(new ConsentForm(*this)), std::nullopt);
    });
}

// A refused show leaves the form unmarked, so after a scripted error or while another form is up,
// the same form can be shown later.
void ConsentService::ShowForm(ConsentForm& form, ConsentForm::Dismissed onDismissed) {
    std::optional<FormError> error = TakeScripted(ConsentStep::FormShow);
    if (!error && form.shown_)
        error = FormError{ConsentErrorCode::InvalidOperation, "The consent form has already been shown."};
    if (!error && showing_)
        error = FormError{ConsentErrorCode::InvalidOperation, "Another consent form is showing."};
    if (error) {
        Later(0, [error, onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(error);
        });
        return;
    }
    form.shown_ = true;
    showing_ = Showing{std::move(onDismissed), 0};
    if (config_.answerDelay >= 0) {
        const std::uint64_t generation = generation_;
        // Scheduled directly instead of through Later because the event's id is needed to cancel
        // it; the generation check is therefore repeated here.
        showing_->answerEvent = network_.Schedule(config_.answerDelay, [this, generation] {
            if (generation == generation_) AnswerForm();
        });
    }
}

// Called by the timer or by hand; with no form showing it does nothing, so a second answer is
// harmless.
void ConsentService::AnswerForm() {
    if (!showing_) return;
    // The handler is moved out before showing_ is cleared, since clearing it would destroy the
    // handler.
    Showing answered = std::move(*showing_);
    showing_.reset();
    // After an answer by hand, this stops the timer from answering a form shown later.
    network_.Cancel(answered.answerEvent);
    // The status changes at once, while the dismissal is delivered afterwards, so its handler
    // already sees Obtained.
    status_ = ConsentStatus::Obtained;
    Later(0, [onDismissed = std::move(answered.onDismissed)] {
        if (onDismissed) onDismissed(std::nullopt);
    });
}

void ConsentService::ScriptError(ConsentStep step, std::string message) {
    scripted_[step].push_back(std::move(message));
}

// Voids pending completions by moving to the next generation. The configuration set with Configure
// is kept.
void ConsentService::Reset() {
    ++generation_;
    if (showing_) network_.Cancel(showing_->answerEvent);
    showing_.reset();
    scripted_.clear();
    status_ = ConsentStatus::Unknown;
    infoUpdated_ = false;
    formsLoaded_ = 0;
    parameters_ = {};
}

}  // namespace packages::ads
