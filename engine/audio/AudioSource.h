#pragma once

#include <algorithm>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace engine {

// Plays one clip at a time, plus any number of overlapping one-shots. Sound runs on the real
// clock: pausing the game or slowing time does not hold it. A non-looping clip stops by itself
// once its length has played. Nothing is heard; the state is what a mixer would need.
class AudioSource final : public Behaviour {
public:
    Ref<AudioClip> clip;
    bool loop = false;
    bool mute = false;        // plays on, silently
    bool playOnAwake = true;  // plays its clip whenever it is enabled

    struct OneShot {
        Ref<AudioClip> clip;
        float volumeScale = 1;
        double endsAt = 0;  // real seconds since start
    };

    static void Reflect(Reflector<AudioSource>& r);

    void OnEnable() override;
    void OnDisable() override;

    float volume() const { return std::clamp(volume_, 0.0f, 1.0f); }
    void SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

    // Starts the clip from the beginning, also when it was already playing or paused.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Seconds into the clip (0 when stopped).
    float time() const;
    // Moves a playing or paused clip to that many seconds in.
    void SetTime(float seconds);

    // Plays `oneShotClip` once on top of whatever this source plays; does nothing without a clip.
    void PlayOneShot(const Ref<AudioClip>& oneShotClip, float volumeScale = 1);
    // A list of the one-shots still sounding, for a look at them now and then; what runs every
    // chunk walks them in place (ForEachPlayingOneShot).
    std::vector<OneShot> playingOneShots() const;
    // Calls `visit` with each one-shot still sounding, in the order they were played, building
    // nothing: a mixer asks for them every chunk.
    template <class Visit>
    void ForEachPlayingOneShot(Visit&& visit) const {
        const double now = Now();
        for (const OneShot& s : oneShots_)
            if (s.endsAt > now && s.clip) visit(s);
    }
    int oneShotsPlayed() const { return oneShotsPlayed_; }

private:
    enum class State { Stopped, Playing, Paused };
    double Now() const;
    double Position() const;  // seconds since the clip began, loops not folded

    float volume_ = 1;  // 0..1
    State state_ = State::Stopped;
    double startedAt_ = 0;  // real time at which position 0 played
    double pausedAt_ = 0;   // position when paused
    std::vector<OneShot> oneShots_;
    int oneShotsPlayed_ = 0;
};

}  // namespace engine
