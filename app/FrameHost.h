#pragma once

#include <functional>
#include <optional>

#include "app/SessionScript.h"

namespace engine {
class Engine;
}

namespace citydrive_app {

// A front end that paces the frame loop and shows each frame: the headless run has none and
// steps a fixed delta; a window steps by the wall clock, turns its input into session actions
// (so a recording replays what the player did) and draws after every frame.
class FrameHost {
public:
    using Act = std::function<void(const ScriptAction&)>;

    virtual ~FrameHost() = default;
    // The engine has loaded its content and scene 0 is built; nothing has run yet.
    virtual void Attach(engine::Engine& engine) = 0;
    // Before each frame: takes the pending input, acting through `act`, and returns the real
    // seconds since the last frame; none when the player closed the front end.
    virtual std::optional<double> BeginFrame(const Act& act) = 0;
    // After each frame: shows it.
    virtual void Present() = 0;
    // Before the engine goes away.
    virtual void Detach() = 0;
};

}  // namespace citydrive_app
