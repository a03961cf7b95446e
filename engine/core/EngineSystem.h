#pragma once

namespace engine {

class Engine;

// A service that the frame loop drives alongside the components (the physics world, the
// simulated ad network). The engine owns its systems and calls them at fixed points of a frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // After FixedUpdate, once per fixed step, with the step length in seconds.
    virtual void FixedStep(float /*seconds*/) { stepsFixed_ = false; }
    // After Update and before routines resume, with the unscaled frame delta in seconds.
    virtual void Update(float /*unscaledSeconds*/) { updates_ = false; }

private:
    // Cleared by the empty callbacks above, so the frame loop stops calling a system that does
    // not override them (most systems only answer calls).
    friend class Engine;
    bool stepsFixed_ = true;
    bool updates_ = true;
};

}  // namespace engine
