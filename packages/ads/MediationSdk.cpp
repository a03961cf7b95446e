/*
 * Runs interstitial and rewarded ads through one shared state machine per ad unit: Idle, Loading,
 * Ready, Showing and back to Idle. The public calls only pick the format; Load, IsReady and Show
 * do the work on the unit's record, and results come back as network callbacks that update the
 * record before raising events. That order lets a handler act on the new state at once.
 * InitializeSdk has to finish before a load can succeed.
 */
#include "packages/ads/MediationSdk.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace packages::ads {

MediationSdk& MediationSdk::Current() {
    return engine::Engine::Current().GetOrCreateSystem<MediationSdk>(SimulatedAdNetwork::Current());
}

void MediationSdk::Verbose(std::string_view line) const {
    if (!verbose_) return;
    std::string text = "[Mediation] ";
    text += line;
    engine::Log::Info(text);
}

void MediationSdk::InitializeSdk(const std::vector<std::string>& /*adUnitIds*/) {
    // Repeated calls during or after start-up are ignored, so onSdkInitialized is raised once.
    if (initializing_ || initialized_) return;
    initializing_ = true;
    Verbose("Initializing");
    network_.Schedule(network_.config().initLatency, [this] {
        // Both flags change before the event, so a handler that starts loading ads right away
        // passes the check in Load.
        initializing_ = false;
        initialized_ = true;
        Verbose("Initialized");
        onSdkInitialized.Raise(SdkConfiguration{true, "US"});
    });
}

// Any format other than Rewarded shares the interstitial events, and UnitsOf splits the records
// the same way, so the two must stay in step.
FullScreenAdEvents& MediationSdk::EventsOf(AdFormat format) {
    if (format == AdFormat::Rewarded) return rewardedEvents;
    return interstitialEvents;
}

std::map<std::string, MediationSdk::Unit>& MediationSdk::UnitsOf(AdFormat format) {
    return format == AdFormat::Rewarded ? rewardeds_ : interstitials_;
}

const std::map<std::string, MediationSdk::Unit>& MediationSdk::UnitsOf(AdFormat format) const {
    return format == AdFormat::Rewarded ? rewardeds_ : interstitials_;
}

// Describes a served ad for event handlers. The creative identifier comes from the ad's id, so id
// 7 gives "creative-7"; revenuePrecision keeps its default.
AdInfo MediationSdk::InfoOf(const ServedAd& ad, const std::string& placement) const {
    AdInfo info;
    info.adUnitIdentifier = ad.adUnitId;
    info.adFormat = std::string(AdFormatName(ad.format));
    info.networkName = ad.networkName;
    info.networkPlacement = ad.networkName + "-placement";
    info.placement = placement;
    info.creativeIdentifier = "creative-" + std::to_string(ad.id);
    info.revenue = ad.revenue;
    return info;
}

void MediationSdk::Load(AdFormat format, const std::string& adUnitId) {
    Unit& unit = UnitsOf(format)[adUnitId];
    // A unit that is loading, ready or showing ignores the request without an event, so a caller
    // waiting for a result must rely on the load already made.
    if (unit.state != UnitState::Idle) return;
    unit.state = UnitState::Loading;
    Verbose(format == AdFormat::Rewarded ? "Loading rewarded ad" : "Loading interstitial");

    // The unit stays in Loading until the scheduled failure runs, so repeated calls before then
    // produce one failure, not several.
    if (!initialized_) {
        network_.Schedule(0, [this, format, adUnitId] {
            UnitsOf(format)[adUnitId].state = UnitState::Idle;
            EventsOf(format).onAdLoadFailed.Raise(adUnitId, AdError::For(AdErrorCode::NotInitialized));
        });
        return;
    }
    // The callback captures the id and looks the unit up again instead of holding a reference to
    // its record.
    network_.RequestLoad(format, adUnitId, [this, format, adUnitId](const LoadResult& result) {
        Unit& loaded = UnitsOf(format)[adUnitId];
        if (result.ad) {
            loaded.state = UnitState::Ready;
            loaded.ad = result.ad;
            // The unit is already Ready here, so a handler may show the ad straight from
            // onAdLoaded.
            EventsOf(format).onAdLoaded.Raise(adUnitId, InfoOf(*result.ad, {}));
            return;
        }
        // Back to Idle before the event, so a handler can retry with another load.
        loaded.state = UnitState::Idle;
        loaded.ad.reset();
        EventsOf(format).onAdLoadFailed.Raise(
            adUnitId, result.error ? *result.error : AdError::For(AdErrorCode::InternalError));
    });
}

