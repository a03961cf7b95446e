#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

namespace vehicle_test {

// An empty city scene whose frames are exactly one physics step long, with helpers for the
// boxes the car and prop scenarios are made of.
class PropScene {
public:
    explicit PropScene(float step = 0.005f) {
        world.LoadScene(2, [](engine::Scene&) {});
        engine::Time::SetFixedDeltaTime(step);
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(engine::Time::fixedDeltaTime());
    }

    static engine::GameObject& Box(const std::string& name, engine::Vector3 position,
                                   engine::Vector3 size = {1, 1, 1}, bool trigger = false,
                                   const std::string& tag = "Untagged") {
        engine::GameObject& g = engine::GameObject::Create(name);
        g.tag = tag;
        g.transform().SetPosition(position);
        auto& box = g.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return g;
    }

    // A solid box with a body, floating unless told otherwise.
    static engine::Rigidbody& Body(const std::string& name, engine::Vector3 position, float mass = 1,
                                   engine::Vector3 size = {1, 1, 1}, const std::string& tag = "Untagged") {
        engine::Rigidbody& body = Box(name, position, size, false, tag).AddComponent<engine::Rigidbody>();
        body.mass = mass;
        body.useGravity = false;
        return body;
    }

    testing_support::TestWorld world;
};

}  // namespace vehicle_test
