#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "lab/Profiles.h"

namespace {

using citydrive_lab::Mix;
using citydrive_lab::PlanPlayer;
using citydrive_lab::Profile;
using citydrive_lab::ProfileOf;
using nlohmann::json;

// A player's profile follows the mix: weights of 0 are never drawn, and the shares come near
// the weights.
TEST(Profiles, TheMixSharesThePlayersByWeight) {
    const Mix mix = *Mix::Parse("watcher=3,casual=1,flaky=0,closer=0");
    std::array<int, citydrive_lab::kProfileCount> drawn{};
    constexpr int kPlayers = 4000;
    for (int p = 0; p < kPlayers; ++p) ++drawn[static_cast<std::size_t>(ProfileOf(mix, 5, p))];
    EXPECT_EQ(drawn[static_cast<std::size_t>(Profile::Closer)], 0);
    EXPECT_EQ(drawn[static_cast<std::size_t>(Profile::Flaky)], 0);
    EXPECT_NEAR(drawn[static_cast<std::size_t>(Profile::Watcher)], kPlayers * 0.75, kPlayers * 0.03);
}

std::vector<json> Actions(const citydrive_lab::SessionPlan& plan) {
    std::vector<json> actions;
    for (const std::string& line : plan.script) actions.push_back(json::parse(line));
    return actions;
}

Mix Only(const char* profile) {
    return *Mix::Parse(std::string(profile) + "=1");
}

TEST(Profiles, EachProfilePlaysItsOwnWay) {
    const auto closer = PlanPlayer(Only("closer"), 1, 0, 1, 10);
    ASSERT_FALSE(closer.sessions.empty());
    for (const json& a : Actions(closer.sessions[0])) EXPECT_EQ(a["action"], "close-ad");
    EXPECT_GE(closer.sessions[0].script.size(), 290u);  // about every second of five minutes

    const auto casual = PlanPlayer(Only("casual"), 1, 0, 1, 10);
    ASSERT_EQ(casual.sessions.size(), 3u);
    for (std::size_t s = 0; s < casual.sessions.size(); ++s) {
        const auto actions = Actions(casual.sessions[s]);
        const bool last = s + 1 == casual.sessions.size();
        ASSERT_EQ(actions.size(), last ? 3u : 2u);
        EXPECT_EQ(actions.front()["action"], "pause");
        EXPECT_EQ(actions.back()["action"], "resume");
        // The day's last break moves the clock past the app-open ad's 4 hours.
        if (last) {
            EXPECT_GT(actions[1]["hours"].get<double>(), 4);
        }
        // The session is long enough for its play and its break.
        EXPECT_GT(casual.sessions[s].seconds, 200);
    }

    const auto flaky = PlanPlayer(Only("flaky"), 1, 0, 1, 10);
    bool on = flaky.sessions[0].networkOn;
    const auto drops = Actions(flaky.sessions[0]);
    ASSERT_GE(drops.size(), 2u);
    for (const json& a : drops) {
        EXPECT_EQ(a["action"], "network");
        EXPECT_NE(a["on"].get<bool>(), on);  // each change flips it
        on = a["on"].get<bool>();
    }

    EXPECT_TRUE(PlanPlayer(Only("watcher"), 1, 0, 1, 10).sessions[0].script.empty());
}

// Days are a device day apart, so the ladder's 24 hours come round; the same inputs plan the
// same sessions.
TEST(Profiles, DaysAreADayApartAndPlansRepeat) {
    const auto player = PlanPlayer(Mix::Even(), 9, 3, 3, 10);
    const auto again = PlanPlayer(Mix::Even(), 9, 3, 3, 10);
    ASSERT_EQ(player.sessions.size(), again.sessions.size());
    const std::size_t perDay = player.sessions.size() / 3;
    for (std::size_t i = 0; i < player.sessions.size(); ++i) {
        EXPECT_EQ(player.sessions[i].script, again.sessions[i].script);
        EXPECT_EQ(player.sessions[i].seed, again.sessions[i].seed);
    }
    const std::string first = player.sessions[0].clock;
    const std::string nextDay = player.sessions[perDay].clock;
    EXPECT_EQ(first.substr(0, 10), "2026-03-14");
    EXPECT_EQ(nextDay.substr(0, 10), "2026-03-15");
    EXPECT_EQ(first.substr(11), nextDay.substr(11));
    EXPECT_NE(player.sessions[0].seed, player.sessions[1].seed);
}

}  // namespace
