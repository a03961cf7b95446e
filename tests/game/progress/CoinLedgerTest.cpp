/*
 * Checks how the coin ledger changes the "Cash" balance in a settings store and reports it through
 * Changed. Add holds the sum to the 32-bit range and returns the change it really made, while
 * Spend refuses a price above the balance. Each case has a store of its own, but Changed is common
 * to them, so each case also holds its own subscription.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "game/progress/CoinLedger.h"

namespace {

using game::CoinSource;
namespace CoinLedger = game::CoinLedger;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Each change is read from the store just before its write and held to the stored range; the
// change reported is the one stored.
TEST(CoinLedger, AddsToTheStoredBalanceHeldToTheStoredRange) {
    struct Case {
        std::optional<std::int32_t> balance;  // none: "Cash" absent
        std::int32_t amount;
        std::int32_t after;
        std::int32_t change;
    };
    // 2147483600 lies 47 below the maximum, so adding 100 stores the maximum and reports 47. The
    // maximum plus itself does not fit in 32 bits, so the sum must not be formed by plain 32-bit
    // addition.
    const Case cases[] = {
        {std::nullopt, 75, 75, 75},  {20, -5, 15, -5},      {2147483600, 47, kMax, 47},
        {2147483600, 100, kMax, 47}, {kMax, kMax, kMax, 0}, {kMin + 1, -5, kMin, -1},
        {kMax, kMin, -1, kMin},
    };
    for (const Case& c : cases) {
        engine::SettingsStore store;
        // Without a balance the key stays absent, and Add has to count from 0.
        if (c.balance) store.SetInt("Cash", *c.balance);
        std::vector<std::pair<std::int32_t, CoinSource>> seen;
        engine::Subscription watching = CoinLedger::Changed.Subscribe(
            [&](std::int32_t change, CoinSource source) { seen.emplace_back(change, source); });
        EXPECT_EQ(CoinLedger::Add(store, c.amount, CoinSource::Videos), c.change);
        EXPECT_EQ(store.GetInt("Cash"), c.after) << c.amount;
        // Exactly one report is expected for each Add, even when the balance was already full and
        // the change is 0.
        EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, CoinSource>>{{c.change, CoinSource::Videos}}));
    }
}

TEST(CoinLedger, SpendsOnlyWhatTheBalanceCovers) {
    struct Case {
        std::int32_t balance;
        std::int32_t price;
        bool paid;
        std::int32_t after;
    };
    // A price equal to the balance is covered, while 299 against 300 is refused and changes
    // nothing. The negative price counts as paid and leaves the full balance where it was.
    const Case cases[] = {
        {300, 300, true, 0}, {299, 300, false, 299}, {kMax, 300, true, kMax - 300},
        {0, 0, true, 0},     {kMax, -5, true, kMax},  // a negative price from content cannot wrap the balance
    };
    for (const Case& c : cases) {
        engine::SettingsStore store;
        store.SetInt("Cash", c.balance);
        int raised = 0;
        engine::Subscription watching =
            CoinLedger::Changed.Subscribe([&](std::int32_t change, CoinSource source) {
                ++raised;
                // Spending is reported as a negative change: 300 paid out of 300 gives 0 - 300 =
                // -300.
                EXPECT_EQ(change, c.after - c.balance);
                EXPECT_EQ(source, CoinSource::Purchase);
            });
        EXPECT_EQ(CoinLedger::Spend(store, c.price), c.paid) << c.balance << " - " << c.price;
        EXPECT_EQ(store.GetInt("Cash"), c.after) << c.balance << " - " << c.price;
        // A refused purchase reports nothing, but a paid one reports once even if its change is 0.
        EXPECT_EQ(raised, c.paid ? 1 : 0);
    }
}

}  // namespace
