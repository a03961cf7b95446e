/*
 * Each callback copies its own configured flag to the target, if one is set. With the defaults the
 * target follows this component; swapping the two flags makes it show only while the component is
 * disabled.
 */
#include "game/effects/PanelEnableDisableHandler.h"

namespace game {

void PanelEnableDisableHandler::Reflect(engine::Reflector<PanelEnableDisableHandler>& r) {
    r.Field("targetObject", &PanelEnableDisableHandler::targetObject)
        .Field("enableObjectWhenPanelEnable", &PanelEnableDisableHandler::enableObjectWhenPanelEnable)
        .Field("enableObjectWhenPanelDisable", &PanelEnableDisableHandler::enableObjectWhenPanelDisable);
}

void PanelEnableDisableHandler::OnEnable() {
    if (targetObject) targetObject->SetActive(enableObjectWhenPanelEnable);
}

void PanelEnableDisableHandler::OnDisable() {
    if (targetObject) targetObject->SetActive(enableObjectWhenPanelDisable);
}

}  // namespace game
