/*
 * Hands each front-end component type to the registry, one call per type, with nothing but the
 * type to identify it. No state is kept here; the registry passed in holds the result. A component
 * class added to the front end needs its own include and its own line in this function before
 * content can name it.
 */
#include "game/frontend/FrontendComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/frontend/CarPlayerName.h"
#include "game/frontend/CarSelectionManager.h"
#include "game/frontend/CoinsText.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/MobileQualityManager.h"
#include "game/frontend/Privacy_Policy.h"
#include "game/frontend/RewardedButton.h"
#include "game/frontend/RewardedButtonManager.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/SwtichController.h"
#include "game/frontend/VersionDisplay.h"

namespace game {

void RegisterFrontendComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<SoundManager>();
    registry.RegisterComponent<CarSelectionManager>();
    registry.RegisterComponent<CoinsText>();
    registry.RegisterComponent<VersionDisplay>();
    registry.RegisterComponent<MobileQualityManager>();
    registry.RegisterComponent<CarPlayerName>();
    registry.RegisterComponent<SwtichController>();
    registry.RegisterComponent<RewardedButtonManager>();
    registry.RegisterComponent<RewardedButton>();
    registry.RegisterComponent<MainMenuManager>();
    registry.RegisterComponent<Privacy_Policy>();
}

}  // namespace game
