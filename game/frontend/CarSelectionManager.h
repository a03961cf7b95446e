#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/CarStats.h"

namespace game {

// The menu's car selection panel: shows one car at a time with its name and three stats on
// easing bars. Showing an unlocked car selects it ("SelectedCar", flushed at once); a locked
// one shows its price and can be bought with coins.
class CarSelectionManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> cars;  // display models, in car index order
    std::vector<CarStats> carStatsList;                 // one per car, same order as cars

private:
    int currentCarIndex = 0;  // the car shown; never taken from "SelectedCar"

public:
    engine::Ref<engine::GameObject> lockPanel;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::GameObject> unlockWithCoinsBtn;
    engine::Ref<engine::GameObject> drivebutton;
    engine::Ref<engine::Text> carNameText;
    engine::Ref<engine::Image> speedFill;
    engine::Ref<engine::Image> accelerationFill;
    engine::Ref<engine::Image> handlingFill;
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::Text> accelerationText;
    engine::Ref<engine::Text> handlingText;
    float statSmoothSpeed = 2;  // per second: the fraction of the way a bar moves each second

private:
    float targetSpeed = 0;  // stats of the shown car, 0 to 100
    float targetAcceleration = 0;
    float targetHandling = 0;
    float currentSpeed = 0;  // what the bars show now
    float currentAcceleration = 0;
    float currentHandling = 0;

public:
    static void Reflect(engine::Reflector<CarSelectionManager>& r);

    void Start() override;
    void Update() override;

    void NextCar();
    void PreviousCar();
    void UnlockWithCoins();
    bool IsCarUnlocked(int index) const;
    // Redraws the panel for the shown car and selects it when it is unlocked.
    void UpdateCarSelection();

    int shownCarIndex() const { return currentCarIndex; }

private:
    const CarStats* StatsOf(int index) const;
};

}  // namespace game
