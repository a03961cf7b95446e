#include "window/SoundOutput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"

namespace citydrive_window {

namespace {

constexpr double kQueued = 0.1;  // seconds of sound kept ahead
constexpr float kGain = 0.18f;
constexpr double kPi = 3.14159265358979;

std::uint32_t Hash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

struct Voice {
    std::uint32_t hash;
    bool looping;
    double at;      // seconds into the clip when this chunk starts
    double length;  // seconds
    float volume;
};

}  // namespace

SoundOutput::SoundOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

SoundOutput::~SoundOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

float SoundOutput::Sample(std::uint32_t nameHash, bool looping, double seconds) {
    if (looping) {
        // A tune of eight notes from a pentatonic scale, a quarter second each.
        static constexpr int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16};
        const int step = static_cast<int>(seconds * 4);
        const int note = kScale[(nameHash >> ((step % 8) * 3)) % 8];
        const double f = 220.0 * std::pow(2.0, note / 12.0);
        const double inNote = seconds * 4 - step;
        const double envelope = std::exp(-3.0 * inNote);
        return static_cast<float>(0.5 * envelope * std::sin(2 * kPi * f * seconds));
    }
    // An effect: a chime whose pitch comes from the clip's name, dying away.
    const double f = 330.0 * std::pow(2.0, static_cast<double>(nameHash % 24) / 12.0);
    const double envelope = std::exp(-7.0 * seconds);
    return static_cast<float>(envelope *
                              (std::sin(2 * kPi * f * seconds) + 0.3 * std::sin(4 * kPi * f * seconds)));
}

void SoundOutput::Mix(engine::Engine& engine) {
    if (device_ == 0) return;
    const double queued = SDL_GetQueuedAudioSize(device_) / static_cast<double>(sizeof(float)) / rate_;
    if (queued >= kQueued) return;
    const int count = static_cast<int>((kQueued - queued) * rate_);
    const double now = engine.time().realtime;

    std::vector<Voice> voices;
    engine::ForEachGameObject([&](engine::GameObject& o) {
        for (engine::AudioSource* source : o.GetComponents<engine::AudioSource>()) {
            if (!source->enabled() || source->mute) continue;
            if (source->isPlaying() && source->clip)
                voices.push_back({Hash(source->clip->name), source->loop, source->time(),
                                  source->clip->length, source->volume()});
            for (const auto& shot : source->playingOneShots()) {
                if (!shot.clip) continue;
                const double length = shot.clip->length;
                voices.push_back({Hash(shot.clip->name), false, length - (shot.endsAt - now), length,
                                  source->volume() * shot.volumeScale});
            }
        }
        return true;
    });
    buffer_.assign(static_cast<std::size_t>(count), 0.0f);
    for (const Voice& v : voices) {
        for (int i = 0; i < count; ++i) {
            const double t = v.at + static_cast<double>(i) / rate_;
            if (t < 0 || (!v.looping && t >= v.length)) continue;
            buffer_[i] += kGain * v.volume * Sample(v.hash, v.looping, v.looping ? std::fmod(t, 8.0) : t);
        }
    }
    for (float& s : buffer_) s = std::clamp(s, -1.0f, 1.0f);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace citydrive_window
