#pragma once

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// Shows a loading screen's progress (0 to 1) as the fill of its circle and as a percentage on its
// label; a screen may leave out either.
void ShowLoadingProgress(engine::Image* circle, engine::Text* label, float progress);

}  // namespace game
