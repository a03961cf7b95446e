/*
 * Keeps playback as timestamps on the engine's real clock: nothing is advanced per frame, and the
 * position is worked out from the start time when asked for. One-shots live in a separate list,
 * each with its own end time, so Pause leaves them running while Stop clears them too.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

void AudioSource::Reflect(Reflector<AudioSource>& r) {
    r.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume_)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop);
}

double AudioSource::Now() const {
    return Engine::Current().time().realtime;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

double AudioSource::Position() const {
    if (state_ == State::Paused) return pausedAt_;
    if (state_ == State::Playing) return Now() - startedAt_;
    return 0;
}

void AudioSource::Play() {
    if (!clip) return;
    state_ = State::Playing;
    startedAt_ = Now();
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    oneShots_.clear();
}

void AudioSource::Pause() {
    // A non-looping clip that has run out still has the Playing state but no longer counts as
    // playing, so it cannot be paused.
    if (!isPlaying()) return;
    pausedAt_ = Position();
    state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    // Moves the start so that the position carries on: paused at 2 s and resumed at clock 10, the
    // clip counts as started at 8.
    startedAt_ = Now() - pausedAt_;
    state_ = State::Playing;
}

bool AudioSource::isPlaying() const {
    const AudioClip* c = clip.get();
    if (state_ != State::Playing || !c) return false;
    return loop || Position() < c->length;
}

float AudioSource::time() const {
    const AudioClip* c = clip.get();
    // The length test also keeps fmod from dividing by zero.
    if (!c || state_ == State::Stopped || c->length <= 0) return 0;
    const double p = Position();
    // At position 9 a 4-second clip reads 1 when looping and 4 when not.
    if (loop) return static_cast<float>(std::fmod(p, static_cast<double>(c->length)));
    return static_cast<float>(std::min(p, static_cast<double>(c->length)));
}

void AudioSource::SetTime(float seconds) {
    if (seconds < 0) seconds = 0;
    if (state_ == State::Playing) startedAt_ = Now() - seconds;
    if (state_ == State::Paused) pausedAt_ = seconds;
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& oneShotClip, float volumeScale) {
    const AudioClip* c = oneShotClip.get();
    if (!c) return;
    const double now = Now();
    // Finished one-shots are removed only here and in Stop; until then ForEachPlayingOneShot skips
    // them.
    std::erase_if(oneShots_, [now](const OneShot& s) { return s.endsAt <= now; });
    oneShots_.push_back({oneShotClip, volumeScale, now + c->length});
    ++oneShotsPlayed_;
}

std::vector<AudioSource::OneShot> AudioSource::playingOneShots() const {
    std::vector<OneShot> out;
    ForEachPlayingOneShot([&](const OneShot& s) { out.push_back(s); });
    return out;
}

}  // namespace engine
