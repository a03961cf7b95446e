#pragma once

namespace engine {

// A service that the frame loop drives alongside the components (the physics world, the
// simulated ad network). The engine owns its systems and calls them at fixed points of a frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // After FixedUpdate, once per fixed step, with the step length in seconds.
    virtual void FixedStep(float /*seconds*/) {}
    // After Update and before routines resume, with the unscaled frame delta in seconds.
    virtual void Update(float /*unscaledSeconds*/) {}
};

}  // namespace engine
