#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace citydrive_lab {

// How a simulated player plays. Every profile plays through the autopilot; the differences are
// session-script actions (closing ads, the background, the clock, the network) and how long and
// how often it plays.
enum class Profile {
    Watcher,  // watches every offered video to its end and plays long sessions
    Casual,   // short sessions, sends the app to the background and comes back hours later
    Closer,   // closes every ad at once, so no video ever pays its bonus
    Flaky,    // its network comes and goes
};
inline constexpr int kProfileCount = 4;

std::string_view ProfileName(Profile profile);
std::optional<Profile> ProfileNamed(std::string_view name);

// The share of players of each profile, as whole-number weights.
struct Mix {
    std::array<int, kProfileCount> weights{};

    static Mix Even() { return {{1, 1, 1, 1}}; }
    // "watcher=2,casual=1": profiles not named weigh 0. None when a name or a weight is bad or
    // every weight is 0.
    static std::optional<Mix> Parse(std::string_view text);
    std::string Text() const;
    int Total() const;
};

// A 64-bit mix of the numbers, the same on every machine.
std::uint64_t Hash(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0, std::uint64_t d = 0);
// A number from 0 up to 1 out of a hash.
double Fraction(std::uint64_t hash);

// One session of one player: how citydrive is started for it and the script it plays.
struct SessionPlan {
    int player = 0;
    int day = 0;      // from 0
    int session = 0;  // of the day, from 0
    std::uint64_t seed = 0;
    std::string clock;                // the device's local time at launch, YYYY-MM-DD HH:MM:SS
    double seconds = 0;               // simulated real seconds the session runs, the background included
    bool networkOn = true;            // at launch
    std::vector<std::string> script;  // session-script lines; the autopilot plays alongside
};

struct PlayerPlan {
    int player = 0;
    Profile profile = Profile::Watcher;
    std::vector<SessionPlan> sessions;  // in the order they are played
};

// The profile that `mix` gives player `index` under `seed`; the same whatever the player count.
Profile ProfileOf(const Mix& mix, std::uint64_t seed, int index);

// Every session of player `index` over `days`, a long session lasting `sessionMinutes`.
PlayerPlan PlanPlayer(const Mix& mix, std::uint64_t seed, int index, int days, double sessionMinutes);

}  // namespace citydrive_lab
