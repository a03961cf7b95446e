#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class GameManager;

// The lifetime driving distance against a list of targets: keeps the index of the highest target
// reached in the store and the next target to reach. The car monitor draws its label and bar.
class RewardHandlerOnDistance : public engine::Behaviour {
public:
    // The first to wake; later ones leave it.
    static inline engine::Ref<RewardHandlerOnDistance> instance;

    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Image> travelBar;
    engine::Ref<engine::Text> showTravel;
    float target_running = 0;           // kilometres: the next target to reach
    std::vector<float> targetDistance;  // kilometres, ascending

    static void Reflect(engine::Reflector<RewardHandlerOnDistance>& r);

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetTarget();
    void OnClickRewardClaimed();

private:
    // The saved total plus what the current car has not yet saved; 0 without a car.
    float LiveTotal() const;
};

}  // namespace game
