/*
 * Reduces one session's event lines to a single JSON record. ReadEvents loads the lines, and
 * SessionFigures walks them once, adding to counters that start at zero so that kinds with no
 * events still appear in the record. Rates per minute are worked out after the walk, because play
 * time depends on the session_end line, and CountPolicyBreaks then goes over the same events for
 * the policy counts.
 */
#include "lab/SessionFigures.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "game/progress/MissionType.h"
#include "lab/PolicyCheck.h"

namespace citydrive_lab {

namespace {

using nlohmann::json;

double Rounded(double value, double scale = 1e6) {
    return std::round(value * scale) / scale;
}

template <class Keys>
json ZeroCounts(const Keys& keys) {
    json counts = json::object();
    for (std::string_view key : keys) counts[std::string(key)] = 0;
    return counts;
}

}  // namespace

std::vector<json> ReadEvents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": the events cannot be read");
    std::vector<json> events;
    std::string line;
    // Blank lines are skipped but still counted, so the number in an error matches the line in the
    // file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        // With exceptions off, a parse failure returns a discarded value, which is not an object,
        // so broken text and valid JSON of another type end in the same error.
        json event = json::parse(line, nullptr, false);
        if (!event.is_object())
            throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": not a JSON object");
        events.push_back(std::move(event));
    }
    return events;
}

json SessionFigures(const SessionKey& key, Profile profile, const SessionPlan& plan,
                    const std::vector<json>& events, double minGap) {
    json impressions = ZeroCounts(kFullScreenFormats);
    for (std::string_view banner : kBannerNames) impressions["banner_" + std::string(banner)] = 0;
    json coins = ZeroCounts(kCoinSources);
    json missions = json::object();
    for (int i = 0; i < game::MissionTypeCount; ++i)
        missions[std::string(game::MissionTypeName(static_cast<game::MissionType>(i)))] = 0;
    json levels = missions;
    constexpr std::string_view kOffers[] = {"made", "taken", "declined"};
    json offers = ZeroCounts(kOffers);
    int spent = 0;
    int requested = 0;
    double revenue = 0;
    // The planned length stands in when the events hold no session_end line.
    double end = plan.seconds;
    double background = 0;
    std::optional<double> firstFullScreen;
    for (const json& e : events) {
        const std::string event = e.value("event", "");
        const std::string format = e.value("format", "");
        if (event == "ad_requested") {
            ++requested;
        } else if (event == "ad_shown" && format != "banner") {
            // Banners are left out here, revenue included; their impressions come from
            // banner_shown, which also tells the banners apart. A format outside the known ones
            // gets a new key.
            impressions[format] = impressions.value(format, 0) + 1;
            revenue += e.value("revenue", 0.0);
            if (!firstFullScreen) firstFullScreen = e.value("t", 0.0);
        } else if (event == "banner_shown") {
            const std::string name = "banner_" + e.value("banner", std::string("unknown"));
            impressions[name] = impressions.value(name, 0) + 1;
        } else if (event == "coins_earned") {
            const std::string source = e.value("source", "other");
            // A source missing from kCoinSources, such as "purchase", gets its key on first use,
            // so that key is present only in sessions that had one.
            coins[source] = coins.value(source, 0) + e.value("amount", 0);
        } else if (event == "coins_spent") {
            spent += e.value("amount", 0);
        } else if (event == "mission_started" || event == "level_completed") {
            json& counts = event == "mission_started" ? missions : levels;
            const std::string kind = e.value("kind", "");
            counts[kind] = counts.value(kind, 0) + 1;
        } else if (event == "offer_made" || event == "offer_taken" || event == "offer_declined") {
            // Drops the six characters of "offer_": "offer_taken" counts under "taken".
            const std::string what = event.substr(6);
            offers[what] = offers.value(what, 0) + 1;
        } else if (event == "session_end") {
            end = e.value("t", end);
            background = e.value("background_seconds", 0.0);
        }
    }
    // Time in the background is not play, and the floor at 0 keeps the rates from turning
    // negative.
    const double play = std::max(0.0, end - background);
    json perMinute = json::object();
    // 3 impressions in 90 seconds of play give 3 * 60 / 90 = 2 a minute. Without play time the
    // rate is 0, which avoids a division by zero.
    for (const auto& [name, count] : impressions.items())
        perMinute[name] = play > 0 ? Rounded(count.get<int>() * 60.0 / play) : 0.0;
    json policy = json::object();
    const PolicyCounts breaks = CountPolicyBreaks(events, minGap);
    for (int i = 0; i < kPolicyRuleCount; ++i)
        policy[std::string(PolicyRuleKey(static_cast<PolicyRule>(i)))] = breaks[static_cast<std::size_t>(i)];

    // The time to the first full-screen ad is null when none was shown, which keeps it apart from
    // one shown at 0 seconds. It counts from launch, with background time left in.
    return json{
        {"variant", key.variant},
        {"player", key.player},
        {"profile", ProfileName(profile)},
        {"day", key.day},
        {"session", key.session},
        {"seed", plan.seed},
        {"clock", plan.clock},
        {"play_seconds", Rounded(play, 1e3)},
        {"background_seconds", Rounded(background, 1e3)},
        {"ads_requested", requested},
        {"impressions", impressions},
        {"per_minute", perMinute},
        {"first_full_screen_seconds", firstFullScreen ? json(Rounded(*firstFullScreen, 1e3)) : json(nullptr)},
        {"revenue", Rounded(revenue)},
        {"coins_earned", coins},
        {"coins_spent", spent},
        {"missions", missions},
        {"levels", levels},
        {"offers", offers},
        {"policy", policy}};
}

}  // namespace citydrive_lab
