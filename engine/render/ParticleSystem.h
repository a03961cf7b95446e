#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {

// The state of a particle effect on game (scaled) time: whether it plays, how far into its cycle
// it is, and whether particles are still alive. Nothing is simulated or drawn here.
class ParticleSystem final : public Behaviour {
public:
    float duration = 5;       // seconds of one cycle
    bool loop = true;         // a non-looping system stops at the end of its cycle
    bool playOnAwake = true;  // plays whenever it is enabled
    float startLifetime = 5;  // seconds a particle lives; they outlast a stop by this long
    bool emissionEnabled = true;

    static void Reflect(Reflector<ParticleSystem>& r);

    void OnEnable() override;
    void OnDisable() override;

    // From stopped: starts a new cycle; from paused: goes on.
    void Play();
    void Pause();
    // Stops emitting; the particles already out live on for their lifetime.
    void Stop();
    // Removes the particles that are out.
    void Clear();

    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return !isPlaying() && !isPaused(); }
    bool isEmitting() const { return isPlaying() && emissionEnabled; }
    // Playing, paused, or particles still out.
    bool IsAlive() const;
    // Seconds into the current cycle.
    float time() const;

private:
    enum class State { Stopped, Playing, Paused };
    double Elapsed() const;  // seconds of play since the cycle began

    State state_ = State::Stopped;
    double playStart_ = 0;  // game time at which elapsed play was 0
    double pausedElapsed_ = 0;
    double particlesUntil_ = -1;  // game time at which the last particle dies after a stop
};

}  // namespace engine
