/*
 * Builds the test city in code and gives tests handles to its parts. The constructor registers the
 * gameplay components and makes the car and level templates once; Load then registers and loads
 * scene 2, whose builder makes the ground, managers, panels, cameras, character and missions anew
 * on each load and points the members at them. References taken from the accessors before a reload
 * therefore must not be used after it. The movement helpers place rigid bodies directly, and some
 * of them also run frames so that physics and the managers react.
 */
#include "tests/game/gameplay/CityFixture.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/ui/Canvas.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/LevelCompleteTrigger.h"
#include "game/gameplay/MissionCheckpoint.h"
#include "packages/character/CharacterCamera.h"
#include "packages/character/ThirdPersonCharacter.h"
#include "packages/traffic/TrafficSystem.h"
#include "packages/uianim/PanelAnimation.h"
#include "packages/vehicle/CarBuilder.h"
#include "packages/vehicle/CarCamera.h"
#include "packages/vehicle/VehicleControlsOverlay.h"

namespace citytest {

using engine::GameObject;
using engine::Vector3;
using game::MissionType;

namespace {

GameObject& Child(const std::string& name, GameObject& parent, Vector3 localPosition = {}) {
    GameObject& o = GameObject::Create(name, &parent);
    o.transform().SetLocalPosition(localPosition);
    return o;
}

// A trigger box centred on the child. At a height of 1 it spans y from -1 to 3, so a car standing
// on the ground is inside it, and it reaches 3 m to each side along x and z.
GameObject& Volume(const std::string& name, const std::string& tag, GameObject& parent,
                   Vector3 localPosition) {
    GameObject& o = Child(name, parent, localPosition);
    o.tag = tag;
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetTrigger(true);
    box.SetSize({6, 4, 6});
    return o;
}

GameObject& Panel(const std::string& name, bool animated = false) {
    GameObject& o = GameObject::Create(name);
    if (animated) o.AddComponent<packages::uianim::PanelAnimation>();
    o.SetActive(false);
    return o;
}

engine::Text& Label(const std::string& name, GameObject& parent) {
    return Child(name, parent).AddComponent<engine::Text>();
}

engine::Image& Picture(const std::string& name, GameObject& parent) {
    return Child(name, parent).AddComponent<engine::Image>();
}

// The order of `levels` is the order of the mission's level list, and the same template may appear
// more than once.
game::Mission Record(MissionType type, const std::vector<GameObject*>& levels) {
    game::Mission m;
    m.missionType = type;
    m.missionName = std::string(game::MissionTypeName(type));
    for (GameObject* level : levels) m.levels.push_back({level});
    return m;
}

game::MissionData Offer(MissionType type, std::string title, int reward) {
    game::MissionData d;
    d.missionType = type;
    d.missionTitle = std::move(title);
    d.missionReward = reward;
    return d;
}

}  // namespace

// The templates are made here, before a load can ask for them. Both scene builders capture `this`,
// so the object must not be moved, and must not be gone when a scene loads.
City::City(testing_support::TestWorld& world, CityOptions options) : world_(world), options_(options) {
    game::RegisterGameplayComponents(engine::Components());
    BuildTemplates();
    world_.engine().scenes().Register(1, "MainMenu", [this](engine::Scene&) { ++menuBuilds_; });
}

void City::Load() {
    world_.LoadScene(
        2, [this](engine::Scene&) { BuildCity(); }, "City");
    world_.Frame();
}

// Runs once per City, not once per load: the template lists are filled only here, and a reload
// reads the same pointers again.
void City::BuildTemplates() {
    engine::TemplateLibrary& templates = world_.engine().templates();
    for (int i = 0; i < options_.carTemplates; ++i) {
        GameObject& car = templates.Create("Car" + std::to_string(i));
        // The character carries the same tag, so the tag alone does not tell the car from the
        // player on foot.
        car.tag = "Player";
        packages::vehicle::AddCarComponents(car);
        auto& monitor = car.AddComponent<game::PlayerCarManager>();
        monitor.enterPosition = &Child("EnterPosition", car, {-1.5f, 0.2f, 0.5f}).transform();
        carTemplates_.push_back(&car);
    }
    levelTemplates_.push_back(&BuildLevelTemplate("LevelA"));
    levelTemplates_.push_back(&BuildLevelTemplate("LevelB"));
}

GameObject& City::BuildLevelTemplate(const std::string& name) {
    GameObject& level = world_.engine().templates().Create(name);
    level.transform().SetLocalPosition(kLevelOrigin);
    // A quarter turn about y lays the level's own z axis along world x. Code that needs the place
    // of a volume should therefore read its world position and not add the local offset to
    // kLevelOrigin.
    level.transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
    auto& handler = level.AddComponent<game::LevelHandler>();
    handler.startingPosition = &Child("Start", level, {0, 0.6f, -10}).transform();
    GameObject& particles = Child("Celebration", level);
    particles.SetActive(false);
    handler.levelCompleteParticles = &particles;
    for (const char* id : {"A", "B", "C"}) {
        // A, B and C give 20, 40 and 60. The volumes are 6 m deep, which leaves 14 m of free road
        // between neighbours, and the finish at 90 lies beyond the last one.
        const float along = 20.0f * static_cast<float>(1 + (id[0] - 'A'));
        handler.checkPoints.emplace_back(
            &Volume(std::string("Checkpoint") + id, "CheckPoint", level, {0, 1, along}));
    }
    Volume("Finish", "LevelComplete", level, {0, 1, 90});
    // The failure volume and the completion trigger sit 30 m to either side of the line of
    // checkpoints, so a drive along that line touches neither.
    Volume("Failure", "LevelFailed", level, {30, 1, 0});
    Volume("CompletionTrigger", "Untagged", level, {-30, 1, 0}).AddComponent<game::LevelCompleteTrigger>();
    return level;
}

void City::BuildCity() {
    ++cityBuilds_;
    auto& ground = GameObject::Create("Ground").AddComponent<engine::BoxCollider>();
    ground.SetSize({1000, 1, 1000});
    // The box is 1 m thick, so a centre at -0.5 puts its top at y = 0, the level that the spawn
    // and volume heights are measured from.
    ground.SetCenter({0, -0.5f, 0});

    GameObject& managers = GameObject::Create("GameManager");
    game_ = &managers.AddComponent<game::GameManager>();
    game::GameManager& gm = *game_;

    gm.fadeInOutPanel = &Panel("FadeInOut");
    gm.pausePanel = &Panel("PausePanel", true);
    gm.levelCompletePanel = &Panel("LevelCompletePanel", true);
    gm.levelFailedPanel = &Panel("LevelFailedPanel", true);
    gm.loadingPanel = &Panel("LoadingPanel");
    GameObject& missionPanel = Panel("MissionPanel", true);
    gm.missionPanel = &missionPanel;
    gm.missionTitle = &Label("Title", missionPanel);
    gm.missionIcon = &Picture("Icon", missionPanel);
    gm.missionReward = &Label("Reward", missionPanel);
    GameObject& offerPanel = Panel("AutoMissionPanel", true);
    gm.autoMissionPanel = &offerPanel;
    gm.autoMissionTitle = &Label("Title", offerPanel);
    gm.autoMissionIcon = &Picture("Icon", offerPanel);
    gm.autoMissionReward = &Label("Reward", offerPanel);
    gm.carEnterExitBtn = &GameObject::Create("CarEnterExitButton");
    flash_ = &GameObject::Create("Flash").AddComponent<engine::Image>();
    flash_->color = {1, 1, 1, 0};
    gm.flashImage = flash_;

    // The offers and the runner's records differ on purpose of coverage: PoliceChase is offered
    // without a record below, Racing has a record without an offer, and Parkour is offered twice
    // with different rewards.
    gm.missions = {
        Offer(MissionType::Parkour, "Rooftops", 100), Offer(MissionType::MegaRamp, "Big Jump", 250),
        Offer(MissionType::CheckPointHunt, "Hunt", 300), Offer(MissionType::PoliceChase, "Chase", 400),
        Offer(MissionType::Parkour, "Rooftops Again", 500)};

    GameObject& rccCanvas = GameObject::Create("RCCCanvas");
    rccCanvas.AddComponent<engine::Canvas>();
    rccCanvas.AddComponent<packages::vehicle::VehicleControlsOverlay>();
    gm.rccCanvas = &rccCanvas;
    GameObject& drivingCamera = GameObject::Create("DrivingCamera");
    rccCamera_ = &drivingCamera.AddComponent<engine::Camera>();
    gm.rccCamera = rccCamera_;
    gm.rccCameraScript = &drivingCamera.AddComponent<packages::vehicle::CarCamera>();

    for (GameObject* t : carTemplates_) gm.carPrefabs.emplace_back(t);
    gm.carSpawnPoint = &GameObject::Create("CarSpawnPoint").transform();
    gm.carSpawnPoint->SetPosition(kSpawn);

    character_ = &GameObject::Create("TPSPlayer");
    character_->tag = "Player";
    character_->transform().SetPosition({-4, 0.05f, 0});
    character_->AddComponent<engine::Rigidbody>().mass = 70;
    auto& capsule = character_->AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.8f);
    // Half of the 1.8 m height puts the capsule's bottom at the object's origin, so at y = 0.05
    // the character starts 5 cm above the ground.
    capsule.SetCenter({0, 0.9f, 0});
    auto& walker = character_->AddComponent<packages::character::ThirdPersonCharacter>();
    gm.tpsPlayer = character_;
    GameObject& tpsCanvas = GameObject::Create("TPSCanvas");
    tpsCanvas.AddComponent<engine::Canvas>();
    gm.tpsCanvas = &tpsCanvas;
    GameObject& footCamera = GameObject::Create("TPSCamera");
    tpsCamera_ = &footCamera.AddComponent<engine::Camera>();
    auto& follow = footCamera.AddComponent<packages::character::CharacterCamera>();
    // The camera follows the character and the character refers to the camera, so the second link
    // can only be made once both exist.
    follow.target = &character_->transform();
    walker.characterCamera = &follow;
    gm.tpsCamera = tpsCamera_;

