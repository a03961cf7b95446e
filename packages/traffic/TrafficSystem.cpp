/*
 * Puts cars on lanes and moves them by distance along the lane, not by physics. Start collects the
 * usable lanes and spawns the cars; each Update then has OrderCars sort the moving ones by lane
 * and distance into byLane_, so the car ahead is simply the next entry. cars_ keeps the spawn
 * order, while order_ carries the sorted order from one frame to the next. A car's lane_ and
 * distance_ are the truth about where it is, and Place derives the transform from them.
 */
#include "packages/traffic/TrafficSystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/SameBits.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Instantiate.h"
#include "packages/vehicle/VehicleController.h"

namespace packages::traffic {

void TrafficSystem::Reflect(engine::Reflector<TrafficSystem>& r) {
    r.Field("lanes", &TrafficSystem::lanes)
        .Field("carTemplates", &TrafficSystem::carTemplates)
        .Field("carCount", &TrafficSystem::carCount)
        .Field("seed", &TrafficSystem::seed)
        .Field("minSpeed", &TrafficSystem::minSpeed)
        .Field("maxSpeed", &TrafficSystem::maxSpeed)
        .Field("safeDistance", &TrafficSystem::safeDistance);
}

void TrafficSystem::Start() {
    // An object that already has the container's name is reused, so starting again adds no second
    // container.
    engine::GameObject* existing = engine::GameObject::Find(kContainerName);
    container_ = existing ? existing : &engine::GameObject::Create(std::string(kContainerName));
    CollectLanes();
    SpawnCars();
}

void TrafficSystem::CollectLanes() {
    activeLanes_.clear();
    // Works on a copy, so lanes found by the scene search never end up in the reflected `lanes`
    // field. The search runs only when that field is empty, not when its entries are null.
    std::vector<engine::Ref<TrafficLane>> candidates = lanes;
    if (candidates.empty()) {
        engine::ForEachGameObject([&](engine::GameObject& o) {
            for (TrafficLane* lane : o.GetComponents<TrafficLane>()) candidates.emplace_back(lane);
            return true;
        });
    }
    for (auto& lane : candidates) {
        if (!lane) continue;
        lane->Rebuild();
        // A lane listed twice is kept twice, and then counts double when SpawnCars shares out the
        // cars.
        if (lane->valid()) activeLanes_.push_back(lane);
    }
}

void TrafficSystem::SpawnCars() {
    if (activeLanes_.empty() || carCount <= 0) return;
    // Every choice below draws from this one generator, and a rejected spot uses up draws too.
    // Adding, removing or reordering draws changes the traffic a given seed produces.
    engine::Random random(static_cast<std::uint64_t>(seed));
    float totalLength = 0;
    for (auto& lane : activeLanes_) totalLength += lane->length();

    for (int i = 0; i < carCount; ++i) {
        // A lane in proportion to its length, then a free spot on it; a crowded city gets fewer cars.
        constexpr int kAttempts = 20;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            float pick = random.Range(0.0f, totalLength);
            std::size_t laneIndex = 0;
            // Walks the lanes as if laid end to end: with lengths 100 and 50, a pick of 120 leaves
            // 20 and lands on the second. The index test keeps a pick at the very end, or one
            // pushed over by rounding, on the last lane.
            while (laneIndex + 1 < activeLanes_.size() && pick > activeLanes_[laneIndex]->length()) {
                pick -= activeLanes_[laneIndex]->length();
                ++laneIndex;
            }
            TrafficLane& lane = *activeLanes_[laneIndex];
            const float distance = lane.Wrap(random.Range(0.0f, lane.length()));
            // Only cars on the same lane count. On a loop the shorter way round decides: at 5 and
            // 95 on a 100 metre loop the gap is min(90, 10) = 10, which a safeDistance of 10 still
            // accepts.
            const bool free = std::none_of(cars_.begin(), cars_.end(), [&](const engine::Ref<TrafficCar>& c) {
                if (!c || c->lane_.get() != &lane) return false;
                float gap = std::abs(c->distance_ - distance);
                if (lane.loop) gap = std::min(gap, lane.length() - gap);
                return gap < safeDistance;
            });
            if (!free) continue;
            // The bound is at least 1 even without templates; MakeCar then finds the index outside
            // the list and makes a plain object.
            engine::GameObject& object = MakeCar(random.Range(0, std::max<int>(1, carTemplates.size())));
            TrafficCar* car = object.GetComponent<TrafficCar>();
            if (!car) car = &object.AddComponent<TrafficCar>();
            // The lane moves the car: its body only pushes others aside, and a driving
            // controller copied from a player's car must not answer the player's input.
            if (auto* body = object.GetComponent<engine::Rigidbody>()) body->isKinematic = true;
            if (auto* controller = object.GetComponent<vehicle::VehicleController>())
                controller->SetEnabled(false);
            car->cruiseSpeed = std::min(random.Range(minSpeed, maxSpeed), lane.speedLimit);
            car->lane_ = &lane;
            car->distance_ = distance;
            car->speed_ = car->cruiseSpeed;
            Place(*car, lane, nullptr);
            cars_.emplace_back(car);
            break;
        }
    }
    // OrderCars walks order_ and not cars_, so without this copy no car would ever move.
    order_ = cars_;
}

