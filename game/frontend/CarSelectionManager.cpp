/*
 * Drives the car selection panel from one index, currentCarIndex. Next, previous and a successful
 * purchase all end in UpdateCarSelection, which switches the models, sets the stat targets,
 * chooses between the lock and drive controls, and then either saves the selection or shows the
 * price. Update separately eases the displayed stats towards those targets every frame. Unlocks,
 * coins and the selection live in the platform's settings store.
 */
#include "game/frontend/CarSelectionManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/SetActive.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "game/progress/CoinLedger.h"
#include "game/progress/SavedKeys.h"

namespace game {

using engine::SetActive;

namespace {

// Eases one stat towards its target and shows it: the bar as a fraction of 100, the label as
// the nearest whole number, halves to the even neighbour.
void ShowStat(float& current, float target, float t, const engine::Ref<engine::Image>& fill,
              const engine::Ref<engine::Text>& label) {
    // Each frame covers a share of the remaining gap, so the movement slows near the target: from
    // 0 towards 80 with t at 0.04, the value goes to 3.2 and then 6.272, shown as 3 and 6.
    current += (target - current) * t;
    if (engine::Image* image = fill.get()) image->SetFillAmount(current / 100);
    if (engine::Text* text = label.get()) {
        text->text.clear();
        engine::Format::AppendInt(text->text, static_cast<std::int64_t>(std::nearbyint(current)));
    }
}

}  // namespace

void CarSelectionManager::Reflect(engine::Reflector<CarSelectionManager>& r) {
    r.Field("cars", &CarSelectionManager::cars)
        .Field("carStatsList", &CarSelectionManager::carStatsList)
        .Field("lockPanel", &CarSelectionManager::lockPanel)
        .Field("priceText", &CarSelectionManager::priceText)
        .Field("unlockWithCoinsBtn", &CarSelectionManager::unlockWithCoinsBtn)
        .Field("drivebutton", &CarSelectionManager::drivebutton)
        .Field("carNameText", &CarSelectionManager::carNameText)
        .Field("speedFill", &CarSelectionManager::speedFill)
        .Field("accelerationFill", &CarSelectionManager::accelerationFill)
        .Field("handlingFill", &CarSelectionManager::handlingFill)
        .Field("speedText", &CarSelectionManager::speedText)
        .Field("accelerationText", &CarSelectionManager::accelerationText)
        .Field("handlingText", &CarSelectionManager::handlingText)
        .Field("statSmoothSpeed", &CarSelectionManager::statSmoothSpeed)
        .Operation("NextCar", &CarSelectionManager::NextCar)
        .Operation("PreviousCar", &CarSelectionManager::PreviousCar)
        .Operation("UnlockWithCoins", &CarSelectionManager::UnlockWithCoins)
        .Operation("UpdateCarSelection", &CarSelectionManager::UpdateCarSelection);
}

void CarSelectionManager::Start() {
    UpdateCarSelection();
}

void CarSelectionManager::Update() {
    // Clamped so that a long frame lands on the target instead of passing it: 0.75 seconds at
    // speed 2 would give 1.5, which becomes 1.
    const float t = std::clamp(engine::Time::deltaTime() * statSmoothSpeed, 0.0f, 1.0f);
    ShowStat(currentSpeed, targetSpeed, t, speedFill, speedText);
    ShowStat(currentAcceleration, targetAcceleration, t, accelerationFill, accelerationText);
    ShowStat(currentHandling, targetHandling, t, handlingFill, handlingText);
}

const CarStats* CarSelectionManager::StatsOf(int index) const {
    // Callers must handle null, which stands for an index without stats. Otherwise the pointer
    // refers into carStatsList and holds only until that list is resized or replaced.
    if (index < 0 || index >= static_cast<int>(carStatsList.size())) return nullptr;
    return &carStatsList[static_cast<std::size_t>(index)];
}

bool CarSelectionManager::IsCarUnlocked(int index) const {
    // The default flag wins without a look at the store. A car that lacks stats or the flag counts
    // as unlocked only if its saved value is exactly 1.
    if (const CarStats* stats = StatsOf(index); stats && stats->unlockedByDefault) return true;
    return SavedKeys::CarUnlocked.Read(engine::Platform::Current().settings, index) == 1;
}

void CarSelectionManager::UpdateCarSelection() {
    // Every model is set on each call, so the one shown before is switched off without having to
    // be remembered.
    for (std::size_t i = 0; i < cars.size(); ++i) SetActive(cars[i], static_cast<int>(i) == currentCarIndex);

    const CarStats* stats = StatsOf(currentCarIndex);
    if (stats) {
        if (engine::Text* name = carNameText.get()) name->text = stats->carName;
        // Only the targets change here; the bars and numbers catch up in Update. A car without
        // stats leaves the previous name and targets in place.
        targetSpeed = stats->speed;
        targetAcceleration = stats->acceleration;
        targetHandling = stats->handling;
    }

    const bool unlocked = IsCarUnlocked(currentCarIndex);
    SetActive(lockPanel, !unlocked);
    SetActive(unlockWithCoinsBtn, !unlocked);
    SetActive(drivebutton, unlocked);

    engine::SettingsStore& store = engine::Platform::Current().settings;
    if (unlocked) {
        // Reached for unlocked cars only, so browsing past a locked car leaves the saved selection
        // as it was.
        SavedKeys::SelectedCar.Write(store, currentCarIndex);
        store.Save();
        return;
    }
    if (engine::Text* price = priceText.get(); price && stats)
        price->text = engine::Format::Int(stats->coinPrice);
}

void CarSelectionManager::NextCar() {
    ++currentCarIndex;
    // Wraps past the end: with three cars, index 2 goes to 3 and then back to 0.
    if (currentCarIndex >= static_cast<int>(cars.size())) currentCarIndex = 0;
    UpdateCarSelection();
}

void CarSelectionManager::PreviousCar() {
    --currentCarIndex;
    // Wraps the other way: with three cars, index 0 goes to -1 and then to 2.
    if (currentCarIndex < 0) currentCarIndex = static_cast<int>(cars.size()) - 1;
    UpdateCarSelection();
}

void CarSelectionManager::UnlockWithCoins() {
    const CarStats* stats = StatsOf(currentCarIndex);
    // Without stats there is no price, so the purchase stops before any coins are touched.
    if (!stats) return;
    engine::SettingsStore& store = engine::Platform::Current().settings;
    // The payment must succeed before the unlock is written; if Spend returns false, the car stays
    // locked and the panel is not redrawn.
    if (!CoinLedger::Spend(store, stats->coinPrice)) return;
    SavedKeys::CarUnlocked.Write(store, currentCarIndex, 1);
    // Finds the car unlocked, selects it and flushes the balance and the unlock with it.
    UpdateCarSelection();
}

}  // namespace game
