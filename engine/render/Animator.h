#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {

// The state of an animation controller: its parameters and the state it is in. There is no
// state machine: a state changes only through Play, and triggers stay set until reset.
class Animator final : public Behaviour {
public:
    std::string defaultState;  // the state it starts in
    float speed = 1;           // playback rate

    static void Reflect(Reflector<Animator>& r);

    void Play(std::string_view state) { currentState_ = std::string(state); }
    // The default state until something is played.
    const std::string& currentState() const { return currentState_.empty() ? defaultState : currentState_; }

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
    std::string currentState_;
    std::set<std::string, std::less<>> triggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
};

}  // namespace engine
