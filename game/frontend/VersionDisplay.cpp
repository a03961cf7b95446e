/*
 * Finds the label once, then replaces its text with the prefix and version; without a label it
 * does nothing.
 */
#include "game/frontend/VersionDisplay.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace game {

void VersionDisplay::Start() {
    versionText = GetComponent<engine::Text>();
    engine::Text* label = versionText.get();
    if (!label) return;
    label->text = textBeforeVersionCode;
    label->text += engine::Application::version();
}

}  // namespace game