    // Cleared on each load, or rewards() could return an object of the previous scene. Without
    // rewards the label and bar pointers stay null, and their accessors dereference them.
    rewards_ = nullptr;
    if (options_.withRewards) {
        GameObject& bar = GameObject::Create("DistanceBar");
        gm.distanceBar = &bar;
        rewards_ = &bar.AddComponent<game::RewardHandlerOnDistance>();
        travelLabel_ = &Label("Travel", bar);
        travelBar_ = &Picture("TravelBar", bar);
        travelBar_->type = engine::ImageType::Filled;
        travelBar_->SetFillAmount(0);
        rewards_->showTravel = travelLabel_;
        rewards_->travelBar = travelBar_;
        rewards_->targetDistance = {1, 5, 10};
        rewards_->target_running = options_.rewardsTargetRunning;
    }

    trafficSystem_ = nullptr;
    if (options_.withTraffic) {
        trafficSystem_ = &GameObject::Create("Traffic");
        trafficSystem_->AddComponent<packages::traffic::TrafficSystem>();
    }

    GameObject& runnerObject = GameObject::Create("MissionManager");
    runner_ = &runnerObject.AddComponent<game::MissionManager>();
    // The object is switched off but still filled in below, so runner() stays usable for
    // inspection.
    if (!options_.withRunner) runnerObject.SetActive(false);
    GameObject& marker = GameObject::Create("CheckpointMarker");
    marker.SetActive(false);
    runner_->checkpointPrefeb = &marker;
    GameObject& startPoints = GameObject::Create("MissionStartPoints");
    runner_->allMissionsCheckPoints = &startPoints;
    startPoint_ = &Volume("MegaRampStart", "Untagged", startPoints, kStartPoint);
    startPoint_->AddComponent<game::MissionCheckpoint>().missionType = MissionType::MegaRamp;

