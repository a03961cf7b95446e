/*
 * Plays a fixed sequence once per enable: slide 0 appears, slide 1 joins it, slide 2 replaces
 * slide 0, and finally slide 0 returns. A coroutine holds the place in the sequence, and OnEnable
 * stops the previous run before starting another, so two runs do not switch the same slides. With
 * a delay of 3 the steps fall at about 0, 3, 6 and 9 seconds.
 */
#include "game/effects/LoadingScreenEnable.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void LoadingScreenEnable::Reflect(engine::Reflector<LoadingScreenEnable>& r) {
    r.Field("backgrounds", &LoadingScreenEnable::backgrounds).Field("delay", &LoadingScreenEnable::delay);
}

void LoadingScreenEnable::OnEnable() {
    if (backgrounds.size() < kSlides) {
        engine::Log::Error("LoadingScreenEnable on " + gameObject().name + " needs " +
                           engine::Format::Int(kSlides) + " backgrounds but has " +
                           engine::Format::Int(static_cast<std::int64_t>(backgrounds.size())) +
                           "; the missing steps are skipped");
    }
    StopCoroutine(playing_);
    playing_ = StartCoroutine(PlayLoading());
}

engine::Routine LoadingScreenEnable::PlayLoading() {
    SetSlideActive(0, true);
    co_await engine::WaitForSeconds(delay);
    SetSlideActive(1, true);
    co_await engine::WaitForSeconds(delay);
    SetSlideActive(2, true);
    SetSlideActive(0, false);
    co_await engine::WaitForSeconds(delay);
    SetSlideActive(0, true);
}

void LoadingScreenEnable::SetSlideActive(std::size_t index, bool active) const {
    // A short list or an empty entry skips only the switch; the waits around it still run, so
    // later steps keep their timing.
    if (index < backgrounds.size() && backgrounds[index]) backgrounds[index]->gameObject().SetActive(active);
}

}  // namespace game
