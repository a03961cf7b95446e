/*
 * Runs a demo without car physics: each frame slides an object straight toward the next waypoint,
 * and a coroutine beside it logs the position each second. Update alone advances the waypoint
 * index and the lap count, while both share the text buffer. A second component counts runs in the
 * settings store.
 */
#include "app/DemoScene.h"

#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ComponentRegistry.h"

namespace citydrive_app {

namespace {

// Moves its object around a loop of points at a steady speed and reports every lap.
class LoopDriver : public engine::Behaviour {
public:
    std::vector<engine::Vector3> points;  // metres
    float speed = 12;                     // metres per second

    static void Reflect(engine::Reflector<LoopDriver>& r) {
        r.Field("points", &LoopDriver::points).Field("speed", &LoopDriver::speed);
    }

    void Start() override {
        engine::Log::Info("Demo car on the road");
        (void)StartCoroutine(ReportEverySecond());
    }

    void Update() override {
        // An empty list must stop here, before the index and the modulo by its size.
        if (points.empty()) return;
        engine::Transform& t = transform();
        const engine::Vector3 target = points[next_];
        // MoveTowards stops at the target, so a frame does not overshoot; what is left of the step
        // is dropped there. At 12 m/s a 0.05 s frame moves up to 0.6 m.
        t.SetPosition(engine::Vector3::MoveTowards(t.position(), target, speed * engine::Time::deltaTime()));
        if (engine::Vector3::Distance(t.position(), target) < 0.01f) {
            next_ = (next_ + 1) % points.size();
            // The index wraps when the last point is reached, so a lap is logged there and not
            // back at the first: with four points, on arriving at index 3.
            if (next_ == 0) {
                ++laps_;
                line_ = "Lap ";
                engine::Format::AppendInt(line_, laps_);
                line_ += " at ";
                engine::Format::AppendFixed(line_, engine::Time::time(), 2);
                line_ += " s";
                engine::Log::Info(line_);
            }
        }
    }

private:
    engine::Routine ReportEverySecond() {
        for (;;) {
            co_await engine::WaitForSeconds(1);
            const engine::Vector3 p = transform().position();
            line_ = "t=";
            engine::Format::AppendFixed(line_, engine::Time::time(), 1);
            line_ += " car at (";
            engine::Format::AppendFixed(line_, p.x, 1);
            line_ += ", ";
            engine::Format::AppendFixed(line_, p.z, 1);
            line_ += ")";
            engine::Log::Info(line_);
        }
    }

    std::size_t next_ = 0;
    int laps_ = 0;
    std::string line_;
};

// Counts the runs of the demo in the settings store and saves at once.
class RunCounter : public engine::Behaviour {
public:
    // The count starts from 0 when the key is absent, so the first run stores 1.
    void Awake() override {
        auto& settings = engine::Platform::Current().settings;
        const int runs = settings.GetInt("DemoRuns", 0) + 1;
        settings.SetInt("DemoRuns", runs);
        settings.Save();
        engine::Log::Info("Demo run " + engine::Format::Int(runs));
    }
};

}  // namespace

void RegisterDemoComponents() {
    engine::Components().RegisterComponent<LoopDriver>();
    engine::Components().RegisterComponent<RunCounter>();
}

}  // namespace citydrive_app
