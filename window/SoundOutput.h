#pragma once

#include <cstdint>
#include <vector>

namespace engine {
class Engine;
}

namespace citydrive_window {

// Plays what the engine's audio sources play, through SDL's audio: each clip is synthesised from
// its name and length (a short chime for an effect, a looping tune for music), so the game needs
// no sound files. Without an audio device (SDL's dummy driver in tests) nothing is heard.
class SoundOutput {
public:
    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Keeps about a tenth of a second queued, mixed from the sources' state now.
    void Mix(engine::Engine& engine);

    // One clip's sample `seconds` into it, -1..1: `looping` clips are tunes.
    static float Sample(std::uint32_t nameHash, bool looping, double seconds);

private:
    std::uint32_t device_ = 0;
    int rate_ = 44100;
    std::vector<float> buffer_;  // reused
};

}  // namespace citydrive_window
