/*
 * Reduces the end of a run to text and a hash, so that two runs can be compared. CaptureScene
 * fills in the scene and the poses and leaves the store to its caller. CanonicalText writes the
 * state with fixed labels, order and precision, and HashOf digests exactly that text. A change to
 * a label, a separator or a digit count therefore changes the hash of an unchanged state.
 */
#include "app/StateHash.h"

#include <cstdio>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectionJson.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "packages/character/ThirdPersonCharacter.h"
#include "packages/vehicle/VehicleController.h"

namespace citydrive_app {

namespace {

// One match is enough, and an object that meets several tests is still captured once.
bool IsPlayerBody(const engine::GameObject& o) {
    if (o.CompareTag("Player")) return true;
    if (const auto* car = o.GetComponent<packages::vehicle::VehicleController>(); car && car->playerControl)
        return true;
    return o.GetComponent<packages::character::ThirdPersonCharacter>() != nullptr;
}

}  // namespace

void CaptureScene(RunState& state) {
    engine::Scene& scene = engine::Scenes().activeScene();
    state.sceneIndex = scene.buildIndex();
    state.sceneName = scene.name();
    state.poses.clear();
    engine::ForEachGameObject([&](engine::GameObject& o) {
        if (IsPlayerBody(o))
            state.poses.push_back({o.name, o.transform().position(), o.transform().rotation()});
        return true;
    });
}

std::string CanonicalText(const RunState& state) {
    std::string text = "store ";
    text += engine::JsonText(state.store);
    text += "\nscene ";
    engine::Format::AppendInt(text, state.sceneIndex);
    text += ' ';
    text += state.sceneName;
    text += '\n';
    for (const PlayerPose& p : state.poses) {
        text += "pose ";
        text += p.name;
        for (float v : {p.position.x, p.position.y, p.position.z}) {
            text += ' ';
            engine::Format::AppendFixed(text, v, 3);
        }
        // q and -q are the same rotation; the one with w >= 0 is written.
        const float sign = p.rotation.w < 0 ? -1.0f : 1.0f;
        for (float v : {p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w}) {
            text += ' ';
            // Adding zero turns -0 into 0. With w = -0.5, an x of 0 is flipped to -0, whose minus
            // sign could reach the text and change the hash.
            engine::Format::AppendFixed(text, sign * v + 0.0f, 4);
        }
        text += '\n';
    }
    return text;
}

std::string HashOf(const RunState& state) {
    std::uint64_t hash = 14695981039346656037ull;
    // Unsigned, so that a byte above 127 is not sign-extended and alters only the low eight bits
    // in the XOR.
    for (const unsigned char c : CanonicalText(state)) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen digits, padded with leading zeros, and the terminating null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

}  // namespace citydrive_app
