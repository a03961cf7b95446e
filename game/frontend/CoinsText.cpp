#include "game/frontend/CoinsText.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "game/progress/SavedKeys.h"

namespace game {

void CoinsText::Start() {
    displaytext = GetComponent<engine::Text>();
}

void CoinsText::Update() {
    engine::Text* label = displaytext.get();
    if (!label) return;
    // The label's own text is the reused buffer: a balance fits without a new allocation.
    label->text.clear();
    engine::Format::AppendInt(label->text, SavedKeys::Cash.Read(engine::Platform::Current().settings));
}

}  // namespace game