// An index past the list or an empty template reference falls through to a bare object, so the
// caller gets a car either way.
engine::GameObject& TrafficSystem::MakeCar(int index) {
    engine::Transform* parent = container_ ? &container_->transform() : nullptr;
    if (index < static_cast<int>(carTemplates.size())) {
        if (const engine::GameObject* original = carTemplates[index].get())
            return engine::Instantiate(*original, parent);
    }
    return engine::GameObject::Create("TrafficCar", container_.get());
}

inline void TrafficSystem::Place(TrafficCar& car, const TrafficLane& lane,
                                 const TrafficLane::Parent* container) {
    engine::Transform& transform = car.transform();
    if (container && lane.valid()) {
        lane.Place(transform, car.distance_, car.segment_, *container);
        return;
    }
    engine::Vector3 position, forward;
    engine::Quaternion facing;
    lane.PoseAt(car.distance_, position, forward, facing);
    // A zero forward gives no direction to face, so the car keeps the rotation it has.
    if (forward.sqrMagnitude() > 0)
        transform.SetPositionAndRotation(position, facing);
    else
        transform.SetPosition(position);
}

void TrafficSystem::OrderCars() {
    byLane_.clear();
    bool changed = false;  // a car is gone or has changed places
    bool allMove = true;
    for (const auto& ref : order_) {
        TrafficCar* car = ref.get();
        const TrafficLane* lane = car ? car->lane_.get() : nullptr;
        if (!lane) {
            changed = true;
            continue;
        }
        // A switched-off car stays in order_ but gets no slot, so the cars behind it do not brake
        // for it.
        if (!car->isActiveAndEnabled()) {
            allMove = false;
            continue;
        }
        byLane_.push_back({car, lane, car->lane_.key(), car->distance_});
    }
    // order_ holds the same cars as cars_, so a loss seen in the loop above is the only reason to
    // search this list.
    if (changed) std::erase_if(cars_, [](const engine::Ref<TrafficCar>& c) { return !c || !c->lane_; });

    // Cars keep their order along a lane from one frame to the next (a car going round a loop
    // moves from the back to the front), so sorting last frame's order takes about one pass.
    const auto before = [](const Slot& a, const Slot& b) {
        if (a.laneKey != b.laneKey) return a.laneKey < b.laneKey;
        return a.distance < b.distance;
    };
    // An insertion sort: for distances 10, 30, 20 on one lane, the 20 moves past the 30 and stops
    // at the 10. The slot is copied first because the shifting overwrites its place. Equal
    // distances keep their order.
    for (std::size_t i = 1; i < byLane_.size(); ++i) {
        if (!before(byLane_[i], byLane_[i - 1])) continue;
        changed = true;
        const Slot slot = byLane_[i];
        std::size_t j = i;
        for (; j > 0 && before(slot, byLane_[j - 1]); --j) byLane_[j] = byLane_[j - 1];
        byLane_[j] = slot;
    }
    if (!changed) return;
    // The moving cars in their new order, then those standing still in theirs.
    reordered_.clear();
    for (const Slot& slot : byLane_) reordered_.emplace_back(slot.car);
    if (!allMove) {
        // Without this pass a car standing still would drop out of order_ and not drive again once
        // enabled.
        for (const auto& ref : order_) {
            const TrafficCar* car = ref.get();
            if (car && car->lane_ && !car->isActiveAndEnabled()) reordered_.push_back(ref);
        }
    }
    order_.swap(reordered_);
}

