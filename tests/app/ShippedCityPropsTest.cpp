#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/RewardHandlerOnDistance.h"
#include "game/vehicle/BreakableManager.h"
#include "game/vehicle/BreakableObject.h"
#include "game/vehicle/PoliceCarSirenOn.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector3;

// The shipped city (scene 2) on a test world, with the player's car that it spawns.
class ShippedCityProps : public ::testing::Test {
protected:
    void SetUp() override {
        citydrive_app::RegisterGameComponents();
        engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/content").LoadManifest("manifest.json");
        world_.engine().scenes().LoadScene(2);
        world_.Frames(3);
        ASSERT_EQ(world_.engine().scenes().activeBuildIndex(), 2);
        ASSERT_NE(game::GameManager::Instance.get(), nullptr);
        engine::GameObject* car = game::GameManager::Instance->playerCar.get();
        ASSERT_NE(car, nullptr);
        body_ = car->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body_, nullptr);
    }

    static engine::GameObject& Named(const std::string& name) {
        engine::GameObject* found = engine::GameObject::Find(name);
        if (!found) throw std::runtime_error("no object named " + name);
        return *found;
    }

    // Puts the car at `from` (at its own height) moving along `velocity`.
    void Launch(Vector3 from, Vector3 velocity) {
        from.y = body_->position().y;
        body_->SetPosition(from);
        body_->SetVelocity(velocity);
    }

    engine::LogCapture log_;
    testing_support::TestWorld world_;
    engine::Rigidbody* body_ = nullptr;
};

struct BreakCase {
    const char* description;
    const char* prop;
};

class ShippedCityBreakables : public ShippedCityProps, public ::testing::WithParamInterface<BreakCase> {};

// A pole or a dustbin the car runs into is swapped for its loose copy, which flies off.
TEST_P(ShippedCityBreakables, TheCarBreaksThePropItHits) {
    engine::GameObject& prop = Named(GetParam().prop);
    const Vector3 at = prop.transform().position();
    ASSERT_TRUE(prop.activeSelf());
    Launch({at.x, 0, at.z - 8}, {0, 0, 12});
    world_.RunFor(1.5);

    const auto* manager = game::BreakableManager::Instance.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->lastStaticObject.get(), prop.GetComponent<game::BreakableObject>());
    EXPECT_FALSE(prop.activeSelf());
    const engine::GameObject* loose = manager->currentActiveObject.get();
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(loose->activeInHierarchy());
    EXPECT_GT((loose->transform().position() - at).magnitude(), 0.5f);  // pushed away from the spot
    EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Props, ShippedCityBreakables,
                         ::testing::Values(BreakCase{"pole", "Pole 0"}, BreakCase{"dustbin", "Dustbin 0"}),
                         [](const ::testing::TestParamInfo<BreakCase>& info) {
                             return testing_support::CaseName(info.param.description);
                         });

// An explosive barrel hit head on throws the car up.
TEST_F(ShippedCityProps, ABarrelThrowsTheCarUp) {
    const Vector3 at = Named("Barrel 0").transform().position();
    Launch({at.x, 0, at.z + 6}, {0, 0, -10});
    float highest = 0;
    for (int frame = 0; frame < 90; ++frame) {
        world_.Frame();
        highest = std::max(highest, body_->velocity().y);
    }
    EXPECT_GT(highest, 5);
}

// A loose prop becomes a physics body the first time the car touches it.
TEST_F(ShippedCityProps, ACrateTheCarTouchesBecomesLoose) {
    engine::GameObject& crate = Named("Crate 0");
    ASSERT_EQ(crate.GetComponent<engine::Rigidbody>(), nullptr);
    const Vector3 at = crate.transform().position();
    Launch({at.x, 0, at.z - 6}, {0, 0, 10});
    world_.RunFor(1.5);
    const auto* body = crate.GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(crate.GetComponent<engine::Collider>()->isTrigger());
    EXPECT_GT((crate.transform().position() - at).magnitude(), 0.2f);  // knocked along
}

