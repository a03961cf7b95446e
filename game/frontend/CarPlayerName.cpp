/*
 * Copies the saved badge and player name from the settings store to the scene. The two parts are
 * independent: a missing badge object or image does not stop the name from being shown.
 */
#include "game/frontend/CarPlayerName.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "game/progress/SavedKeys.h"

namespace game {

void CarPlayerName::OnEnable() {
    const engine::SettingsStore& store = engine::Platform::Current().settings;
    if (engine::GameObject* badge = engine::GameObject::Find(BadgeObjectName)) {
        const int index = SavedKeys::PlayerPic.Read(store);
        // A badge index outside the pictures leaves the picture as it is.
        engine::Image* image = badge->GetComponent<engine::Image>();
        // The sign is checked before the cast to size_t, which would turn -1 into a huge position.
        if (image && index >= 0 && index < static_cast<int>(bagesimages.size()))
            image->sprite = bagesimages[static_cast<std::size_t>(index)];
    }
    if (engine::Text* name = Player_name.get()) name->text = SavedKeys::PlayerName.Read(store);
}

}  // namespace game
