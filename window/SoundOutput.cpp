/*
 * Mixes the engine's playing audio sources into one mono float stream and keeps a short stretch of
 * it queued on an SDL device. Each Mix call measures what is still queued and has MixChunk fill
 * the gap: it gathers the voices, lines each up with where it ended in the previous chunk, adds
 * their samples and clips the sum. Decoded clips are cached by name, and the end positions are
 * carried from chunk to chunk so that sounds continue without a seam.
 */
#include "window/SoundOutput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"

namespace citydrive_window {

namespace {

constexpr double kQueued = 0.1;  // seconds of sound kept ahead
constexpr float kGain = 0.5f;
// A sound that goes on trails its source by what was queued when it started, and the device takes
// whole blocks; one further than this from where its source is was moved or started over, and
// follows its source.
constexpr double kResync = 0.15;  // seconds

}  // namespace

SoundOutput::SoundOutput(std::filesystem::path clipFolder) : clipFolder_(std::move(clipFolder)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // With no callback the device is fed by SDL_QueueAudio, and with no changes allowed SDL
    // converts to the hardware's format itself. A failed open returns 0, on which Mix does
    // nothing.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // SDL opens devices paused.
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

SoundOutput::~SoundOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<float> SoundOutput::Load(const engine::AudioClip& clip) const {
    if (clip.file.empty()) return {};
    const std::string path = (clipFolder_ / clip.file).string();
    SDL_AudioSpec wavFormat{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &wavFormat, &data, &bytes)) return {};
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 1,
                          rate_) < 0) {
        SDL_FreeWAV(data);
        return {};
    }
    // SDL converts in place and the data may grow on the way, so the buffer is enlarged by
    // len_mult, and by at least 1 for a file that already fits.
    std::vector<Uint8> work(static_cast<std::size_t>(bytes) * std::max(cvt.len_mult, 1));
    std::memcpy(work.data(), data, bytes);
    SDL_FreeWAV(data);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return {};
    const int converted = cvt.needed ? cvt.len_cvt : cvt.len;
    std::vector<float> samples(static_cast<std::size_t>(converted) / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return samples;
}

// A clip that fails to load is cached as an empty vector, so its file is tried and logged once,
// not on each chunk.
const std::vector<float>& SoundOutput::Samples(const engine::AudioClip& clip) {
    auto it = samples_.find(clip.name);
    if (it != samples_.end()) return it->second;
    std::vector<float> loaded = Load(clip);
    if (loaded.empty())
        engine::Log::Info("Sound clip " + clip.name + " has no playable file: it stays silent");
    return samples_.emplace(clip.name, std::move(loaded)).first->second;
}

void SoundOutput::Mix(engine::Engine& engine) {
    if (device_ == 0) return;
    const double queued = SDL_GetQueuedAudioSize(device_) / static_cast<double>(sizeof(float)) / rate_;
    if (queued >= kQueued) return;
    // Only the shortfall is mixed: with 0.04 seconds still queued, another 0.06 seconds are added.
    MixChunk(engine, static_cast<int>((kQueued - queued) * rate_));
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

void SoundOutput::AddVoices(const engine::AudioSource& source, double now) {
    if (!source.enabled() || source.mute) return;
    if (source.isPlaying() && source.clip)
        voices_.push_back({&Samples(*source.clip),
                           source.loop,
                           source.time(),
                           source.volume(),
                           {&source, source.clip.get(), -1.0}});
    source.ForEachPlayingOneShot([&](const engine::AudioSource::OneShot& shot) {
        // The position is counted back from the end: a clip of 2 seconds ending at 10 is 1.5
        // seconds in when now is 9.5.
        voices_.push_back({&Samples(*shot.clip),
                           false,
                           shot.clip->length - (shot.endsAt - now),
                           source.volume() * shot.volumeScale,
                           {&source, shot.clip.get(), shot.endsAt}});
    });
}

// A binary search, so endedAt_ must be sorted by sound, as MixChunk leaves it. Null means the
// sound was not in the previous chunk.
const double* SoundOutput::EndedAt(const Sound& sound) const {
    const auto it = std::lower_bound(endedAt_.begin(), endedAt_.end(), sound,
                                     [](const Ended& e, const Sound& s) { return e.sound < s; });
    return it != endedAt_.end() && it->sound == sound ? &it->at : nullptr;
}

const std::vector<float>& SoundOutput::MixChunk(engine::Engine& engine, int count) {
    const double now = engine.time().realtime;

    voices_.clear();
    // Two captures, so the visitor fits in std::function without a heap block.
    engine::ForEachGameObject([this, now](engine::GameObject& o) {
        for (const auto& component : o.components())
            if (const auto* source = engine::ComponentCast<engine::AudioSource>(*component))
                AddVoices(*source, now);
        return true;
    });
    buffer_.assign(static_cast<std::size_t>(count), 0.0f);
    endedNow_.clear();
    for (Voice& v : voices_) {
        const auto size = static_cast<long long>(v.samples->size());
        // Silent clips drop out here, before their zero length could reach the modulo and
        // remainder below.
        if (size == 0) continue;
        const double length = static_cast<double>(size) / rate_;
        if (const double* last = EndedAt(v.sound)) {
            // For a loop the difference is taken the short way round: in a 2 second clip, a last
            // end of 0.02 and a source at 1.98 are 0.04 apart, not 1.96.
            const double off = v.looping ? std::remainder(*last - v.at, length) : *last - v.at;
            // Small differences keep the previous end as the start, as jumping to the source's
            // time would skip or repeat samples and be heard as a click.
            if (std::abs(off) < kResync) v.at = *last;
        }
        endedNow_.push_back({v.sound, v.looping ? std::fmod(v.at + static_cast<double>(count) / rate_, length)
                                                : v.at + static_cast<double>(count) / rate_});
        const auto start = static_cast<long long>(std::llround(v.at * rate_));
        for (int i = 0; i < count; ++i) {
            long long at = start + i;
            if (v.looping) at %= size;
            // A one-shot past its end, or not yet begun, adds nothing to these samples.
            if (at < 0 || at >= size) continue;
            buffer_[i] += kGain * v.volume * (*v.samples)[static_cast<std::size_t>(at)];
        }
    }
    // In order for the next chunk's look-ups. Two one-shots of one clip started at once are one
    // sound to it: they end at the same place.
    std::sort(endedNow_.begin(), endedNow_.end(),
              [](const Ended& a, const Ended& b) { return a.sound < b.sound; });
    // The old list's storage is kept for the next chunk.
    endedAt_.swap(endedNow_);
    // Clamped after all voices are added, so loud ones can still cancel each other within the sum.
    for (float& s : buffer_) s = std::clamp(s, -1.0f, 1.0f);
    return buffer_;
}

}  // namespace citydrive_window