// The sliding hurdle's bar moves and the turning one's bar turns, on their own.
TEST_F(ShippedCityProps, TheHurdlesMove) {
    const engine::Transform& slide = Named("Hurdle 1").transform().GetChild(0);
    const engine::Transform& turn = Named("Hurdle 0").transform().GetChild(0);
    const Vector3 slideFrom = slide.localPosition();
    const Vector3 turnFrom = turn.forward();
    world_.RunFor(4);
    EXPECT_GT((slide.localPosition() - slideFrom).magnitude(), 1);
    EXPECT_LT(Vector3::Dot(turn.forward(), turnFrom), 0.9f);
}

// Every police car's siren lights come on after its delay, and not before.
TEST_F(ShippedCityProps, ThePoliceSirensSwitchOn) {
    std::vector<const engine::GameObject*> lights;
    engine::ForEachGameObject([&](engine::GameObject& o) {
        if (const auto* siren = o.GetComponent<game::PoliceCarSirenOn>()) {
            EXPECT_NE(siren->sirenLights.get(), nullptr) << o.name;
            if (siren->sirenLights) lights.push_back(siren->sirenLights.get());
        }
        return true;
    });
    ASSERT_GE(lights.size(), 2u);
    EXPECT_NE(lights[0], lights[1]);  // each car its own lights
    const auto on = [&] {
        return std::count_if(lights.begin(), lights.end(), [](const auto* l) { return l->activeSelf(); });
    };
    EXPECT_EQ(on(), 0);
    world_.RunFor(1);
    EXPECT_EQ(on(), 0);
    world_.RunFor(2);
    EXPECT_EQ(on(), static_cast<std::ptrdiff_t>(lights.size()));
}

// Driving outside a mission counts towards the first distance target, on the label and the bar.
TEST_F(ShippedCityProps, DrivingFillsTheDistanceBar) {
    const auto* rewards = game::RewardHandlerOnDistance::instance.get();
    ASSERT_NE(rewards, nullptr);
    ASSERT_FALSE(rewards->targetDistance.empty());
    ASSERT_NE(rewards->travelBar.get(), nullptr);
    ASSERT_NE(rewards->showTravel.get(), nullptr);
    const Vector3 from = body_->position();
    Launch({from.x, 0, from.z}, {0, 0, 15});
    world_.RunFor(2);
    const float driven = (body_->position() - from).magnitude() / 1000;
    ASSERT_GT(driven, 0.01f);
    EXPECT_NEAR(rewards->travelBar->fillAmount(), driven / rewards->targetDistance.front(), 0.01f);
    EXPECT_TRUE(rewards->showTravel->text.ends_with(" / 1.00KM")) << rewards->showTravel->text;
}

// A police chase driven into its fail zone is lost: the failure panel comes up and no level is
// gained.
TEST_F(ShippedCityProps, APoliceChaseIsLostInItsFailZone) {
    game::GameManager& game = *game::GameManager::Instance;
    game.OpenMissionPanel(game::MissionType::PoliceChase);
    game.StartMission();
    world_.Frames(3);
    ASSERT_TRUE(game.isMissionRunning);
    const auto zones = engine::GameObject::FindGameObjectsWithTag("LevelFailed");
    ASSERT_EQ(zones.size(), 1u);
    body_ = game.playerCar->GetComponent<engine::Rigidbody>();
    const Vector3 at = zones.front()->transform().position();
    Launch({at.x, 0, at.z}, {});
    world_.RunFor(2);
    ASSERT_NE(game.levelFailedPanel.get(), nullptr);
    EXPECT_TRUE(game.levelFailedPanel->activeInHierarchy());
    EXPECT_FALSE(game.levelCompletePanel->activeInHierarchy());
    EXPECT_EQ(world_.platform().settings.GetInt("Mission_PoliceChase", 0), 0);
}

}  // namespace
