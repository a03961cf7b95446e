#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/EngineSystem.h"
#include "packages/ads/ConsentForm.h"
#include "packages/ads/ConsentRequestParameters.h"
#include "packages/ads/FormError.h"
#include "packages/ads/SimulatedAdNetwork.h"

namespace packages::ads {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

enum class ConsentStep { InfoUpdate, FormLoad, FormShow };

struct ConsentConfig {
    bool userInConsentRegion = true;  // where the device is when no debug geography is set
    bool formAvailable = true;        // whether a consent form is configured for the app
    double latency = 0.5;             // real seconds an update or a form load takes
    // Real seconds the simulated user takes to answer a shown form; negative waits for AnswerForm.
    double answerDelay = 3;
};

// The user-consent service of the mobile ads SDK, with a simulated user. An update finds consent
// required inside the consent region (or the debug geography EEA) until the user has answered a
// form; not required outside it or for a user tagged under the age of consent. Completions and
// dismissals come from the frame loop, never from inside the call. Nothing is kept across runs.
class ConsentService : public engine::EngineSystem {
public:
    using UpdateCompletion = std::function<void(const std::optional<FormError>&)>;
    using LoadCompletion = std::function<void(std::shared_ptr<ConsentForm>, const std::optional<FormError>&)>;

    explicit ConsentService(SimulatedAdNetwork& network) : network_(network) {}

    // The running engine's service, made on first use, timed by the engine's simulated network.
    static ConsentService& Current();

    void Configure(ConsentConfig config) { config_ = config; }
    const ConsentConfig& config() const { return config_; }

    void RequestInfoUpdate(const ConsentRequestParameters& parameters, UpdateCompletion completion);
    // True once an update succeeded and the app has a form.
    bool IsConsentFormAvailable() const { return infoUpdated_ && config_.formAvailable; }
    ConsentStatus consentStatus() const { return status_; }
    bool CanRequestAds() const {
        return status_ == ConsentStatus::NotRequired || status_ == ConsentStatus::Obtained;
    }
    void LoadForm(LoadCompletion completion);

    // Test double.
    bool IsFormShowing() const { return showing_.has_value(); }
    // Forms that loads have delivered since the service was made or reset.
    int formsLoaded() const { return formsLoaded_; }
    // The user answers the form on screen: consent becomes Obtained and the form is dismissed.
    void AnswerForm();
    // The next call of that step fails with `message`.
    void ScriptError(ConsentStep step, std::string message);
    // Back to a device that never asked: status Unknown, no form, nothing pending or scripted.
    void Reset();
    const ConsentRequestParameters& lastParameters() const { return parameters_; }

private:
    friend class ConsentForm;
    struct Showing {
        ConsentForm::Dismissed onDismissed;
        std::uint64_t answerEvent = 0;
    };

    void ShowForm(ConsentForm& form, ConsentForm::Dismissed onDismissed);
    std::optional<FormError> TakeScripted(ConsentStep step);
    // Delivers `event` after `delay` unless the service is reset first.
    void Later(double delay, std::function<void()> event);

    SimulatedAdNetwork& network_;
    ConsentConfig config_;
    ConsentRequestParameters parameters_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool infoUpdated_ = false;
    int formsLoaded_ = 0;
    std::optional<Showing> showing_;
    std::map<ConsentStep, std::deque<std::string>> scripted_;
    std::uint64_t generation_ = 0;
};

}  // namespace packages::ads
