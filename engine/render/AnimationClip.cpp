/*
 * Converts an animation event to and from JSON by handling "time" itself and leaving the other
 * keys to the bound-call reader and writer.
 */
#include "engine/render/AnimationClip.h"

#include "engine/core/ReflectionJson.h"

namespace engine {

void FieldTraits<AnimationEvent>::Read(void* e, const nlohmann::json& j, ReferenceResolver& resolver) {
    if (!j.is_object() || !j.contains("time"))
        throw ContentError("an event is {\"time\": seconds, \"target\": ..., \"call\": \"Type.Operation\"}");
    // Filled locally, so a throw leaves *e untouched.
    AnimationEvent read;
    try {
        read.time = detail::ReadNumber<float>(j["time"]);
    } catch (const ContentError& error) {
        throw ContentError(std::string("\"time\": ") + error.what());
    }
    if (read.time < 0) throw ContentError("\"time\": an event cannot come before its clip starts");
    // Works on a copy because j is const and "time" is not part of the call.
    nlohmann::json call = j;
    call.erase("time");
    read.call = ReadBoundCall(call, resolver, ArgumentKind::None);
    *static_cast<AnimationEvent*>(e) = std::move(read);
}

void FieldTraits<AnimationEvent>::Write(const void* e, nlohmann::json& out) {
    const auto& event = *static_cast<const AnimationEvent*>(e);
    out = WriteBoundCall(event.call);
    out["time"] = event.time;
}

}  // namespace engine
