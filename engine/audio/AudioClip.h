#pragma once

#include "engine/core/Reflection.h"
#include "engine/scene/Asset.h"

#include <string>

namespace engine {

// A sound, known by its name and length; `file` names its samples for a front end that plays them.
class AudioClip final : public Asset {
public:
    static constexpr std::string_view Kind = "clip";

    float length = 1;  // seconds; a clip without a description is taken to last one second
    std::string file;  // a WAV beside the other clips; empty: the clip is silent

    static void Reflect(Reflector<AudioClip>& r) {
        r.Field("name", &AudioClip::name).Field("length", &AudioClip::length).Field("file", &AudioClip::file);
    }
    std::string_view kind() const override { return Kind; }
};

}  // namespace engine
