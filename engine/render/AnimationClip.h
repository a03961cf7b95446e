#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/scene/Controls.h"

namespace engine {

// A call that an animation makes at a moment of its clip, written in content as a bound call
// with its time: {"time": 0.5, "target": "#panel", "call": "FadeInOut.FadeCanvas", "arg": [1, 0.5]}.
struct AnimationEvent {
    float time = 0;  // seconds from the start of the clip
    BoundCall call;
};

template <>
struct FieldTraits<AnimationEvent> {
    static constexpr bool holdsRefs = true;
    static void Remap(AnimationEvent& e, const RemapTable& table) { RemapBoundCall(e.call, table); }
    static void Visit(const AnimationEvent& e, const RefVisitor& visitor) { VisitBoundCall(e.call, visitor); }
    static void Read(void* e, const nlohmann::json& j, ReferenceResolver& resolver);
    static void Write(const void* e, nlohmann::json& out);
    static ValueType Shape() { return {.kind = ValueKind::Custom, .read = &Read, .write = &Write}; }
};

// One state's clip: how long it runs, whether it starts over, and the calls it makes on the way.
struct AnimationClip {
    std::string name;  // the state that plays it
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimationEvent> events;

    static void Reflect(Reflector<AnimationClip>& r) {
        r.Field("name", &AnimationClip::name)
            .Field("length", &AnimationClip::length)
            .Field("loop", &AnimationClip::loop)
            .Field("events", &AnimationClip::events);
    }
};

}  // namespace engine
