#pragma once

#include "packages/ads/BannerPosition.h"

namespace game {

// Where a banner sits on the screen (Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight,
// 0 to 5): the mobile ads SDK's own positions, passed to it unchanged.
using BannerPosition = packages::ads::BannerPosition;

}  // namespace game
