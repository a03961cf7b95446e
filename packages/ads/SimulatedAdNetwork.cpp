/*
 * Plays an offline ad network on a queue of timed events. RequestLoad settles its outcome at once
 * and queues the answer; ShowFullScreen fills showing_ and queues the opening and the end; Update
 * advances clock_ and runs what is due, by time and then by sequence. Each way of ending an ad
 * empties showing_ before the closing callbacks run, so a handler can already show the next one.
 * Those callbacks wait for Update, whereas Notify raises observed on the spot.
 */
#include "packages/ads/SimulatedAdNetwork.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ScreenCovers.h"

namespace packages::ads {

namespace {

bool PlatformReachable() {
    const engine::Platform* platform = engine::Platform::TryCurrent();
    return platform && platform->network.internetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(Config config, Probe reachable)
    : config_(std::move(config)), reachable_(std::move(reachable)), random_(config_.seed) {
    seenFrame_ = CurrentFrame();
    // The engine's own network is asked, not this object, which a test may own and free first.
    if (engine::Engine* engine = engine::Engine::CurrentOrNull())
        engine->GetOrCreateSystem<engine::ScreenCovers>().Add("full-screen ad", [engine] {
            const auto* network = engine->FindSystem<SimulatedAdNetwork>();
            return network && network->IsShowingFullScreenAd();
        });
}

SimulatedAdNetwork& SimulatedAdNetwork::Current() {
    return engine::Engine::Current().GetOrCreateSystem<SimulatedAdNetwork>();
}

void SimulatedAdNetwork::Configure(Config config) {
    // Only the settings and the generator change: queued events keep their due times, and scripted
    // outcomes, counts and the clock carry over.
    config_ = std::move(config);
    random_.InitState(config_.seed);
}

void SimulatedAdNetwork::SetReachabilityProbe(Probe reachable) {
    reachable_ = std::move(reachable);
}

bool SimulatedAdNetwork::IsReachable() const {
    return reachable_ ? reachable_() : PlatformReachable();
}

std::optional<std::uint64_t> SimulatedAdNetwork::CurrentFrame() const {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine) return std::nullopt;
    return engine->time().frameCount;
}

double SimulatedAdNetwork::now() const {
    // Between a frame's start and this system's update the engine's clocks have already moved on
    // by the frame's delta; a request made there counts from the frame's time, not the last one.
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    // With clock_ at 10 and a delta of 0.02 s, a request in that gap counts from 10.02, so a 1.5 s
    // load falls due at 11.52 instead of 11.50.
    if (engine && seenFrame_ && engine->time().frameCount != *seenFrame_)
        return clock_ + engine->time().unscaledDeltaTime;
    return clock_;
}

void SimulatedAdNetwork::ScriptLoad(AdFormat format, LoadOutcome outcome) {
    scriptedLoads_[format].push_back(outcome);
}

void SimulatedAdNetwork::ScriptDisplayFailure(AdFormat format, AdErrorCode code) {
    scriptedDisplayFailures_[format].push_back(code);
}

std::optional<AdFormat> SimulatedAdNetwork::showingFormat() const {
    if (!showing_) return std::nullopt;
    return showing_->ad.format;
}

std::uint64_t SimulatedAdNetwork::Schedule(double delaySeconds, std::function<void()> event) {
    // Negative delays count as zero. The sequence breaks ties, so events due at the same time run
    // in the order they were scheduled. It starts at 1, which leaves 0 free to mean no event.
    const Key key{now() + (delaySeconds > 0 ? delaySeconds : 0), nextSequence_++};
    queue_.emplace(key, std::move(event));
    // The queue is sorted by due time, so this second index lets Cancel find an event by its id.
    // Both maps must gain and lose entries together.
    keys_.emplace(key.sequence, key);
    return key.sequence;
}

void SimulatedAdNetwork::Cancel(std::uint64_t eventId) {
    // An event that has run or was cancelled has no key left, so cancelling it again does nothing.
    const auto found = keys_.find(eventId);
    if (found == keys_.end()) return;
    queue_.erase(found->second);
    keys_.erase(found);
}

double SimulatedAdNetwork::RevenueOf(AdFormat format) const {
    switch (format) {
        case AdFormat::Interstitial:
            return config_.interstitialRevenue;
        case AdFormat::Rewarded:
            return config_.rewardedRevenue;
        case AdFormat::AppOpen:
            return config_.appOpenRevenue;
        case AdFormat::Banner:
            return 0;
    }
    return 0;
}

LoadResult SimulatedAdNetwork::Decide(AdFormat format, const std::string& adUnitId) {
    // These two checks come first, so a load refused here uses up neither a scripted outcome nor a
    // random draw.
    if (adUnitId.empty()) return {std::nullopt, AdError::For(AdErrorCode::InvalidRequest)};
    if (!IsReachable()) return {std::nullopt, AdError::For(AdErrorCode::NoNetwork)};

    // A scripted outcome skips the fill draw, though a scripted fill still draws to pick a network
    // name. Unscripted loads compare a draw scaled by 2^32 with fillRate: at 0.9, a share of 0.89
    // fills and 0.90 does not.
    LoadOutcome outcome = LoadOutcome::Fill();
    if (auto& scripted = scriptedLoads_[format]; !scripted.empty()) {
        outcome = scripted.front();
        scripted.pop_front();
    } else if (random_.NextUInt() / 4294967296.0 >= config_.fillRate) {
        outcome = LoadOutcome::Fail(AdErrorCode::NoFill);
    }

    switch (outcome.kind) {
        case LoadOutcome::Kind::Fail:
            return {std::nullopt, AdError::For(outcome.code)};
        case LoadOutcome::Kind::Empty:
            // Both fields stay empty. RequestLoad still passes this to done, and observers see it
            // as LoadFailed because there is no ad.
            return {};
        case LoadOutcome::Kind::Fill:
            break;
    }
    ServedAd ad;
    ad.id = nextAdId_++;
    ad.format = format;
    ad.adUnitId = adUnitId;
    const auto& names = config_.networkNames;
    ad.networkName = names.empty() ? "SimNet" : names[random_.Range(0, static_cast<int>(names.size()))];
    ad.revenue = RevenueOf(format);
    ad.latency = config_.loadLatency;
    return {ad, std::nullopt};
}

void SimulatedAdNetwork::Notify(AdNetworkEvent::Kind kind, AdFormat format, const std::string& adUnitId,
                                double revenue, bool flag) {
    AdNetworkEvent event;
    event.kind = kind;
    event.format = format;
    event.adUnitId = adUnitId;
    event.revenue = revenue;
    // The meaning of flag depends on the kind: another ad was showing for ShowAsked, a reward was
    // paid for Closed. Other kinds ignore it.
    event.anotherShowing = kind == AdNetworkEvent::Kind::ShowAsked && flag;
    event.rewardPaid = kind == AdNetworkEvent::Kind::Closed && flag;
    event.at = now();
    observed.Raise(event);
}

void SimulatedAdNetwork::RequestLoad(AdFormat format, const std::string& adUnitId,
                                     std::function<void(const LoadResult&)> done) {
    Notify(AdNetworkEvent::Kind::LoadRequested, format, adUnitId);
    // Decided now, so the outcome depends only on the order of requests, not on frame timing.
    LoadResult result = Decide(format, adUnitId);
    Schedule(config_.loadLatency, [this, format, adUnitId, result = std::move(result),
                                   done = std::move(done)]() mutable {
        // The ad is stamped and counted on delivery, before observers and done run, so both
        // already find it in filledCount and lastServed.
        if (result.ad) {
            result.ad->loadedAt = now();
            ++filled_[result.ad->format];
            lastServed_[result.ad->format] = *result.ad;
        }
        // Banners never pass through ShowFullScreen, so a filled load is what counts as shown.
        if (result.ad && result.ad->format == AdFormat::Banner) ++shown_[AdFormat::Banner];
        Notify(result.ad ? AdNetworkEvent::Kind::Loaded : AdNetworkEvent::Kind::LoadFailed, format, adUnitId);
        done(result);
    });
}

void SimulatedAdNetwork::ShowFullScreen(const ServedAd& ad, FullScreenCallbacks callbacks) {
    Notify(AdNetworkEvent::Kind::ShowAsked, ad.format, ad.adUnitId, 0, showing_.has_value());
    std::optional<AdErrorCode> failure;
    if (showing_) {
        // A scripted failure is not consumed here; it stays for the next show that finds no other
        // ad open.
        failure = AdErrorCode::AlreadyShowing;
    } else if (auto& scripted = scriptedDisplayFailures_[ad.format]; !scripted.empty()) {
        failure = scripted.front();
        scripted.pop_front();
    }
    if (failure) {
        Notify(AdNetworkEvent::Kind::ShowFailed, ad.format, ad.adUnitId);
        Schedule(0, [failed = std::move(callbacks.failed), error = AdError::For(*failure)] {
            if (failed) failed(error);
        });
        return;
    }
    showing_ = Showing{ad, std::move(callbacks), 0};
    ++shown_[ad.format];
    Notify(AdNetworkEvent::Kind::Shown, ad.format, ad.adUnitId, ad.revenue);
    // Queued ahead of the end event, so even with a showDuration of 0 the lower sequence makes
    // opened run before closed. The callback is copied because showing_ keeps its own set.
    Schedule(0, [opened = showing_->callbacks.opened] {
        if (opened) opened();
    });
    showing_->endEvent = Schedule(config_.showDuration, [this] { PlayedToEnd(); });
}

void SimulatedAdNetwork::PlayedToEnd() {
    if (!showing_) return;
    // Moved out first, so the callbacks outlive the reset of showing_ and a closed handler that
    // shows another ad is not refused as AlreadyShowing.
    Showing ended = std::move(*showing_);
    showing_.reset();
    const bool rewarded = ended.ad.format == AdFormat::Rewarded;
    Notify(AdNetworkEvent::Kind::Closed, ended.ad.format, ended.ad.adUnitId, 0, rewarded);
    if (rewarded && ended.callbacks.rewarded) ended.callbacks.rewarded();
    if (ended.callbacks.closed) ended.callbacks.closed();
}

// The end event must be cancelled along with the ad, since PlayedToEnd ends whatever is showing.
// With a 5 s duration, an ad opened at 0 and closed at 2 would otherwise cut short, at 5, one
// opened at 3.
void SimulatedAdNetwork::CloseNow() {
    if (!showing_) return;
    // The overlay is gone at once; its events still come from the next update.
    Cancel(showing_->endEvent);
    showing_->endEvent = 0;
    Showing ended = std::move(*showing_);
    showing_.reset();
    Notify(AdNetworkEvent::Kind::Closed, ended.ad.format, ended.ad.adUnitId);
    Schedule(0, [closed = std::move(ended.callbacks.closed)] {
        if (closed) closed();
    });
}

void SimulatedAdNetwork::WatchToEnd() {
    if (!showing_) return;
    Cancel(showing_->endEvent);
    Showing ended = std::move(*showing_);
    showing_.reset();
    const bool rewarded = ended.ad.format == AdFormat::Rewarded;
    Notify(AdNetworkEvent::Kind::Closed, ended.ad.format, ended.ad.adUnitId, 0, rewarded);
    // One event carries both callbacks, so the reward comes right before the close with no other
    // event between them.
    Schedule(0, [callbacks = std::move(ended.callbacks), rewarded] {
        if (rewarded && callbacks.rewarded) callbacks.rewarded();
        if (callbacks.closed) callbacks.closed();
    });
}

void SimulatedAdNetwork::Click() {
    if (!showing_) return;
    // A click followed by CloseNow in the same frame still reaches its handler before closed,
    // because it was queued first.
    Schedule(0, [clicked = showing_->callbacks.clicked] {
        if (clicked) clicked();
    });
}

void SimulatedAdNetwork::Update(float unscaledSeconds) {
    // Without an engine there is no frame number, so each call advances the clock. With one, a
    // repeated call in the same frame adds no time but still runs due events.
    const auto frame = CurrentFrame();
    // A network made during this frame starts its clock at the frame's time.
    if (!frame || !seenFrame_ || *frame != *seenFrame_) clock_ += unscaledSeconds;
    seenFrame_ = frame;

    // Events that a handler schedules while this runs wait for the next update, so a handler that
    // asks again after a failure cannot spin inside one frame.
    const std::uint64_t limit = nextSequence_;
    // The small tolerance keeps rounding in the summed deltas from delaying an event by a whole
    // frame.
    for (auto it = queue_.begin(); it != queue_.end() && it->first.due <= clock_ + 1e-9;) {
        // If limit is 8, an event scheduled by a handler gets 8 or more and is stepped over, while
        // older ones behind it still run.
        if (it->first.sequence >= limit) {
            ++it;
            continue;
        }
        // Taken out of both maps before it runs, because the handler may itself schedule or cancel
        // events.
        auto event = std::move(it->second);
        keys_.erase(it->first.sequence);
        queue_.erase(it);
        event();
        // The handler may have erased any neighbouring entry, so no saved iterator is reused; the
        // scan restarts from the front, as Key{0, 0} sorts below the queued keys.
        it = queue_.lower_bound(Key{0, 0});
    }
}

}  // namespace packages::ads
