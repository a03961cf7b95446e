/*
 * Draws one step from its manager's answers and passes a press on to the ad manager. The button
 * stores no claim state: UpdateButtonVisual asks the manager afresh, and a reward goes to
 * CompleteReward, which refreshes the buttons in turn. Init has to come first, as it supplies the
 * index, the manager and the click listener.
 */
#include "game/frontend/RewardedButton.h"

#include "engine/core/SetActive.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/CallWhileAlive.h"
#include "game/frontend/RewardedButtonManager.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.get()) i->gameObject().SetActive(shown);
}

}  // namespace

void RewardedButton::Reflect(engine::Reflector<RewardedButton>& r) {
    r.Field("myButton", &RewardedButton::myButton)
        .Field("tickImage", &RewardedButton::tickImage)
        .Field("lockImage", &RewardedButton::lockImage)
        .Field("selectorRing", &RewardedButton::selectorRing)
        .Field("buttonImage", &RewardedButton::buttonImage)
        .Field("unlockedSprite", &RewardedButton::unlockedSprite)
        .Field("currentSprite", &RewardedButton::currentSprite)
        .Field("lockedSprite", &RewardedButton::lockedSprite)
        .Field("currentHighlightObject", &RewardedButton::currentHighlightObject)
        .Field("buttonIndex", &RewardedButton::buttonIndex)
        .Operation("UpdateButtonVisual", &RewardedButton::UpdateButtonVisual)
        .Operation("OnClick", &RewardedButton::OnClick);
}

// Meant to run once per button: each call adds another listener, so a second one would make a
// single press ask for two videos.
void RewardedButton::Init(int index, RewardedButtonManager* mgr) {
    buttonIndex = index;
    manager = mgr;
    if (engine::Button* button = myButton.get())
        button->onClick.AddListener(CallWhileAlive(this, &RewardedButton::OnClick));
}

void RewardedButton::UpdateButtonVisual() {
    const RewardedButtonManager* mgr = manager.get();
    if (!mgr) return;
    const bool completed = mgr->IsCompleted(buttonIndex);
    // Never true together with completed, since the manager counts only an unclaimed step as
    // current. With steps 0 and 1 claimed, step 2 is current and the only one that can be pressed,
    // though it still shows its lock; step 3 is locked.
    const bool current = mgr->IsCurrentReward(buttonIndex);
    if (engine::Button* button = myButton.get()) button->interactable = current;
    Show(tickImage, completed);
    Show(lockImage, !completed);
    Show(selectorRing, current);
    engine::SetActive(currentHighlightObject, current);
    if (engine::Image* background = buttonImage.get())
        background->sprite = completed ? unlockedSprite : current ? currentSprite : lockedSprite;
}

// The callback holds its own copies of the manager reference and index, so it does not touch this
// button when the reward arrives. The manager is looked up again at that moment, and if it is gone
// the step stays unclaimed.
void RewardedButton::OnClick() {
    AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    if (!ads) return;
    // Only the reward claims: a video that is not ready, closed early or failed changes nothing.
    ads->ShowRewardedVideo([mgr = manager, index = buttonIndex] {
        if (RewardedButtonManager* m = mgr.get()) m->CompleteReward(index);
    });
}

}  // namespace game
