/*
 * Gates the way to the menu on a stored consent flag, then runs one routine that loads the menu
 * scene while drawing progress. Start enters the routine directly when the flag is already 1;
 * otherwise Accept stores the flag and enters it. Within the routine a single timer decides when
 * the ads appear and when the menu may come in, whereas the load's real progress only affects the
 * drawing.
 */
#include "game/frontend/Privacy_Policy.h"

#include <algorithm>
#include <memory>

#include "engine/core/SetActive.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/effects/LoadingProgress.h"
#include "game/progress/SavedKeys.h"

namespace game {

using engine::SetActive;

namespace {

constexpr double kFirstWait = 0.5;         // seconds of game time before the load starts
// This and the next two times count from the first pass of the display loop, after the first wait,
// so the banners come about 4.5 s into the routine.
constexpr float kBannersAt = 4;            // seconds of display
constexpr float kAppOpenAt = 7;            // seconds of display
constexpr float kDisplayFor = 10;          // seconds of display
constexpr double kHoldAtFull = 1;          // seconds of game time at 100% before the menu
constexpr float kHeldBackProgress = 0.9f;  // what a held-back load reports at most

}  // namespace

void Privacy_Policy::Reflect(engine::Reflector<Privacy_Policy>& r) {
    r.Field("Privacy_Panel", &Privacy_Policy::Privacy_Panel)
        .Field("Loading_Panel", &Privacy_Policy::Loading_Panel)
        .Field("progressCircle", &Privacy_Policy::progressCircle)
        .Field("progressText", &Privacy_Policy::progressText)
        .Field("versionText", &Privacy_Policy::versionText)
        .Field("minimumLoadTime", &Privacy_Policy::minimumLoadTime)
        .Field("smoothSpeed", &Privacy_Policy::smoothSpeed)
        .Operation("Accept", &Privacy_Policy::Accept)
        .Operation("Url_Open", &Privacy_Policy::Url_Open);
}

void Privacy_Policy::Start() {
    engine::Platform& platform = engine::Platform::Current();
    platform.screen.sleepTimeout = engine::Screen::NeverSleep;
    // Any stored value other than 1 leaves both panels as the scene set them and starts no load;
    // the routine then waits for Accept.
    if (SavedKeys::PrivacyAccepted.Read(platform.settings) == 1) {
        SetActive(Privacy_Panel, false);
        SetActive(Loading_Panel, true);
        StartCoroutine(Load_Next_Scene());
    }
    if (engine::Text* label = versionText.get()) {
        label->text = "Version: ";
        label->text += engine::Application::version();
    }
}

void Privacy_Policy::Accept() {
    SetActive(Privacy_Panel, false);
    SetActive(Loading_Panel, true);
    // Not flushed: a run killed before the next flush asks again.
    SavedKeys::PrivacyAccepted.Write(engine::Platform::Current().settings, 1);
    StartCoroutine(Load_Next_Scene());
}

void Privacy_Policy::Url_Open(std::string url_call) {
    engine::Platform::Current().application.OpenURL(url_call);
}

void Privacy_Policy::ShowProgress(float progress) {
    ShowLoadingProgress(progressCircle.get(), progressText.get(), progress);
}

engine::Routine Privacy_Policy::Load_Next_Scene() {
    co_await engine::WaitForSeconds(kFirstWait);

    const std::shared_ptr<engine::AsyncOperation> load = engine::Scenes().LoadSceneAsync(MenuBuildIndex);
    load->allowSceneActivation = false;
    float timer = 0;
    bool bannerShown = false;
    bool appOpenShown = false;

    // A held-back load is never done, so this runs until the display's ten seconds are up and
    // the menu replaces this scene.
    while (!load->isDone) {
        const float dt = engine::Time::deltaTime();
        timer += dt;
        // Rescales the held-back range to a full one: a reported 0.45 becomes 0.5, and 0.9 becomes
        // 1.
        const float loaded = std::clamp(load->progress / kHeldBackProgress, 0.0f, 1.0f);
        // The slower of load and clock wins. With a minimum of 3 s, a load finished after 1.5 s
        // still gives a target of only 0.5.
        const float target = std::min(loaded, timer / minimumLoadTime);
        // Moves a share of the remaining gap each frame: at 0.02 s and speed 3 that is 6%. The
        // clamp matters on long frames, where 0.5 s would give 1.5 and overshoot the target.
        displayedProgress += (target - displayedProgress) * std::clamp(dt * smoothSpeed, 0.0f, 1.0f);
        ShowProgress(displayedProgress);

        if (timer >= kBannersAt && !bannerShown) {
            // Marked before the manager is looked up, so the banners get one attempt; if the
            // manager is absent on this frame, they are not tried again.
            bannerShown = true;
            if (AdmobAdsManager* ads = AdmobAdsManager::Instance.get()) {
                ads->ShowAdaptiveBanner(BannerPosition::Top);
                ads->ShowMediumBanner(BannerPosition::BottomLeft);
            }
        }
        if (timer >= kAppOpenAt && !appOpenShown) {
            appOpenShown = true;
            if (AdmobAdsManager* ads = AdmobAdsManager::Instance.get()) ads->Show_Both_AppOpen();
        }
        if (timer >= kDisplayFor) {
            // Drawn outright because the easing tends to stop just short of its target.
            ShowProgress(1);  // "100%"
            co_await engine::WaitForSeconds(kHoldAtFull);
            // The timer is never reset, so if the load still needs more frames, this block runs
            // again on each pass, with another hold, until the load is done.
            load->allowSceneActivation = true;
        }
        co_await engine::NextFrame();
    }
}

}  // namespace game
