/*
 * Add and Spend both read the balance, clamp the new one, write it and then raise Changed, so a
 * listener that reads the balance sees the new value.
 */
#include "game/progress/CoinLedger.h"

#include <algorithm>
#include <limits>

#include "game/progress/SavedKeys.h"

namespace game::CoinLedger {

namespace {

// Summed wide, then held to what the key can store.
std::int32_t Stored(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t Add(engine::SettingsStore& store, std::int32_t amount, CoinSource source) {
    const std::int32_t balance = SavedKeys::Cash.Read(store);
    const std::int32_t after = Stored(std::int64_t{balance} + amount);
    SavedKeys::Cash.Write(store, after);
    // The change is taken from the clamped balance: adding 100 to 2147483600 stores 2147483647 and
    // reports 47.
    const auto change = Stored(std::int64_t{after} - balance);
    Changed.Raise(change, source);
    return change;
}

bool Spend(engine::SettingsStore& store, std::int32_t price) {
    const std::int32_t balance = SavedKeys::Cash.Read(store);
    // A price equal to the balance is paid and leaves 0; a refusal writes nothing and raises
    // nothing.
    if (balance < price) return false;
    const std::int32_t after = Stored(std::int64_t{balance} - price);
    SavedKeys::Cash.Write(store, after);
    Changed.Raise(Stored(std::int64_t{after} - balance), CoinSource::Purchase);
    return true;
}

}  // namespace game::CoinLedger
