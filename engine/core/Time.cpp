/*
 * Answers clock queries by looking up the current engine's TimeState on every call, so nothing is
 * cached and both setters write to that same engine.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
TimeState& T() {
    return Engine::Current().time();
}
}  // namespace

float Time::deltaTime() {
    return T().inFixedTimeStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Zero or negative lengths are ignored, leaving the previous step in force.
    if (seconds > 0) T().fixedDeltaTime = seconds;
}
float Time::time() {
    // Narrowing costs precision as the clock grows: from 131072 seconds on, neighbouring floats
    // lie 1/64 second apart.
    return static_cast<float>(T().time);
}
double Time::timeAsDouble() {
    return T().time;
}
float Time::unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(T().realtime);
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    T().timeScale = scale < 0 ? 0 : scale;
}
float Time::maximumDeltaTime() {
    return T().maximumDeltaTime;
}
std::uint64_t Time::frameCount() {
    return T().frameCount;
}
bool Time::inFixedTimeStep() {
    return T().inFixedTimeStep;
}

}  // namespace engine
