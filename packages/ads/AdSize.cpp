#include "packages/ads/AdSize.h"

#include <algorithm>
#include <cmath>

namespace packages::ads {

AdSize AdSize::ResolvedFor(int screenWidth, int screenHeight) const {
    if (!adaptive) return *this;
    AdSize resolved = *this;
    resolved.width = width == FullWidth ? screenWidth : std::min(width, screenWidth);
    // Anchored adaptive banners keep the 320x50 aspect, between 50 and 90 units high, and never
    // take more than a sixth of a landscape screen's height.
    const bool landscape = screenWidth > screenHeight;
    const int cap = landscape ? std::max(50, screenHeight / 6) : 90;
    const int byWidth = static_cast<int>(std::lround(resolved.width * 50.0 / 320.0));
    resolved.height = std::clamp(byWidth, 50, std::min(90, cap));
    return resolved;
}

}  // namespace packages::ads
