/*
 * Derives a particle effect's playback state from the game clock, with no per-frame update. Play
 * stores a start time, Pause stores the elapsed play, and Stop works out when the last particle
 * dies; the queries compare these with the current time. The stored state stays Playing after a
 * non-looping cycle runs out, so isPlaying also checks the elapsed time.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
    r.Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    state_ = State::Stopped;
    // Disabling leaves no particles out, whereas Stop lets them live on for startLifetime.
    particlesUntil_ = -1;
}

double ParticleSystem::Elapsed() const {
    if (state_ == State::Paused) return pausedElapsed_;
    if (state_ == State::Playing) return Time::timeAsDouble() - playStart_;
    return 0;
}

void ParticleSystem::Play() {
    const double now = Time::timeAsDouble();
    if (state_ == State::Paused) {
        // Paused after 2 seconds and resumed at game time 10, the start becomes 8, so Elapsed goes
        // on from 2.
        playStart_ = now - pausedElapsed_;
    } else if (!isPlaying()) {
        playStart_ = now;
    }
    state_ = State::Playing;
}

void ParticleSystem::Pause() {
    if (!isPlaying()) return;
    pausedElapsed_ = Elapsed();
    state_ = State::Paused;
}

void ParticleSystem::Stop() {
    if (state_ == State::Stopped) return;
    // A non-looping cycle that ran out ended when it ran out, not now.
    const double end =
        !loop && duration > 0 && Elapsed() >= duration ? playStart_ + duration : Time::timeAsDouble();
    // Started at 0 with duration 5 and lifetime 5, a stop at 20 gives 10, so IsAlive is already
    // false.
    particlesUntil_ = end + startLifetime;
    state_ = State::Stopped;
}

void ParticleSystem::Clear() {
    particlesUntil_ = -1;
}

bool ParticleSystem::isPlaying() const {
    if (state_ != State::Playing) return false;
    return loop || Elapsed() < duration;
}

bool ParticleSystem::IsAlive() const {
    if (state_ == State::Paused) return true;
    if (state_ == State::Playing) {
        if (isPlaying()) return true;
        return Time::timeAsDouble() < playStart_ + duration + startLifetime;
    }
    return Time::timeAsDouble() < particlesUntil_;
}

float ParticleSystem::time() const {
    const double e = Elapsed();
    // Keeps a zero duration out of fmod, which would return NaN.
    if (duration <= 0) return 0;
    if (loop) return static_cast<float>(std::fmod(e, static_cast<double>(duration)));
    return static_cast<float>(e < duration ? e : duration);
}

}  // namespace engine
