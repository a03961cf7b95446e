/*
 * Keeps one sound object across scene changes and plays music and effects through two separate
 * source fields. Awake settles which copy becomes the shared instance that other classes call; the
 * named effects all go through PlaySFX. A source left unset makes its calls do nothing.
 */
#include "game/frontend/SoundManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace game {

void SoundManager::Reflect(engine::Reflector<SoundManager>& r) {
    r.Field("musicSource", &SoundManager::musicSource)
        .Field("sfxSource", &SoundManager::sfxSource)
        .Field("buttonClick", &SoundManager::buttonClick)
        .Field("rewardSound", &SoundManager::rewardSound)
        .Field("cancelSound", &SoundManager::cancelSound)
        .Field("loseSound", &SoundManager::loseSound)
        .Operation("PlayMusic", &SoundManager::PlayMusic)
        .Operation("StopMusic", &SoundManager::StopMusic)
        .Operation("PlaySFX", &SoundManager::PlaySFX)
        .Operation("PlayButton", &SoundManager::PlayButton)
        .Operation("PlayRewardCollect", &SoundManager::PlayRewardCollect)
        .Operation("PlayCancel", &SoundManager::PlayCancel)
        .Operation("PlayLose", &SoundManager::PlayLose);
}

// The first copy wins. When a scene brings another, that copy's whole object is destroyed,
// including anything else attached to it, and the early return keeps the instance pointing at the
// survivor.
void SoundManager::Awake() {
    if (instance) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void SoundManager::PlayMusic(const engine::Ref<engine::AudioClip>& clip) {
    engine::AudioSource* source = musicSource.get();
    if (!source) return;
    // The clip has to be assigned before Play, or the source would start with its previous one.
    source->clip = clip;
    source->Play();
}

void SoundManager::StopMusic() {
    if (engine::AudioSource* source = musicSource.get()) source->Stop();
}

void SoundManager::PlaySFX(const engine::Ref<engine::AudioClip>& clip) {
    if (engine::AudioSource* source = sfxSource.get()) source->PlayOneShot(clip);
}

void SoundManager::PlayButton() {
    PlaySFX(buttonClick);
}

void SoundManager::PlayRewardCollect() {
    PlaySFX(rewardSound);
}

void SoundManager::PlayCancel() {
    PlaySFX(cancelSound);
}

void SoundManager::PlayLose() {
    PlaySFX(loseSound);
}

}  // namespace game
