#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace game {

// The game's one player of music and interface sounds. The first one to wake survives every
// later scene load; a copy in a scene loaded later removes itself while waking, so the music of
// the first keeps playing. Callers test `instance` and skip the sound without one.
class SoundManager : public engine::Behaviour {
public:
    // Set once by the first to wake; reads as absent once its object is gone.
    static inline engine::Ref<SoundManager> instance;

    engine::Ref<engine::AudioSource> musicSource;  // one clip at a time
    engine::Ref<engine::AudioSource> sfxSource;    // overlapping one-shots
    engine::Ref<engine::AudioClip> buttonClick;
    engine::Ref<engine::AudioClip> rewardSound;
    engine::Ref<engine::AudioClip> cancelSound;
    engine::Ref<engine::AudioClip> loseSound;

    static void Reflect(engine::Reflector<SoundManager>& r);

    void Awake() override;

    // Makes `clip` the music and starts it from its beginning.
    void PlayMusic(const engine::Ref<engine::AudioClip>& clip);
    void StopMusic();
    // Plays `clip` once on top of whatever the effects source is playing.
    void PlaySFX(const engine::Ref<engine::AudioClip>& clip);
    void PlayButton();
    void PlayRewardCollect();
    void PlayCancel();
    void PlayLose();
};

}  // namespace game
