/*
 * Gives the demo a car that drives itself and a counter of runs, and registers them beside the
 * package components. The autopilot's start builds the path and hands itself to the car's
 * controller, which then asks it for steering and pedals. Each answer projects the car onto the
 * loop, steers for a point ahead and picks a speed from the coming bend, keeping segment and
 * distance for the next call.
 */
#include "app/DemoComponents.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ComponentRegistry.h"
#include "packages/character/CharacterComponents.h"
#include "packages/racing/RacingComponents.h"
#include "packages/racing/TrackPath.h"
#include "packages/traffic/TrafficComponents.h"
#include "packages/uianim/UiAnimComponents.h"
#include "packages/vehicle/ProgramInput.h"
#include "packages/vehicle/VehicleComponents.h"
#include "packages/vehicle/VehicleController.h"

namespace citydrive_app {

namespace {

// Drives its car round a loop of points on the physics car, holding `cruiseSpeed` on straights
// and slowing for bends; logs where the car is every second and each lap.
class LoopAutopilot : public packages::vehicle::ProgramInput {
public:
    std::vector<engine::Vector3> points;  // metres, the loop in order
    float cruiseSpeed = 50;               // kilometres per hour
    float cornerSpeed = 25;               // kilometres per hour through a right-angle bend
    float lookAhead = 10;                 // metres ahead on the loop

    static void Reflect(engine::Reflector<LoopAutopilot>& r) {
        r.Field("points", &LoopAutopilot::points)
            .Field("cruiseSpeed", &LoopAutopilot::cruiseSpeed)
            .Field("cornerSpeed", &LoopAutopilot::cornerSpeed)
            .Field("lookAhead", &LoopAutopilot::lookAhead);
    }

    void Start() override {
        engine::Time::SetFixedDeltaTime(0.005f);  // cars step at 200 Hz
        // The path must be built before the controller gets this program, because Drive reads it;
        // without a controller only the log lines run.
        path_.Build(points);
        if (auto* car = GetComponent<packages::vehicle::VehicleController>()) car->SetProgram(this);
        engine::Log::Info("Demo car on the road");
        (void)StartCoroutine(ReportEverySecond());
    }

    packages::vehicle::VehicleInputs Drive(const packages::vehicle::VehicleController& car) override {
        packages::vehicle::VehicleInputs out;
        if (!path_.valid()) {
            out.brake = 1;
            return out;
        }
        const engine::Transform& body = car.transform();
        const auto at = path_.Project(body.position(), segment_);
        // The distance falls back to near zero at the start of the loop, so a drop of more than
        // half its length means a lap: on a 400 m loop, 398 then 2 gives 202 < 398, while slipping
        // from 150 to 148 does not count.
        if (at.distance + path_.length() / 2 < lastDistance_) CompleteLap();
        segment_ = at.segment;
        lastDistance_ = at.distance;

        const engine::Vector3 aim = path_.PointAt(at.distance + lookAhead);
        // The angle is in radians, so the gain of 1.5 reaches full lock at about 0.67, or 38
        // degrees off the aim.
        out.steering = std::clamp(
            engine::Vector3::SignedFlatAngle(body.forward(), aim - body.position()) * 1.5f, -1.0f, 1.0f);
        const float bend = std::abs(engine::Vector3::SignedFlatAngle(path_.DirectionAt(at.distance),
                                                                     path_.DirectionAt(at.distance + 20)));
        // A right angle or more gives cornerSpeed; with the defaults, a 45 degree bend over the
        // next 20 m gives 50 - 25 * 0.5 = 37.5 km/h.
        const float target = cruiseSpeed + (cornerSpeed - cruiseSpeed) * std::min(bend / 1.5708f, 1.0f);
        const float speed = car.speed();
        // At 45 for a target of 50 the throttle is 0.5 + 0.2 = 0.7. Up to 3 km/h above the target
        // the car coasts with neither pedal; 6 above brakes with 0.4.
        if (speed < target) {
            out.throttle = std::clamp((target - speed) / 10 + 0.2f, 0.0f, 1.0f);
        } else if (speed > target + 3) {
            out.brake = std::clamp((speed - target) / 15, 0.0f, 1.0f);
        }
        return out;
    }

private:
    void CompleteLap() {
        ++laps_;
        line_ = "Lap ";
        engine::Format::AppendInt(line_, laps_);
        line_ += " at ";
        engine::Format::AppendFixed(line_, engine::Time::time(), 2);
        line_ += " s";
        engine::Log::Info(line_);
    }

    // Waits before it writes, so the first line comes a second after Start; the controller is
    // looked up each time, and a missing one reads as 0 km/h.
    engine::Routine ReportEverySecond() {
        for (;;) {
            co_await engine::WaitForSeconds(1);
            const auto* car = GetComponent<packages::vehicle::VehicleController>();
            const engine::Vector3 p = transform().position();
            line_ = "t=";
            engine::Format::AppendFixed(line_, engine::Time::time(), 0);
            line_ += " s: car at (";
            engine::Format::AppendFixed(line_, p.x, 1);
            line_ += ", ";
            engine::Format::AppendFixed(line_, p.z, 1);
            line_ += "), ";
            engine::Format::AppendFixed(line_, car ? car->speed() : 0, 0);
            line_ += " km/h";
            engine::Log::Info(line_);
        }
    }

    packages::racing::TrackPath path_;
    std::size_t segment_ = 0;
    float lastDistance_ = 0;  // metres along the loop at the last step
    int laps_ = 0;
    // Reused for each log line; both writers start by assigning it and do not suspend before
    // logging, so their texts cannot mix.
    std::string line_;
};

// Counts the runs of the demo in the settings store and saves at once; keeps the whole seconds
// played without saving, so they last only through the save made when the application quits.
class RunCounter : public engine::Behaviour {
public:
    void Awake() override {
        auto& settings = engine::Platform::Current().settings;
        const int runs = settings.GetInt("DemoRuns", 0) + 1;
        settings.SetInt("DemoRuns", runs);
        settings.Save();
        engine::Log::Info("Demo run " + engine::Format::Int(runs));
    }
    void Update() override {
        engine::Platform::Current().settings.SetInt("DemoSeconds", static_cast<int>(engine::Time::time()));
    }
};

}  // namespace

// The two classes above are visible only in this file, so their registration has to stay here.
void RegisterDemoComponents() {
    engine::ComponentRegistry& registry = engine::Components();
    packages::vehicle::RegisterVehicleComponents(registry);
    packages::character::RegisterCharacterComponents(registry);
    packages::traffic::RegisterTrafficComponents(registry);
    packages::racing::RegisterRacingComponents(registry);
    packages::uianim::RegisterUiAnimComponents(registry);
    registry.RegisterComponent<LoopAutopilot>();
    registry.RegisterComponent<RunCounter>();
}

}  // namespace citydrive_app
