#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/gameplay/GameManager.h"
#include "tests/support/TestWorld.h"

namespace navigation_test {

// A city scene with a game manager and nothing else; a test adds the markers it needs and gives
// the manager a player car when it wants one.
class GuidanceScene {
public:
    GuidanceScene() {
        world.LoadScene(2, [this](engine::Scene&) {
            manager = &engine::GameObject::Create("GameManager").AddComponent<game::GameManager>();
        });
    }

    engine::GameObject& GiveCar(engine::Vector3 at) {
        engine::GameObject& car = engine::GameObject::Create("Car");
        car.tag = "Player";
        car.transform().SetPosition(at);
        manager->playerCar = &car;
        return car;
    }

    testing_support::TestWorld world;
    game::GameManager* manager = nullptr;
};

}  // namespace navigation_test
