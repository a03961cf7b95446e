#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/ContentCheck.h"
#include "app/GameComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ParsedContent.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"
#include "game/frontend/CarSelectionManager.h"
#include "game/frontend/RewardedButton.h"
#include "game/frontend/RewardedButtonManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/MissionCheckpoint.h"
#include "game/gameplay/MissionManager.h"
#include "game/vehicle/HandleTyreGrip.h"
#include "packages/ads/AdNetworkEvent.h"
#include "packages/racing/RaceManager.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/app/ShippedPlay.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace {

using game::MissionType;

template <typename T>
T* FirstInScene() {
    T* found = nullptr;
    engine::ForEachGameObject(
        [&](engine::GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        },
        true);
    return found;
}

bool Exists(std::string_view name) {
    bool found = false;
    engine::ForEachGameObject(
        [&](engine::GameObject& o) {
            found = o.name == name;
            return !found;
        },
        true);
    return found;
}

// The shipped content on a test world, with the scene `index` built and started.
class ShippedContent : public ::testing::Test {
protected:
    void Load(int index) {
        citydrive_app::RegisterGameComponents();
        engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/content").LoadManifest("manifest.json");
        world_.engine().scenes().LoadScene(index);
        world_.Frames(3);
        ASSERT_EQ(world_.engine().scenes().activeBuildIndex(), index);
    }

    engine::LogCapture log_;
    testing_support::TestWorld world_;
};

TEST_F(ShippedContent, TheGarageSellsSixCarsOfWhichTwoAreFree) {
    Load(1);
    const auto* garage = FirstInScene<game::CarSelectionManager>();
    ASSERT_NE(garage, nullptr);
    ASSERT_GE(garage->carStatsList.size(), 6u);
    EXPECT_EQ(garage->cars.size(), garage->carStatsList.size());
    int free = 0;
    std::set<std::string> names;
    for (const game::CarStats& car : garage->carStatsList) {
        SCOPED_TRACE(car.carName);
        names.insert(car.carName);
        EXPECT_GT(car.speed + car.acceleration + car.handling, 0);
        if (car.unlockedByDefault) {
            ++free;
        } else {
            EXPECT_GT(car.coinPrice, 0);
        }
    }
    EXPECT_EQ(free, 2);
    EXPECT_EQ(names.size(), garage->carStatsList.size());

    const auto* ladder = FirstInScene<game::RewardedButtonManager>();
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->rewardButtons.size(), 7u);
    EXPECT_EQ(ladder->rewardAmounts.size(), 7u);
    for (std::size_t step = 0; step < ladder->rewardButtons.size(); ++step)
        EXPECT_TRUE(ladder->rewardButtons[step]) << step;
    // A button on the levels panel for each kind the menu can request.
    for (const char* button : {"MegaRampButton", "PoliceChaseButton", "RacingButton", "CheckPointHuntButton"})
        EXPECT_TRUE(Exists(button)) << button;
    EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

// The garage's bars rank the cars as they drive: speed by top speed, acceleration by engine force
// per kilogram, handling by tyre grip; and the car a fresh install drives (4) is a free one.
TEST_F(ShippedContent, TheGarageRanksTheCarsAsTheyDrive) {
    Load(1);
    const auto* garage = FirstInScene<game::CarSelectionManager>();
    ASSERT_NE(garage, nullptr);
    ASSERT_GT(garage->carStatsList.size(), 4u);
    EXPECT_TRUE(garage->carStatsList[4].unlockedByDefault);
    struct Driving {
        float topSpeed, pull, grip;
    };
    std::vector<Driving> driving;
    for (std::size_t i = 0; i < garage->carStatsList.size(); ++i) {
        const engine::GameObject* car = world_.engine().templates().Find("PlayerCar" + std::to_string(i));
        ASSERT_NE(car, nullptr) << i;
        const auto* controller = car->GetComponent<packages::vehicle::VehicleController>();
        const auto* body = car->GetComponent<engine::Rigidbody>();
        const auto* grip = car->GetComponent<game::HandleTyreGrip>();
        ASSERT_TRUE(controller && body && grip) << i;
        driving.push_back({controller->maxSpeed, controller->maxEngineForce / body->mass, grip->tireGrip});
    }
    const auto sameOrder = [](float a, float b, float x, float y) {
        return (a < b) == (x < y) && (a == b) == (x == y);
    };
    for (std::size_t i = 0; i < driving.size(); ++i) {
        for (std::size_t j = 0; j < driving.size(); ++j) {
            const game::CarStats& a = garage->carStatsList[i];
            const game::CarStats& b = garage->carStatsList[j];
            SCOPED_TRACE(a.carName + " against " + b.carName);
            EXPECT_TRUE(sameOrder(a.speed, b.speed, driving[i].topSpeed, driving[j].topSpeed));
            EXPECT_TRUE(sameOrder(a.acceleration, b.acceleration, driving[i].pull, driving[j].pull));
            EXPECT_TRUE(sameOrder(a.handling, b.handling, driving[i].grip, driving[j].grip));
        }
    }
}