// Uses find because operator[] would add a record, which a const query cannot do; an unknown unit
// is simply not ready.
bool MediationSdk::IsReady(AdFormat format, const std::string& adUnitId) const {
    const auto& units = UnitsOf(format);
    const auto found = units.find(adUnitId);
    return found != units.end() && found->second.state == UnitState::Ready;
}

void MediationSdk::Show(AdFormat format, const std::string& adUnitId,
                        const std::optional<std::string>& placement) {
    Unit& unit = UnitsOf(format)[adUnitId];
    // The state is left untouched: showing a unit that is still loading reports NotReady, and its
    // load carries on. The AdInfo is empty because there may be no ad to describe.
    if (unit.state != UnitState::Ready || !unit.ad) {
        network_.Schedule(0, [this, format, adUnitId] {
            EventsOf(format).onAdDisplayFailed.Raise(adUnitId, AdError::For(AdErrorCode::NotReady), AdInfo{});
        });
        return;
    }
    unit.state = UnitState::Showing;
    // Info and ad are copied because release clears the unit's ad, while the closing events still
    // have to describe it.
    const AdInfo info = InfoOf(*unit.ad, placement.value_or(""));
    const ServedAd ad = *unit.ad;

    // The shown ad is used up whatever happens next; the unit is free to load again.
    const auto release = [this, format, adUnitId] {
        Unit& done = UnitsOf(format)[adUnitId];
        done.state = UnitState::Idle;
        done.ad.reset();
    };
    FullScreenCallbacks callbacks;
    // Displayed is raised before revenue, with the same info, so a handler sees the impression
    // before its payment.
    callbacks.opened = [this, format, adUnitId, info] {
        EventsOf(format).onAdDisplayed.Raise(adUnitId, info);
        EventsOf(format).onAdRevenuePaid.Raise(adUnitId, info);
    };
    callbacks.failed = [this, format, adUnitId, info, release](const AdError& error) {
        // Released first: a handler that loads the next ad would otherwise find the unit in
        // Showing, and Load would ignore it.
        release();
        EventsOf(format).onAdDisplayFailed.Raise(adUnitId, error, info);
    };
    callbacks.clicked = [this, format, adUnitId, info] {
        EventsOf(format).onAdClicked.Raise(adUnitId, info);
    };
    // Label and amount are read when the reward is paid, so a configuration changed during the
    // video applies.
    callbacks.rewarded = [this, adUnitId, info] {
        const Reward reward{network_.config().rewardLabel, network_.config().rewardAmount};
        rewardedEvents.onAdReceivedReward.Raise(adUnitId, reward, info);
    };
    callbacks.closed = [this, format, adUnitId, info, release] {
        // As on failure, the unit is freed before onAdHidden, so the handler can request the next
        // ad directly.
        release();
        EventsOf(format).onAdHidden.Raise(adUnitId, info);
    };
    network_.ShowFullScreen(ad, std::move(callbacks));
}

void MediationSdk::LoadInterstitial(const std::string& adUnitId) {
    Load(AdFormat::Interstitial, adUnitId);
}

bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) const {
    return IsReady(AdFormat::Interstitial, adUnitId);
}

// The placement reaches handlers through AdInfo, as an empty string when none is given; the custom
// data is not used.
void MediationSdk::ShowInterstitial(const std::string& adUnitId, const std::optional<std::string>& placement,
                                    const std::optional<std::string>& /*customData*/) {
    Show(AdFormat::Interstitial, adUnitId, placement);
}

void MediationSdk::LoadRewardedAd(const std::string& adUnitId) {
    Load(AdFormat::Rewarded, adUnitId);
}

bool MediationSdk::IsRewardedAdReady(const std::string& adUnitId) const {
    return IsReady(AdFormat::Rewarded, adUnitId);
}

// Shares Show with interstitials; the format selects the rewarded records and events, so the same
// id used for both formats has two independent states.
void MediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::optional<std::string>& placement,
                                  const std::optional<std::string>& /*customData*/) {
    Show(AdFormat::Rewarded, adUnitId, placement);
}

}  // namespace packages::ads
