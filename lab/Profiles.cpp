/*
 * Turns a mix of weights, a seed and a player number into a schedule: the player's profile, when
 * each session starts, how long it runs and the scripted actions inside it. PlanPlayer drives
 * this: ProfileOf picks the profile, kPaces sets the number and length of sessions, and Script
 * fills in each one from its own Draws. Random choices come from Hash over the seed, the player
 * and a salt, with no generator shared between players, so a player's plan does not depend on who
 * else is planned or in what order.
 */
#include "lab/Profiles.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace citydrive_lab {

namespace {

// Indexed by the Profile value, so the order must match the enum; ProfileNamed casts the index
// back.
constexpr std::array<std::string_view, kProfileCount> kNames = {"watcher", "casual", "closer", "flaky"};

// Sessions a day and the length of each as a part of a long session.
struct Pace {
    int sessionsPerDay;
    double lengthShare;
};
// In the enum's order too. With a long session of 30 minutes a watcher plays 2 x 30 minutes a day,
// a casual 3 x 10, a closer or a flaky 2 x 15. sessionsPerDay must not exceed the size of
// kSessionHours, which PlanPlayer indexes by session.
constexpr std::array<Pace, kProfileCount> kPaces = {{{2, 1.0}, {3, 1.0 / 3}, {2, 0.5}, {2, 0.5}}};

// When in the day each session starts, hours after midnight, before a player's own offset.
constexpr std::array<double, 3> kSessionHours = {9, 13.5, 19};
constexpr double kCloseEvery = 1;    // real seconds: a closer closes an ad well before it ends
constexpr double kAwayHours = 5;     // a casual's long break: past the app-open ad's 4 hours
constexpr double kLongestGap = 90;   // real seconds between two network drops, at most
constexpr double kLongestDrop = 40;  // real seconds a drop lasts, at most

std::string ScriptLine(double t, nlohmann::json fields) {
    nlohmann::json line = {{"t", std::round(t * 1000) / 1000}};
    line.update(fields);
    return line.dump();
}

std::string ClockText(int day, double hours) {
    using namespace std::chrono;
    // The hours are added before the date is split off, so hours past 24 would roll into the next
    // date. Day 1 with 9.25 hours gives "2026-03-15 09:15:00".
    const sys_seconds at = sys_days{year{2026} / March / 14} + days{day} +
                           seconds{static_cast<long long>(std::llround(hours * 3600))};
    const sys_days date = floor<days>(at);
    const year_month_day ymd{date};
    const hh_mm_ss<seconds> time{at - date};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(time.hours().count()),
                  static_cast<long long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return text;
}

// A generator on the hash, for a session's own choices.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    double Next() {
        // Each draw rehashes the state, so the result depends on how many draws came before: a new
        // draw in Script shifts the later ones of that session for the same seed.
        state_ = Hash(state_, 0x9e3779b97f4a7c15ULL);
        return Fraction(state_);
    }
    double Between(double low, double high) { return low + (high - low) * Next(); }

private:
    std::uint64_t state_;
};

void Script(Profile profile, SessionPlan& plan, double playSeconds, bool lastOfDay, Draws& draws) {
    switch (profile) {
        case Profile::Watcher:
            break;  // the autopilot already takes every video and lets it play out
        case Profile::Closer:
            for (double t = kCloseEvery; t < playSeconds; t += kCloseEvery)
                plan.script.push_back(ScriptLine(t, {{"action", "close-ad"}}));
            break;
        case Profile::Casual: {
            const double at = playSeconds * draws.Between(0.3, 0.6);
            // At least 20 seconds, so the clock line at `at + 1` falls between the pause and the
            // resume.
            const double away = draws.Between(20, 60);
            plan.script.push_back(ScriptLine(at, {{"action", "pause"}}));
            // The last break of the day is a long one: the device's clock moves on by hours.
            if (lastOfDay)
                plan.script.push_back(ScriptLine(at + 1, {{"action", "clock"}, {"hours", kAwayHours}}));
            plan.script.push_back(ScriptLine(at + away, {{"action", "resume"}}));
            // The run grows by the time away, so the time in the foreground stays at playSeconds.
            plan.seconds += away;
            break;
        }
        case Profile::Flaky: {
            plan.networkOn = draws.Next() < 0.5;
            double t = draws.Between(5, kLongestGap);
            bool on = plan.networkOn;
            while (t < playSeconds) {
                // Flips first, then draws how long the state just entered lasts: on for 10 to 90
                // seconds, off for 5 to 40. Starting on with the first switch at 30 writes off at
                // 30; a draw of 12 then writes on at 42.
                on = !on;
                plan.script.push_back(ScriptLine(t, {{"action", "network"}, {"on", on}}));
                t += on ? draws.Between(10, kLongestGap) : draws.Between(5, kLongestDrop);
            }
            break;
        }
    }
}

}  // namespace