    raceSetup_ = &GameObject::Create("RaceSetup");
    raceSetup_->SetActive(false);

    std::vector<GameObject*> parkour;
    // Five levels come out as A, B, A, B, A.
    for (int i = 0; i < options_.parkourLevels; ++i) parkour.push_back(levelTemplates_[i % 2]);
    // MegaRamp lists B before A, so its first level differs from that of Parkour. Racing names an
    // object of the scene itself and not a template.
    runner_->allMissions = {Record(MissionType::Parkour, parkour),
                            Record(MissionType::MegaRamp, {levelTemplates_[1], levelTemplates_[0]}),
                            Record(MissionType::Racing, {raceSetup_}),
                            Record(MissionType::CheckPointHunt, {levelTemplates_[0]})};
    // Comes last so that a test can override whatever was set above; it runs again on each reload.
    if (options_.configureGame) options_.configureGame(gm);
}

// Throws when no car was spawned, so a test fails with a message and not on a null pointer.
// carBody, carController and monitor all go through here, and all need a living game manager.
GameObject& City::car() const {
    if (!game_->playerCar) throw std::logic_error("no car was spawned");
    return *game_->playerCar;
}

engine::Rigidbody& City::carBody() const {
    return *car().GetComponent<engine::Rigidbody>();
}

packages::vehicle::VehicleController& City::carController() const {
    return *car().GetComponent<packages::vehicle::VehicleController>();
}

game::PlayerCarManager& City::monitor() const {
    return *car().GetComponent<game::PlayerCarManager>();
}

// Valid only while a level is in play. LevelPart relies on it too, so both throw between missions.
game::LevelHandler& City::level() const {
    if (!runner_->currentLevelInstance) throw std::logic_error("no level is in play");
    return *runner_->currentLevelInstance->GetComponent<game::LevelHandler>();
}

GameObject& City::LevelPart(const std::string& name) const {
    engine::Transform* part = level().transform().Find(name);
    if (!part) throw std::logic_error("the level has no " + name);
    return part->gameObject();
}

// Clears the speed first, or the car would keep moving from its new place. It runs no frame, so
// the caller must run one before the game can react.
void City::MoveCarTo(Vector3 position) {
    engine::Rigidbody& body = carBody();
    body.SetVelocity({});
    body.SetAngularVelocity({});
    body.SetPosition(position);
}

void City::DriveInto(const GameObject& volume) {
    MoveCarTo(volume.transform().position());
    world_.Frames(2);
}

void City::DriveAway() {
    MoveCarTo(kEmptySpot);
    world_.Frames(2);
}

// Like MoveCarTo for the character, but it leaves the spin alone and runs three frames itself.
void City::WalkTo(Vector3 position) {
    auto* body = character_->GetComponent<engine::Rigidbody>();
    body->SetVelocity({});
    body->SetPosition(position);
    world_.Frames(3);
}

}  // namespace citytest
