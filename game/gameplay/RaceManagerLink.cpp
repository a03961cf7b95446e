#include "game/gameplay/RaceManagerLink.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "game/gameplay/GameManager.h"
#include "packages/racing/RaceManager.h"

namespace game {

namespace {

void ShowControlsOverlay(bool show) {
    GameManager* manager = GameManager::Instance.get();
    if (!manager || !manager->rccCanvas) return;
    if (auto* canvas = manager->rccCanvas->GetComponent<engine::Canvas>()) canvas->SetEnabled(show);
}

}  // namespace

void RaceManagerLink::Reflect(engine::Reflector<RaceManagerLink>& r) {
    r.Field("raceManager", &RaceManagerLink::raceManager);
}

void RaceManagerLink::Awake() {
    if (!raceManager) raceManager = gameObject().GetComponentInChildren<packages::racing::RaceManager>();
    if (!raceManager) raceManager = engine::FindObjectOfType<packages::racing::RaceManager>();
    packages::racing::RaceManager* race = raceManager.get();
    if (!race) return;
    subscribed_ = race;
    racersSpawned_ = race->onRacersSpawned.AddListener([] { ShowControlsOverlay(false); });
    playerRacerSpawned_ = race->onPlayerRacerSpawned.AddListener([](engine::GameObject& racer) {
        if (GameManager* manager = GameManager::Instance.get()) manager->playerCar = &racer;
    });
    countdownEnded_ = race->onCountdownEnded.AddListener([] { ShowControlsOverlay(true); });
}

void RaceManagerLink::OnDestroy() {
    Unsubscribe();
}

void RaceManagerLink::Unsubscribe() {
    packages::racing::RaceManager* race = subscribed_.get();
    if (!race) return;
    race->onRacersSpawned.RemoveListener(racersSpawned_);
    race->onPlayerRacerSpawned.RemoveListener(playerRacerSpawned_);
    race->onCountdownEnded.RemoveListener(countdownEnded_);
    subscribed_.Reset();
}

}  // namespace game
