/*
 * Records one run as JSON lines from two sources. Ad and coin events arrive through subscriptions
 * and are written as they fire; the pause, consent, banners, offers and play counts are polled by
 * Observe, which compares them with the remembered state and writes a line on a change. The calls
 * go Open, Attach, Observe after each frame, then Finish, which closes the file and drops the
 * subscriptions. Lines from the subscriptions carry the time of the latest Observe, since now_
 * moves only there and in Finish.
 */
#include "lab/SessionEvents.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Instantiate.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/gameplay/GameManager.h"
#include "game/progress/CoinLedger.h"
#include "game/progress/SavedKeys.h"
#include "lab/SessionFigures.h"
#include "packages/ads/SimulatedAdNetwork.h"
#include "packages/vehicle/VehicleController.h"

namespace citydrive_lab {

namespace {

using nlohmann::json;
using packages::ads::AdFormat;
using packages::ads::AdNetworkEvent;

constexpr float kDrivingSpeed = 1;  // kilometres per hour: slower is standing, not driving

std::string_view SourceName(game::CoinSource source) {
    switch (source) {
        case game::CoinSource::Levels:
            return "levels";
        case game::CoinSource::Videos:
            return "videos";
        case game::CoinSource::Ladder:
            return "ladder";
        case game::CoinSource::Other:
            return "other";
        case game::CoinSource::Purchase:
            return "purchase";
    }
    return "other";
}

// Rounded to the microsecond, so the lines are short and read back to the same text.
double Stamp(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

// The player's car while the player sits in it, with its speed.
std::optional<float> DrivenCarSpeed() {
    const game::GameManager* game = game::GameManager::Instance.get();
    if (!game || !game->isCarOn) return std::nullopt;
    // Stays empty when no matching car is found, which differs from a speed of 0: an empty result
    // means not in a car, while 0 means in a car that stands still.
    std::optional<float> speed;
    engine::ForEachGameObject([&](engine::GameObject& o) {
        const auto* car = o.GetComponent<packages::vehicle::VehicleController>();
        if (car && car->enabled() && car->playerControl && !car->program && o.CompareTag("Player"))
            speed = car->speed();
        return !speed;
    });
    return speed;
}

}  // namespace

std::string_view SessionEvents::FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::AppOpen:
            return "app_open";
    }
    return "unknown";
}

std::string_view SessionEvents::KindName(AdNetworkEvent::Kind kind) {
    switch (kind) {
        case AdNetworkEvent::Kind::LoadRequested:
            return "ad_requested";
        case AdNetworkEvent::Kind::Loaded:
            return "ad_loaded";
        case AdNetworkEvent::Kind::LoadFailed:
            return "ad_load_failed";
        case AdNetworkEvent::Kind::ShowAsked:
            return "ad_show_asked";
        case AdNetworkEvent::Kind::Shown:
            return "ad_shown";
        case AdNetworkEvent::Kind::ShowFailed:
            return "ad_show_failed";
        case AdNetworkEvent::Kind::Closed:
            return "ad_closed";
    }
    return "unknown";
}

bool SessionEvents::Open(const std::filesystem::path& file, std::string& why) {
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) why = file.string() + ": the events file cannot be written";
    return static_cast<bool>(out_);
}

void SessionEvents::Attach(engine::Engine& engine, packages::ads::SimulatedAdNetwork& network) {
    engine_ = &engine;
    // Both callbacks hold `this`, so the object must stay at its address until Finish resets the
    // subscriptions.
    networkWatch_ = network.observed.Subscribe([this](const AdNetworkEvent& e) { OnNetwork(e); });
    coinWatch_ = game::CoinLedger::Changed.Subscribe([this](std::int32_t change, game::CoinSource source) {
        if (change == 0) return;
        // The sign picks the event and the amount is written positive: a change of -250 becomes
        // coins_spent with 250. Widening to 64 bits before the negation keeps the lowest 32-bit
        // value from overflowing.
        Write({{"event", change > 0 ? "coins_earned" : "coins_spent"},
               {"source", SourceName(source)},
               {"amount", change > 0 ? change : -std::int64_t{change}}});
    });
}

void SessionEvents::Write(json line) {
    if (!out_.is_open()) return;
    // "t" is the time stored by the last Observe or Finish, while "game" is read from the engine
    // now. The caller's fields are merged over these two, so a field with either name would
    // replace the stamp.
    json stamped = {{"t", Stamp(now_)}, {"game", Stamp(engine_ ? engine_->time().time : 0)}};
    stamped.update(line);
    out_ << stamped.dump() << '\n';
}

bool SessionEvents::PrivacyAccepted() const {
    if (!engine_) return false;
    const auto& key = game::SavedKeys::PrivacyAccepted;
    // Read from the settings on each call, not taken from privacy_, so an ad shown between two
    // polls carries the consent as it stands at that moment.
    return engine_->platform().settings.GetInt(key.name, key.defaultValue) == 1;
}

