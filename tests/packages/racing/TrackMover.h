#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "packages/racing/RaceManager.h"
#include "packages/racing/Racer.h"

namespace racing_test {

// Moves its racer along the racing line at a fixed speed once the race is on, or wherever a
// test puts it.
class TrackMover : public engine::Behaviour {
public:
    float speed = 20;  // metres per second
    bool drive = true;

    static void Reflect(engine::Reflector<TrackMover>& r) { r.Field("speed", &TrackMover::speed); }

    void Update() override {
        auto* racer = GetComponent<packages::racing::Racer>();
        packages::racing::RaceManager* race = racer ? racer->manager().get() : nullptr;
        if (!race || !drive || !race->hasStarted() || racer->finished()) return;
        along_ = (started_ ? along_ : racer->raceDistance()) + speed * engine::Time::deltaTime();
        started_ = true;
        PlaceAt(*race, along_);
    }
    void PlaceAt(const packages::racing::RaceManager& race, float along) {
        along_ = along;
        started_ = true;
        transform().SetPositionAndRotation(race.track().PointAt(along),
                                           engine::Quaternion::LookRotation(race.track().DirectionAt(along)));
    }

private:
    float along_ = 0;
    bool started_ = false;
};

// A 50 m by 30 m rectangle (160 m a lap), driven clockwise seen from above, starting on a
// straight; its waypoints become children of `parent`.
inline void LayRectangleTrack(packages::racing::RaceManager& race, engine::GameObject& parent) {
    for (engine::Vector3 p :
         {engine::Vector3{0, 0, 20}, engine::Vector3{0, 0, 50}, engine::Vector3{30, 0, 50},
          engine::Vector3{30, 0, 0}, engine::Vector3{0, 0, 0}}) {
        auto& w = engine::GameObject::Create("Waypoint", &parent);
        w.transform().SetPosition(p);
        race.trackWaypoints.emplace_back(&w.transform());
    }
}

}  // namespace racing_test
