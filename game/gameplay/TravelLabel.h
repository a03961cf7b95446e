#pragma once

#include <string>

#include "engine/ui/Text.h"

namespace game {

// The distance display's text: the live total, " / ", the target, each with two decimals, then
// "KM". The numbers move every frame the car does, their hundredths a few times a second, so the
// text is built again only when it would read differently or another writer has changed it.
class TravelLabel {
public:
    // Leaves `label` reading the text for `live` and `target` (kilometres).
    void Show(engine::Text& label, float live, float target);

    // Whether `a` and `b` read the same with two decimals; false where that is not certain
    // without writing them out (near a rounding boundary, negative, huge or not finite).
    static bool SameTwoDecimals(float a, float b);

private:
    const engine::Text* label_ = nullptr;  // where the text below was written
    float live_ = 0;
    float target_ = 0;
    std::string text_;
};

}  // namespace game