void SessionEvents::OnNetwork(const AdNetworkEvent& e) {
    json line = {{"event", KindName(e.kind)}, {"format", FormatName(e.format)}, {"unit", e.adUnitId}};
    switch (e.kind) {
        case AdNetworkEvent::Kind::ShowAsked:
            line["another_showing"] = e.anotherShowing;
            break;
        case AdNetworkEvent::Kind::Shown:
            line["revenue"] = e.revenue;
            line["privacy_accepted"] = PrivacyAccepted();
            break;
        case AdNetworkEvent::Kind::Closed:
            line["reward_paid"] = e.rewardPaid;
            break;
        default:
            break;
    }
    Write(std::move(line));
}

void SessionEvents::ObserveBanners() {
    const game::AdmobAdsManager* ads = game::AdmobAdsManager::Instance.get();
    // The order must match kBannerNames and the slots of bannerOnScreen_. An entry is null without
    // an ads manager, and the pointer it leads to may be null as well; both count as not on
    // screen.
    const std::array<const std::shared_ptr<packages::ads::BannerView>*, 4> banners = {
        ads ? &ads->adaptiveBanner() : nullptr, ads ? &ads->smallBanner1() : nullptr,
        ads ? &ads->smallBanner2() : nullptr, ads ? &ads->mediumBanner() : nullptr};
    for (std::size_t i = 0; i < banners.size(); ++i) {
        const bool onScreen = banners[i] && *banners[i] && (*banners[i])->IsOnScreen();
        // Only the change from off to on is written, so a banner that stays up for many frames
        // gives one line. One that leaves and returns between two polls is not seen as a new one.
        if (onScreen && !bannerOnScreen_[i]) {
            const std::optional<float> speed = DrivenCarSpeed();
            Write({{"event", "banner_shown"},
                   {"banner", kBannerNames[i]},
                   {"in_car", speed.has_value()},
                   {"driving", speed && *speed >= kDrivingSpeed},
                   {"privacy_accepted", PrivacyAccepted()}});
        }
        bannerOnScreen_[i] = onScreen;
    }
}

void SessionEvents::ObserveOffer() {
    const game::GameManager* game = game::GameManager::Instance.get();
    // With no game manager the offer counts as gone, so one that was showing is then written as
    // declined.
    const bool showing = game && game->isAutoMissionShowing;
    if (showing && !offerShowing_) Write({{"event", "offer_made"}});
    // Taking an offer starts its mission in the same call; anything else left it.
    if (!showing && offerShowing_)
        Write({{"event", game && game->isMissionRunning ? "offer_taken" : "offer_declined"}});
    offerShowing_ = showing;
}

void SessionEvents::ObservePlay(const PlayCounts& counts) {
    for (int i = 0; i < game::MissionTypeCount; ++i) {
        const std::string_view kind = game::MissionTypeName(static_cast<game::MissionType>(i));
        // The counts are running totals, and one line is written per step: 2 seen and 4 counted
        // gives two lines. A total that falls writes nothing, and seen_ keeps the higher value.
        for (; seen_.missions[i] < counts.missions[i]; ++seen_.missions[i])
            Write({{"event", "mission_started"}, {"kind", kind}});
        for (; seen_.levels[i] < counts.levels[i]; ++seen_.levels[i])
            Write({{"event", "level_completed"}, {"kind", kind}});
    }
}

void SessionEvents::Observe(double now, const PlayCounts& counts) {
    // Set before anything is written, so the lines of this poll carry its own time.
    now_ = now;
    if (!out_.is_open() || !engine_) return;
    const bool paused = engine_->platform().application.isPaused();
    if (paused != paused_) {
        Write({{"event", paused ? "background" : "foreground"}});
        if (paused)
            pausedAt_ = now;
        else
            backgroundSeconds_ += now - pausedAt_;
        paused_ = paused;
    }
    // privacy_ starts false, so consent already saved before launch is written at the first poll.
    // This runs before ObserveBanners, which puts the consent line ahead of a banner line from the
    // same frame.
    if (const bool accepted = PrivacyAccepted(); accepted != privacy_) {
        if (accepted) Write({{"event", "privacy_accepted"}});
        privacy_ = accepted;
    }
    ObserveBanners();
    ObserveOffer();
    ObservePlay(counts);
}

bool SessionEvents::Finish(double now) {
    if (!out_.is_open()) return true;
    now_ = now;
    // Closes a background stretch that is still open: paused at 100 and finished at 130 adds 30
    // seconds.
    if (paused_) backgroundSeconds_ += now - pausedAt_;
    Write({{"event", "session_end"}, {"background_seconds", Stamp(backgroundSeconds_)}});
    networkWatch_.Reset();
    coinWatch_.Reset();
    // Writes are buffered, so a full disk may show only here. An earlier failure also stays set in
    // the stream and makes the result false.
    out_.flush();
    const bool ok = static_cast<bool>(out_);
    out_.close();
    return ok;
}

}  // namespace citydrive_lab
