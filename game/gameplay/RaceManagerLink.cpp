/*
 * Ties race events to the game manager. Awake settles on one race manager and subscribes three
 * listeners: racers spawned hides the controls overlay, the player's racer becomes the player car,
 * and the end of the countdown shows the overlay again.
 */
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
    // The search runs only in Awake, so a link that finds no race manager here stays idle.
    if (!race) return;
    // The listeners reach the game manager through its single instance, never through this.
    racersSpawned_ = race->onRacersSpawned.Subscribe([] { ShowControlsOverlay(false); });
    playerRacerSpawned_ = race->onPlayerRacerSpawned.Subscribe([](engine::GameObject& racer) {
        // The game manager is looked up when the event fires, so it need not exist yet when the
        // link wakes.
        if (GameManager* manager = GameManager::Instance.get()) manager->playerCar = &racer;
    });
    countdownEnded_ = race->onCountdownEnded.Subscribe([] { ShowControlsOverlay(true); });
}

}  // namespace game
