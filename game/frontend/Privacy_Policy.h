#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// The first scene: the privacy consent the player accepts once ("PrivacyAccepted"), then a
// loading display while the menu loads in the background, bringing up the first banners and
// app-open ad through the ad manager on the way. The menu comes in after at least 11.5 s of
// game time: 0.5 s, ten seconds of display, a one-second hold.
class Privacy_Policy : public engine::Behaviour {
public:
    static constexpr int MenuBuildIndex = 1;

    engine::Ref<engine::GameObject> Privacy_Panel;
    engine::Ref<engine::GameObject> Loading_Panel;
    engine::Ref<engine::Image> progressCircle;  // fill 0 to 1
    engine::Ref<engine::Text> progressText;     // percent
    engine::Ref<engine::Text> versionText;
    float minimumLoadTime = 3;  // seconds: the display runs no faster than elapsed time / this
    float smoothSpeed = 3;      // per second: how fast the display follows its target

    static void Reflect(engine::Reflector<Privacy_Policy>& r);

    void Start() override;

    void Accept();
    void Url_Open(std::string url_call);
    engine::Routine Load_Next_Scene();

    float shownProgress() const { return displayedProgress; }

private:
    float displayedProgress = 0;  // 0 to 1: what the display shows, easing towards its target

    void ShowProgress(float progress);
};

}  // namespace game
