/*
 * Writes one progress value to two optional widgets, clearing the label first because
 * AppendPercent adds to its text.
 */
#include "game/effects/LoadingProgress.h"

#include "engine/core/Format.h"

namespace game {

void ShowLoadingProgress(engine::Image* circle, engine::Text* label, float progress) {
    if (circle) circle->SetFillAmount(progress);
    if (label) {
        label->text.clear();
        engine::Format::AppendPercent(label->text, progress);
    }
}

}  // namespace game
