#include "game/gameplay/TravelLabel.h"

#include <cmath>

#include "engine/core/Format.h"

namespace game {

bool TravelLabel::SameTwoDecimals(float a, float b) {
    // Below this the error of scaling a float by 100 in double is far under the margin.
    constexpr double kLargest = 1e7;
    // Both within 0.49 hundredths of the same whole number of hundredths: both round to it,
    // whatever rule decides exact halves.
    constexpr double kMargin = 0.49;
    const double x = a, y = b;
    if (!(x >= 0 && x < kLargest && y >= 0 && y < kLargest) || std::signbit(x) || std::signbit(y))
        return false;
    const double hundredths = std::nearbyint(x * 100);
    return std::fabs(x * 100 - hundredths) < kMargin && std::fabs(y * 100 - hundredths) < kMargin;
}

void TravelLabel::Show(engine::Text& label, float live, float target) {
    if (&label == label_ && label.text == text_ && SameTwoDecimals(live, live_) &&
        SameTwoDecimals(target, target_))
        return;
    // Written into the label's own buffer, which keeps its capacity from frame to frame.
    std::string& text = label.text;
    text.clear();
    engine::Format::AppendFixed(text, live, 2);
    text += " / ";
    engine::Format::AppendFixed(text, target, 2);
    text += "KM";
    label_ = &label;
    live_ = live;
    target_ = target;
    text_ = text;
}

}  // namespace game
