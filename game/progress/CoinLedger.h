#pragma once

#include <cstdint>

#include "engine/platform/Listeners.h"
#include "engine/platform/SettingsStore.h"

namespace game {

// Where coins came from, for what a run reports; the balance itself does not keep it.
enum class CoinSource {
    Levels,    // a control's direct grant in the city: the completion panel's collect
    Videos,    // the reward of a rewarded video, in the city or the menu
    Ladder,    // a claimed step of the reward ladder
    Other,     // a control's direct grant outside the city
    Purchase,  // a car bought in the garage: a negative change
};

// The coin balance under "Cash": every change is a read of the stored value just before its
// write, held to the 32-bit range the key stores, so a balance near the limit cannot wrap. No
// flush: each caller flushes where its own flow says.
namespace CoinLedger {

// Balance + amount. Returns the change actually stored (less than `amount` at the limit).
std::int32_t Add(engine::SettingsStore& store, std::int32_t amount, CoinSource source);
// Balance - price when the balance covers the price; otherwise nothing changes. Returns whether
// it was paid.
bool Spend(engine::SettingsStore& store, std::int32_t price);

// Raised after every Add and every paid Spend with the change stored (a purchase's is negative)
// and its source. Watchers of a run count these.
inline engine::Listeners<std::int32_t, CoinSource> Changed;

}  // namespace CoinLedger

}  // namespace game
