/*
 * Plain data for a label, with each public field offered to reflection under its own name; the
 * class holds no layout or drawing logic.
 */
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Reflection.h"

namespace engine {

// A text label.
class Text final : public Behaviour {
public:
    std::string text;
    Color color{0.196f, 0.196f, 0.196f, 1};
    int fontSize = 14;  // points

    static void Reflect(Reflector<Text>& r) {
        r.Field("text", &Text::text).Field("color", &Text::color).Field("fontSize", &Text::fontSize);
    }
};

}  // namespace engine