void TrafficSystem::Update() {
    const float dt = engine::Time::deltaTime();
    // With no time passed nothing moves, so the sorting is skipped as well.
    if (dt <= 0) return;
    OrderCars();
    const engine::GameObject* container = container_.get();
    // Worked out once per frame and shared by all cars directly under the container.
    TrafficLane::Parent stands;
    if (container) {
        const engine::Transform& t = container->transform();
        stands.rotation = t.rotation();
        // Bit for bit: a negative zero is not the zero a plain container stands at.
        stands.plain = !t.parent() && engine::SameBits(t.localPosition(), engine::Vector3::zero()) &&
                       engine::SameBits(t.localRotation(), engine::Quaternion::identity()) &&
                       engine::SameBits(t.localScale(), engine::Vector3::one());
    }

    for (std::size_t first = 0, i = 0; i < byLane_.size(); ++i) {
        TrafficCar& car = *byLane_[i].car;
        const TrafficLane& lane = *byLane_[i].lane;
        const std::uint64_t laneKey = byLane_[i].laneKey;
        // `first` marks the rearmost car of the current lane, the one that the front car of a loop
        // follows.
        if (byLane_[first].laneKey != laneKey) first = i;
        const bool hasNext = i + 1 < byLane_.size() && byLane_[i + 1].laneKey == laneKey;

        // Stays infinite when nobody is ahead. On a 100 metre loop with cars at 5 and 95, the
        // front one sees 5 + 100 - 95 = 10. The `first != i` test stops a lone car from following
        // itself.
        float gap = std::numeric_limits<float>::infinity();
        if (hasNext)
            gap = byLane_[i + 1].car->distance_ - car.distance_;
        else if (lane.loop && first != i)
            gap = byLane_[first].car->distance_ + lane.length() - car.distance_;

        float desired = std::min(car.cruiseSpeed, lane.speedLimit);
        // Speed fades out between two safe distances and one: with safeDistance 10, a gap of 15
        // gives (15 - 10) / 10, half the desired speed, and below 10 the car brakes to a stop.
        if (gap < safeDistance)
            desired = 0;
        else if (gap < 2 * safeDistance)
            desired *= (gap - safeDistance) / safeDistance;

        // The min and max stop the change exactly at the desired speed, so the car does not swing
        // around it.
        if (car.speed_ < desired)
            car.speed_ = std::min(desired, car.speed_ + car.acceleration * dt);
        else
            car.speed_ = std::max(desired, car.speed_ - car.deceleration * dt);

        float next = car.distance_ + car.speed_ * dt;
        // An open lane sends its cars round again from the first waypoint.
        if (!lane.loop && next >= lane.length()) next = 0;
        car.distance_ = lane.Wrap(next);
        // The short way in Place holds only for direct children of the container; a car moved
        // elsewhere is placed from its full pose.
        const bool underContainer = container && car.gameObject().parent() == container;
        Place(car, lane, underContainer ? &stands : nullptr);
    }
}

}  // namespace packages::traffic
