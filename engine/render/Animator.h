#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/render/AnimationClip.h"

namespace engine {

// The state of an animation controller: its parameters, the state it is in and how far into that
// state's clip it is. There is no state machine: a state changes only through Play, and triggers
// stay set until reset. A state with a clip of the same name runs through it each frame and makes
// the clip's event calls as it passes their times; a looping clip starts over at its end, another
// stops there.
class Animator final : public Behaviour {
public:
    std::string defaultState;  // the state it starts in
    float speed = 1;           // playback rate
    std::vector<AnimationClip> clips;
    bool unscaledTime = false;  // run on real time, through pauses and slow motion

    static void Reflect(Reflector<Animator>& r);

    // Starts the state's clip from its beginning.
    void Play(std::string_view state);
    // The default state until something is played.
    const std::string& currentState() const { return currentState_.empty() ? defaultState : currentState_; }
    // Seconds into the current state's clip.
    float time() const { return time_; }

    void Update() override;

    void SetTrigger(std::string_view name) { triggers_.emplace(name); }
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const { return triggers_.find(name) != triggers_.end(); }

    void SetBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value) { ints_[std::string(name)] = value; }
    int GetInteger(std::string_view name) const;

private:
    const AnimationClip* FindClip(std::string_view state) const;
    // Makes the calls of the events in [from, to), or [from, to] at the end of a clip that stops.
    // Before the first call it points `clip` at `copy`, a copy of it made then, so that the rest of
    // the frame runs through the clip as it was. False when a call played another state, which
    // ends this frame's run through the old clip.
    bool FireEvents(const AnimationClip*& clip, std::optional<AnimationClip>& copy, float from, float to,
                    bool toIncluded);

    std::string currentState_;
    float time_ = 0;
    bool finished_ = false;         // a clip that does not loop has reached its end
    std::uint32_t plays_ = 0;       // moves on with every Play
    std::vector<std::size_t> due_;  // the events of one FireEvents, kept to reuse their storage
    std::set<std::string, std::less<>> triggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
};

}  // namespace engine
