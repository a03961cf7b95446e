#pragma once

#include "engine/core/Reflection.h"
#include "engine/scene/Asset.h"

namespace engine {

// A sound, known by its name and length.
class AudioClip final : public Asset {
public:
    static constexpr std::string_view Kind = "clip";

    float length = 1;  // seconds; a clip without a description is taken to last one second

    static void Reflect(Reflector<AudioClip>& r) {
        r.Field("name", &AudioClip::name).Field("length", &AudioClip::length);
    }
    std::string_view kind() const override { return Kind; }
};

}  // namespace engine