// The shipped content played from the splash with the simulated ad services.
class ShippedContentPlayed : public app_tests::ShippedPlay {};

// The menu's loading display covers the levels panel: a mission button pressed again while the
// city loads does nothing but say so: the city loads once, and no second interstitial is asked for.
TEST_F(ShippedContentPlayed, AMissionButtonUnderTheLoadingDisplayCannotBePressed) {
    using packages::ads::AdFormat;
    using Kind = packages::ads::AdNetworkEvent::Kind;
    LaunchToMenu();
    Press("PlayButton");
    Press("MissionsButton");
    Press("MegaRampButton");
    // The player closes the press's interstitial; the manager asks for the next one meanwhile.
    RunUntil([&] { return world_.network().IsShowingFullScreenAd(); }, 1);
    if (world_.network().IsShowingFullScreenAd()) world_.network().CloseNow();
    world_.RunFor(2);
    ASSERT_TRUE(Shown("MenuLoadingPanel")) << "the loading display is up";
    ASSERT_TRUE(Shown("MegaRampButton")) << "the levels panel stays under it";
    const std::uint64_t loadsBefore = world_.engine().scenes().loadCount();
    const int asksBefore = world_.CountOf(Kind::ShowAsked, AdFormat::Interstitial);
    const int requestsBefore = world_.CountOf(Kind::LoadRequested, AdFormat::Interstitial);
    const std::size_t errorsBefore = world_.log().errors().size();

    EXPECT_FALSE(engine::PressButton("MegaRampButton"));
    ASSERT_EQ(world_.log().errors().size(), errorsBefore + 1);
    EXPECT_EQ(world_.log().errors().back(),
              "PressButton: \"MegaRampButton\" is covered by \"MenuLoadingPanel\"");
    world_.RunFor(1);
    EXPECT_EQ(world_.CountOf(Kind::ShowAsked, AdFormat::Interstitial), asksBefore);
    EXPECT_EQ(world_.CountOf(Kind::LoadRequested, AdFormat::Interstitial), requestsBefore);

    ASSERT_TRUE(RunUntilScene(2, 10));
    world_.RunFor(12);  // long enough for a second load to have come in too
    EXPECT_EQ(world_.engine().scenes().loadCount(), loadsBefore + 1) << "the city loaded once";
}

