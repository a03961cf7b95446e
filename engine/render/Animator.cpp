/*
 * Advances a clip's clock by the frame's delta and makes the event calls whose times it passes.
 * Update picks the clip by the current state's name, cuts the frame into one span for each pass
 * over the clip, and hands the spans to FireEvents. Play restarts the clock and bumps a counter,
 * which is how FireEvents notices that a call played a state and tells Update to stop.
 */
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
    // Counting plays, not comparing names, lets an event that replays the same state also end the
    // old run.
    ++plays_;
}

const AnimationClip* Animator::FindClip(std::string_view state) const {
    for (const AnimationClip& clip : clips)
        if (clip.name == state) return &clip;
    return nullptr;
}

void Animator::Update() {
    const AnimationClip* playing = FindClip(currentState());
    if (!playing || finished_) return;
    const float delta = (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
    // Written as a negation so that a NaN delta is refused along with zero and negative ones.
    if (!(delta > 0)) return;
    // Taken before the first call of the frame, which may change this animator's clips.
    std::optional<AnimationClip> copy;
    float from = time_;
    float to = time_ + delta;
    if (!playing->loop || !(playing->length > 0)) {
        const bool ends = to >= playing->length;
        if (ends) {
            to = std::max(playing->length, from);
            finished_ = true;
        }
        // Set before the events fire, so a Play made by one of them keeps its reset to 0.
        time_ = to;
        FireEvents(playing, copy, from, to, ends);
        return;
    }
    // With length 1, from 0.9 and to 1.2, one pass fires [0.9, 1), then the code after the loop
    // fires [0, 0.2).
    for (int pass = 0; to >= playing->length && pass < MaxPassesPerFrame; ++pass) {
        time_ = 0;
        if (!FireEvents(playing, copy, from, playing->length, false)) return;
        from = 0;
        to -= playing->length;
    }
    // Time left over after the pass limit is dropped.
    to = std::min(to, playing->length);
    time_ = to;
    FireEvents(playing, copy, from, to, false);
}

bool Animator::FireEvents(const AnimationClip*& clip, std::optional<AnimationClip>& copy, float from,
                          float to, bool toIncluded) {
    due_.clear();
    for (std::size_t i = 0; i < clip->events.size(); ++i) {
        const float t = clip->events[i].time;
        if (t >= from && (t < to || (toIncluded && t <= to))) due_.push_back(i);
    }
    if (due_.empty()) return true;
    if (!copy) {
        copy.emplace(*clip);
        clip = &*copy;
    }
    const std::vector<AnimationEvent>& events = clip->events;
    // Stable, so events with equal times run in the order the clip lists them.
    std::stable_sort(due_.begin(), due_.end(),
                     [&](std::size_t a, std::size_t b) { return events[a].time < events[b].time; });
    const std::uint32_t plays = plays_;
    for (const std::size_t i : due_) {
        InvokeBoundCall(events[i].call);
        if (plays_ != plays) return false;
    }
    return true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

bool Animator::GetBool(std::string_view name) const {
    // Uses find because operator[] would insert an entry; an unset name reads as false.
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
