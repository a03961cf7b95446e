/*
 * Builds small physics scenes for tests and advances them a known number of steps. PhysicsScene
 * loads a scene with nothing in it and sets the engine's fixed step; Box, Ball and Ground then add
 * objects, and Steps runs the frames in which they move and touch. ContactLog is the receiving
 * end: its callbacks append to plain vectors that a test reads after stepping.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

namespace physics_test {

// Writes every contact callback as "<event>:<other's tag>".
class ContactLog : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override { lines.push_back("enter:" + other.tag()); }
    void OnTriggerExit(engine::Collider& other) override { lines.push_back("exit:" + other.tag()); }
    void OnCollisionEnter(const engine::Collision& c) override {
        lines.push_back("hit:" + c.collider->tag());
        // Only solid hits are copied here, so once a trigger event is logged, an index into lines
        // no longer matches one into collisions.
        collisions.push_back(c);
    }
    std::vector<std::string> lines;
    std::vector<engine::Collision> collisions;
};

// A test world whose frames are exactly one physics step long.
class PhysicsScene {
public:
    explicit PhysicsScene(float step = 0.02f) : step_(step) {
        world.LoadScene(0, [](engine::Scene&) {});
        engine::Time::SetFixedDeltaTime(step);
    }

    void Steps(int n) {
        // The length is read back on each pass, so a frame stays one step long even if a test
        // changes the fixed step midway.
        for (int i = 0; i < n; ++i) world.Frame(engine::Time::fixedDeltaTime());
    }

    engine::GameObject& Box(const std::string& name, engine::Vector3 position, engine::Vector3 size,
                            bool trigger = false, const std::string& tag = "Untagged") {
        engine::GameObject& g = engine::GameObject::Create(name);
        g.tag = tag;
        g.transform().SetPosition(position);
        auto& box = g.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return g;
    }

    engine::Rigidbody& Ball(const std::string& name, engine::Vector3 position, float radius = 0.5f,
                            const std::string& tag = "Untagged") {
        engine::GameObject& g = engine::GameObject::Create(name);
        g.tag = tag;
        g.transform().SetPosition(position);
        g.AddComponent<engine::SphereCollider>().SetRadius(radius);
        return g.AddComponent<engine::Rigidbody>();
    }

    // Centred at -0.5 and 1 high, its top lies at y = 0, so a ball of radius 0.5 rests with its
    // centre at 0.5.
    engine::GameObject& Ground() { return Box("ground", {0, -0.5f, 0}, {200, 1, 200}); }

    testing_support::TestWorld world;

private:
    float step_;
};

}  // namespace physics_test