// Every kind is offered and has its levels and its start point; the traffic is out on the streets.
TEST_F(ShippedContent, TheCityHoldsEveryKindItsLevelsAndItsTraffic) {
    Load(2);
    const auto* game = game::GameManager::Instance.get();
    const auto* runner = game::MissionManager::Instance.get();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(runner, nullptr);
    std::set<MissionType> offered;
    for (const game::MissionData& m : game->missions) offered.insert(m.missionType);
    EXPECT_EQ(offered.size(), static_cast<std::size_t>(game::MissionTypeCount));
    EXPECT_EQ(game->carPrefabs.size(), 6u);

    std::set<MissionType> withStartPoint;
    engine::ForEachGameObject([&](engine::GameObject& o) {
        if (const auto* point = o.GetComponent<game::MissionCheckpoint>())
            withStartPoint.insert(point->missionType);
        return true;
    });
    EXPECT_EQ(withStartPoint.size(), static_cast<std::size_t>(game::MissionTypeCount));

    ASSERT_EQ(runner->allMissions.size(), static_cast<std::size_t>(game::MissionTypeCount));
    for (const game::Mission& mission : runner->allMissions) {
        SCOPED_TRACE(game::MissionTypeName(mission.missionType));
        if (mission.missionType == MissionType::Racing) {
            ASSERT_EQ(mission.levels.size(), 1u);
            const engine::GameObject* setup = mission.levels[0].levelPrefab.get();
            ASSERT_NE(setup, nullptr);
            EXPECT_FALSE(setup->activeSelf());  // placed inactive until a race starts
            const auto* race = setup->GetComponent<packages::racing::RaceManager>();
            ASSERT_NE(race, nullptr);
            EXPECT_EQ(race->opponentCount, 2);
            EXPECT_NE(race->resultsPanel.get(), nullptr);
            continue;
        }
        EXPECT_GE(mission.levels.size(), 3u);
        for (const game::MissionLevel& level : mission.levels) {
            const engine::GameObject* prefab = level.levelPrefab.get();
            ASSERT_NE(prefab, nullptr);
            const auto* handler = prefab->GetComponent<game::LevelHandler>();
            ASSERT_NE(handler, nullptr) << prefab->name;
            EXPECT_TRUE(handler->startingPosition) << prefab->name;
            EXPECT_FALSE(handler->checkPoints.empty()) << prefab->name;
            bool finish = false;
            for (const auto& child : prefab->children())
                finish = finish || child->CompareTag("LevelComplete");
            EXPECT_TRUE(finish) << prefab->name;
        }
    }

    const engine::GameObject* traffic = engine::GameObject::Find("TrafficCarsContainer");
    ASSERT_NE(traffic, nullptr);
    EXPECT_GE(traffic->transform().childCount(), 40);
    EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

std::filesystem::path ShippedFolder() {
    return std::filesystem::path(CITYDRIVE_SOURCE_DIR) / "content";
}

// The shipped content wires every reference of every placed component, but for the fields named
// with their reason; and every one of those is still left empty somewhere, so the list cannot rot.
TEST(ShippedContentCheck, EveryReferenceIsWiredButTheNamedOnes) {
    EXPECT_EQ(citydrive_app::CheckContent(ShippedFolder(), citydrive_app::RegisterGameComponents), "");
    const auto empty =
        citydrive_app::FindEmptyReferences(ShippedFolder(), citydrive_app::RegisterGameComponents);
    for (const citydrive_app::AllowedEmptyReference& allowed : citydrive_app::AllowedEmptyReferences()) {
        SCOPED_TRACE(std::string(allowed.type) + "." + std::string(allowed.field));
        EXPECT_FALSE(allowed.reason.empty());
        const bool used =
            std::any_of(empty.begin(), empty.end(), [&](const citydrive_app::EmptyReference& r) {
                return r.type == allowed.type && r.field.starts_with(allowed.field);
            });
        EXPECT_TRUE(used) << "no longer empty anywhere";
    }
}

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of the shipped content with one wiring undone, in a scene, in a list entry or in a
// template, is refused at the start-up check with the object and the field named.
TEST(ShippedContentCheck, AReferenceLeftEmptyIsRefusedByName) {
    struct Case {
        const char* file;
        const char* wired;
        const char* unwired;
        const char* named;
    };
    const Case cases[] = {
        {"scenes/city.json", R"("fadeInOutPanel": "#fade")", R"("fadeInOutPanel": null)",
         R"(City: "GameManager", GameManager.fadeInOutPanel)"},
        {"scenes/menu.json", R"("rewardButtons": ["#step0")", R"("rewardButtons": [null)",
         R"(MainMenu: "Canvas/MainPanel/RewardLadder", RewardedButtonManager.rewardButtons[0])"},
        {"templates/city.json", R"({"enterPosition": "#seat3"})", R"({"enterPosition": null})",
         R"(template "PlayerCar3": "PlayerCar3", PlayerCarManager.enterPosition)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        testing_support::TempDir dir;
        std::filesystem::copy(ShippedFolder(), dir.path(), std::filesystem::copy_options::recursive);
        std::string text = FileText(dir / c.file);
        const auto at = text.find(c.wired);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string_view(c.wired).size(), c.unwired);
        std::ofstream(dir / c.file, std::ios::trunc) << text;
        const std::string unwired = citydrive_app::CheckContent(dir.path(), citydrive_app::RegisterGameComponents);
        EXPECT_NE(unwired.find(c.named), std::string::npos) << unwired;
    }
}

// The run builds from what its start-up check read: every file, the scenes included, is parsed
// by then, so a scene file broken on disk after the check changes nothing of play.
TEST(ShippedContentCheck, TheRunPlaysWhatTheCheckRead) {
    testing_support::TempDir dir;
    std::filesystem::copy(ShippedFolder(), dir.path(), std::filesystem::copy_options::recursive);
    const auto parsed = std::make_shared<engine::ParsedContent>();
    EXPECT_EQ(citydrive_app::CheckContent(dir.path(), citydrive_app::RegisterGameComponents, parsed), "");
    for (const char* file : {"scenes/city.json", "templates/city.json", "manifest.json"})
        std::ofstream(dir / file, std::ios::trunc) << "{";

    testing_support::TestWorld world;
    engine::LogCapture log;
    citydrive_app::RegisterGameComponents();
    citydrive_app::LoadContent(dir.path(), parsed);
    world.engine().scenes().LoadScene(2);
    world.Frames(3);
    EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
    EXPECT_EQ(world.engine().scenes().activeBuildIndex(), 2);
    EXPECT_TRUE(game::GameManager::Instance);
}

// The component types that the shipped scenes and templates place.
void CollectPlaced(const nlohmann::json& node, std::set<std::string>& out) {
    if (node.is_object()) {
        if (node.contains("components") && node["components"].is_array())
            for (const auto& c : node["components"])
                if (c.is_object() && c.contains("type") && c["type"].is_string())
                    out.insert(c["type"].get<std::string>());
        for (const auto& [key, value] : node.items()) CollectPlaced(value, out);
    } else if (node.is_array()) {
        for (const auto& value : node) CollectPlaced(value, out);
    }
}

// The types content/README.md says have no place in this game.
std::set<std::string> ReadmeWithoutPlace() {
    std::ifstream in(ShippedFolder() / "README.md");
    std::set<std::string> out;
    bool inList = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "Components with no place in this game:") {
            inList = true;
        } else if (inList && line.starts_with("- `")) {
            out.insert(line.substr(3, line.find('`', 3) - 3));
        } else if (inList && !line.empty()) {
            break;
        }
    }
    return out;
}

// Every component type of the game and of its packages is placed where a player meets it, or the
// README says in one line why it has no place; never both.
TEST(ShippedContentCheck, EveryComponentTypeIsPlacedOrSaysWhyNot) {
    testing_support::TestWorld world;
    const std::vector<std::string> engineTypes = engine::Components().names();
    citydrive_app::RegisterGameComponents();
    std::set<std::string> placed;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ShippedFolder()))
        if (entry.path().extension() == ".json")
            CollectPlaced(nlohmann::json::parse(std::ifstream(entry.path()), nullptr, false), placed);
    const std::set<std::string> withoutPlace = ReadmeWithoutPlace();
    EXPECT_FALSE(withoutPlace.empty());
    for (const std::string& type : engine::Components().names()) {
        if (std::find(engineTypes.begin(), engineTypes.end(), type) != engineTypes.end()) continue;
        SCOPED_TRACE(type);
        EXPECT_NE(placed.contains(type), withoutPlace.contains(type));
    }
}

}  // namespace
