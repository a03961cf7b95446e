#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

namespace {
// A clip far shorter than a frame runs through at most this many times in one frame.
constexpr int MaxPassesPerFrame = 100;
}  // namespace

void Animator::Reflect(Reflector<Animator>& r) {
    r.Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Field("clips", &Animator::clips)
        .Field("unscaledTime", &Animator::unscaledTime)
        .Operation("Play", &Animator::Play)
        .Operation("SetTrigger", &Animator::SetTrigger);
}

void Animator::Play(std::string_view state) {
    currentState_ = std::string(state);
    time_ = 0;
    finished_ = false;
    ++plays_;
}

const AnimationClip* Animator::FindClip(std::string_view state) const {
    for (const AnimationClip& clip : clips)
        if (clip.name == state) return &clip;
    return nullptr;
}

void Animator::Update() {
    const AnimationClip* clip = FindClip(currentState());
    if (!clip || finished_) return;
    const float delta = (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
    if (!(delta > 0)) return;
    // Copied: an event's call may change this animator's clips.
    const AnimationClip playing = *clip;
    float from = time_;
    float to = time_ + delta;
    if (!playing.loop || !(playing.length > 0)) {
        const bool ends = to >= playing.length;
        if (ends) {
            to = std::max(playing.length, from);
            finished_ = true;
        }
        time_ = to;
        FireEvents(playing, from, to, ends);
        return;
    }
    for (int pass = 0; to >= playing.length && pass < MaxPassesPerFrame; ++pass) {
        time_ = 0;
        if (!FireEvents(playing, from, playing.length, false)) return;
        from = 0;
        to -= playing.length;
    }
    to = std::min(to, playing.length);
    time_ = to;
    FireEvents(playing, from, to, false);
}

bool Animator::FireEvents(const AnimationClip& clip, float from, float to, bool toIncluded) {
    std::vector<const AnimationEvent*> due;
    for (const AnimationEvent& e : clip.events)
        if (e.time >= from && (e.time < to || (toIncluded && e.time <= to))) due.push_back(&e);
    std::stable_sort(due.begin(), due.end(),
                     [](const AnimationEvent* a, const AnimationEvent* b) { return a->time < b->time; });
    const std::uint32_t plays = plays_;
    for (const AnimationEvent* e : due) {
        InvokeBoundCall(e->call);
        if (plays_ != plays) return false;
    }
    return true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

int Animator::GetInteger(std::string_view name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

}  // namespace engine
