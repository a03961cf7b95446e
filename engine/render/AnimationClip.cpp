#include "engine/render/AnimationClip.h"

namespace engine {

void FieldTraits<AnimationEvent>::Read(AnimationEvent& e, const nlohmann::json& j,
                                       ReferenceResolver& resolver) {
    if (!j.is_object() || !j.contains("time"))
        throw ContentError("an event is {\"time\": seconds, \"target\": ..., \"call\": \"Type.Operation\"}");
    AnimationEvent read;
    try {
        read.time = detail::ReadNumber<float>(j["time"]);
    } catch (const ContentError& error) {
        throw ContentError(std::string("\"time\": ") + error.what());
    }
    if (read.time < 0) throw ContentError("\"time\": an event cannot come before its clip starts");
    nlohmann::json call = j;
    call.erase("time");
    read.call = ReadBoundCall(call, resolver, ArgumentKind::None);
    e = std::move(read);
}

nlohmann::json FieldTraits<AnimationEvent>::Write(const AnimationEvent& e) {
    nlohmann::json out = WriteBoundCall(e.call);
    out["time"] = e.time;
    return out;
}

}  // namespace engine
