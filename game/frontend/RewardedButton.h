#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

class RewardedButtonManager;

// One step of the reward ladder: draws the step's state and claims it through a rewarded video.
class RewardedButton : public engine::Behaviour {
public:
    engine::Ref<engine::Button> myButton;
    engine::Ref<engine::Image> tickImage;     // shown when claimed
    engine::Ref<engine::Image> lockImage;     // shown when not claimed
    engine::Ref<engine::Image> selectorRing;  // shown when current
    engine::Ref<engine::Image> buttonImage;   // background
    engine::Ref<engine::Sprite> unlockedSprite;
    engine::Ref<engine::Sprite> currentSprite;
    engine::Ref<engine::Sprite> lockedSprite;
    engine::Ref<engine::GameObject> currentHighlightObject;  // optional; shown when current
    int buttonIndex = 0;                                     // set by Init

    static void Reflect(engine::Reflector<RewardedButton>& r);

    void Init(int index, RewardedButtonManager* mgr);
    void UpdateButtonVisual();
    void OnClick();

private:
    engine::Ref<RewardedButtonManager> manager;
};

}  // namespace game
