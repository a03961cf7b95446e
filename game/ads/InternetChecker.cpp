/*
 * Polls the network from a coroutine and sets the panel to match the result. Awake keeps the first
 * checker across scenes, Start launches the endless loop, and CheckConnection can also be called
 * from content for an immediate test.
 */
#include "game/ads/InternetChecker.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"

namespace game {

void InternetChecker::Reflect(engine::Reflector<InternetChecker>& r) {
    r.Field("noInternetPanel", &InternetChecker::noInternetPanel)
        .Field("checkInterval", &InternetChecker::checkInterval)
        .Operation("CheckConnection", &InternetChecker::CheckConnection);
}

void InternetChecker::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void InternetChecker::Start() {
    engine::Platform::Current().screen.sleepTimeout = engine::Screen::NeverSleep;
    StartCoroutine(CheckRoutine());
}

engine::Routine InternetChecker::CheckRoutine() {
    for (;;) {
        // The wait comes first, so the panel keeps its scene state for the first interval. The
        // interval is read again on each round, so a change applies from the next wait.
        co_await engine::WaitForSeconds(checkInterval);
        CheckConnection();
    }
}

void InternetChecker::CheckConnection() {
    const bool reachable = engine::Platform::Current().network.internetReachability() !=
                           engine::NetworkReachability::NotReachable;
    if (noInternetPanel) noInternetPanel->SetActive(!reachable);
}

}  // namespace game
