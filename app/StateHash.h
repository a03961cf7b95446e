#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace citydrive_app {

// Where one of the player's bodies stands.
struct PlayerPose {
    std::string name;
    engine::Vector3 position;  // metres
    engine::Quaternion rotation;
};

// What a run's hash covers: the saved store, the active scene, and where the player's car and
// character stand. Poses are rounded to millimetres and 1e-4 of a quaternion, so the hash says
// whether two runs ended the same, not whether their last bits agree.
struct RunState {
    nlohmann::json store = nlohmann::json::object();
    int sceneIndex = -1;
    std::string sceneName;
    std::vector<PlayerPose> poses;
};

// The active scene and the poses of the running engine's player objects: those tagged "Player",
// cars under player control and on-foot characters, in scene order.
void CaptureScene(RunState& state);

// The canonical text of the state, and its 64-bit FNV-1a hash as 16 hex digits.
std::string CanonicalText(const RunState& state);
std::string HashOf(const RunState& state);

}  // namespace citydrive_app
