/*
 * Hands each loading screen and effect component type to the registry. A new effect needs both its
 * include and a line here before content files can name it; the full class definition must be
 * visible because RegisterComponent is a template that works on the type itself.
 */
#include "game/effects/EffectsComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/effects/BarLoading.h"
#include "game/effects/ColorChangeButton.h"
#include "game/effects/FadeInOut.h"
#include "game/effects/FakeCountdownTimer.h"
#include "game/effects/FakeLoading.h"
#include "game/effects/FakeWaitingImage.h"
#include "game/effects/ImageAutoMoveWithLimits.h"
#include "game/effects/LoadingScreenEnable.h"
#include "game/effects/PanelEnableDisableHandler.h"

namespace game {

void RegisterEffectsComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<FakeLoading>();
    registry.RegisterComponent<BarLoading>();
    registry.RegisterComponent<LoadingScreenEnable>();
    registry.RegisterComponent<FakeWaitingImage>();
    registry.RegisterComponent<FadeInOut>();
    registry.RegisterComponent<FakeCountdownTimer>();
    registry.RegisterComponent<ColorChangeButton>();
    registry.RegisterComponent<ImageAutoMoveWithLimits>();
    registry.RegisterComponent<PanelEnableDisableHandler>();
}

}  // namespace game
