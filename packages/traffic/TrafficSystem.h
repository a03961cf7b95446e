#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "packages/traffic/TrafficCar.h"
#include "packages/traffic/TrafficLane.h"

namespace packages::traffic {

// The city's ambient traffic. When started it creates "TrafficCarsContainer", places `carCount`
// cars from `carTemplates` on the lanes (the same seed gives the same traffic), and then drives
// them along their lanes every frame, each keeping its distance to the car ahead.
class TrafficSystem : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "TrafficSystem";
    static constexpr std::string_view kContainerName = "TrafficCarsContainer";

    std::vector<engine::Ref<TrafficLane>> lanes;  // empty: every lane in the scene
    std::vector<engine::Ref<engine::GameObject>> carTemplates;
    int carCount = 20;
    int seed = 1;
    float minSpeed = 6;       // metres per second
    float maxSpeed = 12;      // metres per second
    float safeDistance = 10;  // metres kept to the car ahead, bumper to bumper plus margin

    static void Reflect(engine::Reflector<TrafficSystem>& r);

    void Start() override;
    void Update() override;

    engine::Ref<engine::GameObject> container() const { return container_; }
    const std::vector<engine::Ref<TrafficCar>>& cars() const { return cars_; }

private:
    void CollectLanes();
    void SpawnCars();
    engine::GameObject& MakeCar(int index);
    // One car as a frame's update sees it.
    struct Slot {
        TrafficCar* car;
        const TrafficLane* lane;
        std::uint64_t laneKey;
        float distance;  // metres along the lane at the frame's start
    };
    // Fills byLane_ with the cars that move (active and enabled), those of one lane side by side
    // in their order along it; drops the cars and lanes that are gone.
    void OrderCars();
    // Puts the car where its distance says. `container` is how the container stands when the
    // car is its child: the lane then places it from what it worked out for the container.
    void Place(TrafficCar& car, const TrafficLane& lane, const TrafficLane::Parent* container);

    engine::Ref<engine::GameObject> container_;
    std::vector<engine::Ref<TrafficLane>> activeLanes_;
    std::vector<engine::Ref<TrafficCar>> cars_;
    std::vector<engine::Ref<TrafficCar>> order_;      // every car, in the order the last frame sorted
    std::vector<engine::Ref<TrafficCar>> reordered_;  // reused when that order changes
    std::vector<Slot> byLane_;                        // reused each frame
};

}  // namespace packages::traffic
