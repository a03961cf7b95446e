#include "game/frontend/VersionDisplay.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace game {

void VersionDisplay::Start() {
    versionText_ = GetComponent<engine::Text>();
    engine::Text* label = versionText_.get();
    if (!label) return;
    label->text = textBeforeVersionCode;
    label->text += engine::Application::version();
}

}  // namespace game
