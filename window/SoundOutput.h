#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Engine;
class AudioClip;
class AudioSource;
}  // namespace engine

namespace citydrive_window {

// Plays what the engine's audio sources play, through SDL's audio: each clip's samples come from
// its WAV file in `clipFolder`, converted once to the device's format. A clip without a readable
// file is silent and named once in the engine log. Without an audio device nothing is queued.
class SoundOutput {
public:
    explicit SoundOutput(std::filesystem::path clipFolder);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Keeps about a tenth of a second queued, mixed from the sources' state now; each sound goes
    // on from where its part already queued ends.
    void Mix(engine::Engine& engine);

    // The clip's samples at the device's rate, -1..1, loaded on first use; empty when silent.
    const std::vector<float>& Samples(const engine::AudioClip& clip);

    // The next `count` samples of what the sources play, as Mix queues them: a sound of the chunk
    // before goes on where that chunk ended it, a sound new to the mix starts where its source is.
    const std::vector<float>& MixChunk(engine::Engine& engine, int count);
    int rate() const { return rate_; }

private:
    // A sound of a chunk: its source, its clip and, for a one-shot, when it ends (-1 for the
    // source's own clip).
    struct Sound {
        const void* source;
        const void* clip;
        double endsAt;
        auto operator<=>(const Sound&) const = default;
    };
    struct Voice {
        const std::vector<float>* samples;
        bool looping;
        double at;  // seconds into the clip when this chunk starts
        float volume;
        Sound sound;
    };
    struct Ended {
        Sound sound;
        double at;  // clip seconds
    };

    std::vector<float> Load(const engine::AudioClip& clip) const;
    void AddVoices(const engine::AudioSource& source, double now);
    // Where the chunk before ended `sound`, if it played it.
    const double* EndedAt(const Sound& sound) const;

    std::filesystem::path clipFolder_;
    std::uint32_t device_ = 0;
    int rate_ = 44100;
    std::map<std::string, std::vector<float>> samples_;  // by clip name
    // The chunk's own lists are kept from chunk to chunk, so mixing allocates nothing once they
    // have reached their working size.
    std::vector<float> buffer_;
    std::vector<Voice> voices_;
    std::vector<Ended> endedAt_;  // the chunk before's sounds, in order
    std::vector<Ended> endedNow_;
};

}  // namespace citydrive_window