std::string_view ProfileName(Profile profile) {
    return kNames[static_cast<std::size_t>(profile)];
}

std::optional<Profile> ProfileNamed(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Profile>(i);
    return std::nullopt;
}

std::optional<Mix> Mix::Parse(std::string_view text) {
    Mix mix;
    std::array<bool, kProfileCount> named{};
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        // A trailing comma leaves the text empty and ends the loop, so "watcher=2," parses; an
        // empty part before a comma has no '=' and fails.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const auto profile = ProfileNamed(part.substr(0, equals));
        const std::string_view number = part.substr(equals + 1);
        int weight = -1;
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), weight);
        // The test for a known profile must come first, as the last one dereferences it. "2x"
        // fails because the number must be used up, and a profile named twice fails too. The cap
        // keeps the sum of the weights within an int.
        if (!profile || ec != std::errc() || end != number.data() + number.size() || weight < 0 ||
            weight > 1000000 || named[static_cast<std::size_t>(*profile)])
            return std::nullopt;
        named[static_cast<std::size_t>(*profile)] = true;
        mix.weights[static_cast<std::size_t>(*profile)] = weight;
    }
    if (mix.Total() == 0) return std::nullopt;
    return mix;
}

std::string Mix::Text() const {
    std::string text;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (!text.empty()) text += ',';
        text += std::string(kNames[i]) + "=" + std::to_string(weights[i]);
    }
    return text;
}

int Mix::Total() const {
    int total = 0;
    for (int w : weights) total += w;
    return total;
}

std::uint64_t Hash(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
    // splitmix64 over the values in turn
    std::uint64_t h = 0x243f6a8885a308d3ULL;
    for (std::uint64_t v : {a, b, c, d}) {
        h += v + 0x9e3779b97f4a7c15ULL;
        h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
        h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
        h ^= h >> 31;
    }
    return h;
}

double Fraction(std::uint64_t hash) {
    // The top 53 bits fit a double exactly, so the largest result stays just below 1.
    return static_cast<double>(hash >> 11) / 9007199254740992.0;  // 2^53
}

Profile ProfileOf(const Mix& mix, std::uint64_t seed, int index) {
    // With weights 2, 1, 0, 0 this lies from 0 up to 3: 1.5 is below the first sum and gives
    // Watcher, 2.4 gives Casual. A weight of 0 does not move the sum, so its profile is passed
    // over.
    const double at = Fraction(Hash(seed, static_cast<std::uint64_t>(index), 1)) * mix.Total();
    double sum = 0;
    for (std::size_t i = 0; i < mix.weights.size(); ++i) {
        sum += mix.weights[i];
        if (at < sum) return static_cast<Profile>(i);
    }
    for (std::size_t i = mix.weights.size(); i-- > 0;)
        if (mix.weights[i] > 0) return static_cast<Profile>(i);
    return Profile::Watcher;
}

PlayerPlan PlanPlayer(const Mix& mix, std::uint64_t seed, int index, int days, double sessionMinutes) {
    PlayerPlan player;
    player.player = index;
    player.profile = ProfileOf(mix, seed, index);
    const Pace pace = kPaces[static_cast<std::size_t>(player.profile)];
    // Each player keeps its own hour of the day, so players do not all claim the ladder at once.
    const double offsetHours = Fraction(Hash(seed, static_cast<std::uint64_t>(index), 2)) * 1.5;
    for (int day = 0; day < days; ++day) {
        for (int s = 0; s < pace.sessionsPerDay; ++s) {
            SessionPlan plan;
            plan.player = index;
            plan.day = day;
            plan.session = s;
            // The last value is at least 3 here and 0 in the hashes for the profile and the
            // offset, so day 1 or 2 cannot repeat their inputs. The seed does not involve `days`:
            // a longer plan keeps its earlier sessions.
            plan.seed = Hash(seed, static_cast<std::uint64_t>(index), static_cast<std::uint64_t>(day),
                             static_cast<std::uint64_t>(s) + 3);
            plan.clock = ClockText(day, kSessionHours[static_cast<std::size_t>(s)] + offsetHours);
            const double playSeconds = std::max(30.0, std::round(sessionMinutes * 60 * pace.lengthShare));
            plan.seconds = playSeconds;
            Draws draws(plan.seed);
            Script(player.profile, plan, playSeconds, s + 1 == pace.sessionsPerDay, draws);
            player.sessions.push_back(std::move(plan));
        }
    }
    return player;
}

}  // namespace citydrive_lab
