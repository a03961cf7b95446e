#pragma once

#include <array>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace citydrive_window {

// The developer overlay (F1, Dear ImGui): the loaded scenes' objects with their components and
// fields (the engine's state dump), the saved store as on disk, the simulated ad network's state
// and its last events, and the frame time of the game and the drawing.
class DevOverlay {
public:
    // Inside an ImGui frame.
    void Draw(engine::Engine& engine, double gameSeconds, double drawSeconds);

private:
    void Notice(engine::Engine& engine);
    void AddEvent(double now, std::string what);

    static constexpr int kHistory = 120;
    std::array<float, kHistory> frameMillis_{};
    int next_ = 0;
    double refreshedAt_ = -1;  // real seconds the dumps below were taken
    nlohmann::json scenes_;
    nlohmann::json store_;
    std::map<int, int> shown_;  // ads shown per format, as last seen
    std::optional<int> showing_;
    std::deque<std::string> events_;
};

}  // namespace citydrive_window
