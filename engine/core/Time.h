#pragma once

#include <cstdint>

namespace engine {

// The clocks of the running engine. Scaled time follows timeScale; unscaled and real time do
// not. Inside a fixed step deltaTime() is the fixed step length.
struct TimeState {
    double time = 0;               // scaled seconds since start
    double unscaledTime = 0;       // seconds since start, ignoring the scale
    double realtime = 0;           // real seconds since start
    double fixedTime = 0;          // scaled seconds simulated by fixed steps
    float deltaTime = 0;           // seconds, scaled, of this frame
    float unscaledDeltaTime = 0;   // seconds of this frame
    float fixedDeltaTime = 0.02f;  // seconds per physics step
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // seconds: a longer frame is cut to this
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;  // physics steps run since start
    bool inFixedTimeStep = false;
    double fixedAccumulator = 0;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float maximumDeltaTime();
    static std::uint64_t frameCount();
    static bool inFixedTimeStep();
};

}  // namespace engine
