/*
 * Opens a car selection panel against a settings store and checks browsing, buying, stat bars and
 * the coin label. In the fixture, Open first lets a test seed the store, then builds four cars
 * with their widgets and runs one frame. Tests step with NextCar and PreviousCar, buy with
 * UnlockWithCoins, and look at both the visible objects and the stored keys. Cash, SelectedCar and
 * the CarUnlocked_ keys are the state that carries over between panels, so they matter as much as
 * the display.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/CarSelectionManager.h"
#include "game/frontend/CoinsText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;
using game::CarSelectionManager;
using game::CarStats;

// The menu's panel with four cars: car 0 free, cars 1 to 3 for sale.
class CarSelectionTest : public ::testing::Test {
protected:
    // Builds the panel; `prepare` runs on the store before the panel is created.
    void Open(const std::function<void(engine::SettingsStore&)>& prepare = {}) {
        // Has to come before the scene load, because the panel reads and may overwrite stored
        // values as it opens.
        if (prepare) prepare(store());
        world.LoadScene(1, [this](engine::Scene&) {
            auto label = [](const char* name) {
                return &GameObject::Create(name).AddComponent<engine::Text>();
            };
            auto bar = [](const char* name) {
                return &GameObject::Create(name).AddComponent<engine::Image>();
            };
            GameObject& panel = GameObject::Create("CarSelection");
            auto& m = panel.AddComponent<CarSelectionManager>();
            for (int i = 0; i < 4; ++i) m.cars.emplace_back(&GameObject::Create("Car " + std::to_string(i)));
            // Entries match the cars by index. The last two values are unlocked by default and the
            // price, and the three numbers before them are speed, acceleration and handling on a
            // scale of 100.
            m.carStatsList = {
                {"Hatch", 40, 50, 60, true, 0},
                {"Coupe", 70, 65, 55, false, 300},
                {"Muscle", 85, 80, 45, false, 750},
                {"Racer", 95, 90, 80, false, 2000},
            };
            m.lockPanel = &GameObject::Create("Lock");
            m.priceText = label("Price");
            m.unlockWithCoinsBtn = &GameObject::Create("UnlockButton");
            m.drivebutton = &GameObject::Create("DriveButton");
            m.carNameText = label("CarName");
            m.speedFill = bar("SpeedBar");
            m.accelerationFill = bar("AccelerationBar");
            m.handlingFill = bar("HandlingBar");
            m.speedText = label("SpeedText");
            m.accelerationText = label("AccelerationText");
            m.handlingText = label("HandlingText");
            manager = &m;
        });
        // Runs one frame before a test looks at anything, so the bars have already eased one step
        // from zero.
        world.Frame();
    }

    engine::SettingsStore& store() { return world.platform().settings; }
    // Find returns null for an inactive object, so this tells whether the object is active, not
    // whether it was created.
    bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
    // Dereferences the result of Find, so the named label must exist and be active.
    std::string TextOf(const char* name) {
        return GameObject::Find(name)->GetComponent<engine::Text>()->text;
    }
    std::vector<int> ShownModels() {
        std::vector<int> out;
        for (std::size_t i = 0; i < manager->cars.size(); ++i)
            if (manager->cars[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }

    testing_support::TestWorld world;
    CarSelectionManager* manager = nullptr;
};

TEST_F(CarSelectionTest, ThePanelStartsAtCarZeroWhateverWasSelectedAndSelectsItWhenUnlocked) {
    // Car 3 is stored as selected but is not unlocked. The panel ignores it, opens at car 0 and,
    // since that one is free, stores 0 in its place.
    Open([](engine::SettingsStore& s) { s.SetInt("SelectedCar", 3); });
    EXPECT_EQ(manager->shownCarIndex(), 0);
    EXPECT_EQ(ShownModels(), std::vector<int>{0});
    EXPECT_EQ(TextOf("CarName"), "Hatch");
    EXPECT_EQ(store().GetInt("SelectedCar"), 0);
    EXPECT_TRUE(Shown("DriveButton"));
    EXPECT_FALSE(Shown("Lock"));
    EXPECT_FALSE(Shown("UnlockButton"));
}

TEST_F(CarSelectionTest, NextAndPreviousWrapAroundTheList) {
    Open();
    struct Case {
        int from;
        bool next;  // else previous
        int to;
    };
    // Covers both ends of the list as well as plain steps: next from 3 goes to 0, and previous
    // from 0 goes to 3.
    const Case cases[] = {
        {0, true, 1}, {2, true, 3}, {3, true, 0}, {0, false, 3}, {3, false, 2}, {1, false, 0},
    };
    for (const Case& c : cases) {
        while (manager->shownCarIndex() != c.from) manager->NextCar();
        if (c.next)
            manager->NextCar();
        else
            manager->PreviousCar();
        EXPECT_EQ(manager->shownCarIndex(), c.to) << "from " << c.from;
        EXPECT_EQ(ShownModels(), std::vector<int>{c.to});
        EXPECT_EQ(TextOf("CarName"), manager->carStatsList[static_cast<std::size_t>(c.to)].carName);
    }
}

TEST_F(CarSelectionTest, SteppingOntoALockedCarShowsItsPriceAndKeepsTheLastUnlockedSelection) {
    Open();
    manager->NextCar();
    // Looking at a locked car changes what is displayed but not the stored choice, which stays on
    // the last unlocked car.
    EXPECT_EQ(store().GetInt("SelectedCar"), 0);
    EXPECT_TRUE(Shown("Lock"));
    EXPECT_TRUE(Shown("UnlockButton"));
    EXPECT_FALSE(Shown("DriveButton"));
    EXPECT_EQ(TextOf("Price"), "300");
    manager->NextCar();
    EXPECT_EQ(TextOf("Price"), "750");
    EXPECT_EQ(store().GetInt("SelectedCar"), 0);
}

TEST_F(CarSelectionTest, ABalanceEqualToThePriceUnlocksTheCarLeavesZeroAndIsFlushed) {
    // Declared outside the block so that the directory outlives the world saving into it.
    testing_support::TempDir dir;
    {
        // A separate world is used because the settings have to be written to a real file. Its
        // panel sets little more than the drive button, so the manager must cope with missing
        // labels and bars.
        testing_support::TestWorld saved(testing_support::TestWorld::SavingIn(dir.path()));
        saved.platform().settings.SetInt("Cash", 300);
        saved.LoadScene(1, [](engine::Scene&) {
            auto& m = GameObject::Create("CarSelection").AddComponent<CarSelectionManager>();
            m.cars = {&GameObject::Create("Car 0"), &GameObject::Create("Car 1")};
            m.carStatsList = {{"Hatch", 40, 50, 60, true, 0}, {"Coupe", 70, 65, 55, false, 300}};
            m.drivebutton = &GameObject::Create("DriveButton");
        });
        saved.Frame();
        auto* m = engine::FindObjectOfType<CarSelectionManager>();
        m->NextCar();
        m->UnlockWithCoins();
        EXPECT_TRUE(GameObject::Find("DriveButton"));

        // What a killed process would leave: the file as it stands now.
        engine::SettingsStore onDisk(dir / engine::Platform::SettingsFileName);
        // The default of -1 tells a stored balance of 0 apart from a missing key. The purchase
        // takes 300 from 300, and it also selects the car.
        EXPECT_EQ(onDisk.GetInt("Cash", -1), 0);
        EXPECT_EQ(onDisk.GetInt("CarUnlocked_1"), 1);
        EXPECT_EQ(onDisk.GetInt("SelectedCar"), 1);
    }
}

TEST_F(CarSelectionTest, ABalanceAtTheLimitPaysThePriceLikeAnyOther) {
    // 2147483647 is the largest 32-bit signed integer. Paying 300 must leave 2147483347, with no
    // overflow on the way.
    Open([](engine::SettingsStore& s) { s.SetInt("Cash", 2147483647); });
    manager->NextCar();
    manager->UnlockWithCoins();
    EXPECT_EQ(store().GetInt("Cash"), 2147483647 - 300);
    EXPECT_EQ(store().GetInt("CarUnlocked_1"), 1);
}

TEST_F(CarSelectionTest, TooFewCoinsChangeNothing) {
    // One coin short of the 300 asked. The balance, the unlock key and the selection must all stay
    // as they were, with no part of the purchase carried out.
    Open([](engine::SettingsStore& s) { s.SetInt("Cash", 299); });
    manager->NextCar();
    manager->UnlockWithCoins();
    EXPECT_EQ(store().GetInt("Cash"), 299);
    EXPECT_FALSE(store().HasKey("CarUnlocked_1"));
    EXPECT_TRUE(Shown("Lock"));
    EXPECT_EQ(store().GetInt("SelectedCar"), 0);
}

TEST_F(CarSelectionTest, OnlyAStoredOneUnlocksACarThatIsNotFreeByDefault) {
    Open([](engine::SettingsStore& s) {
        // Only the exact value 1 counts as unlocked. A test for any nonzero value would wrongly
        // open car 1 here.
        s.SetInt("CarUnlocked_1", 2);
        s.SetInt("CarUnlocked_2", 1);
    });
    EXPECT_TRUE(manager->IsCarUnlocked(0)) << "free by default, no key needed";
    EXPECT_FALSE(manager->IsCarUnlocked(1));
    EXPECT_TRUE(manager->IsCarUnlocked(2));
    EXPECT_FALSE(manager->IsCarUnlocked(3));
    // The first step passes the locked car 1 without selecting it; the second lands on car 2 and
    // stores it.
    manager->NextCar();
    manager->NextCar();
    EXPECT_EQ(store().GetInt("SelectedCar"), 2);
    EXPECT_TRUE(Shown("DriveButton"));
}

TEST_F(CarSelectionTest, StatLabelsRoundHalvesToTheEvenNeighbourWhileTheBarsShowTheExactValue) {
    Open();
    // At 1/60 s per frame the easing factor would be about 16.7, and the exact fills below show
    // that the bar stops at its target instead of overshooting.
    manager->statSmoothSpeed = 1000;  // the bars reach their targets in one frame
    manager->carStatsList[0] = {"Hatch", 72.5f, 73.5f, 0.5f, true, 0};
    manager->UpdateCarSelection();
    world.Frame();
    // 72.5 goes down to 72, 73.5 up to 74 and 0.5 down to 0. The fills are the unrounded stats
    // divided by 100, so 72.5 gives 0.725.
    EXPECT_EQ(TextOf("SpeedText"), "72");
    EXPECT_EQ(TextOf("AccelerationText"), "74");
    EXPECT_EQ(TextOf("HandlingText"), "0");
    EXPECT_FLOAT_EQ(GameObject::Find("SpeedBar")->GetComponent<engine::Image>()->fillAmount(), 0.725f);
    EXPECT_FLOAT_EQ(GameObject::Find("AccelerationBar")->GetComponent<engine::Image>()->fillAmount(), 0.735f);
}

TEST_F(CarSelectionTest, TheBarsEaseOnScaledTimeAndTheLabelsFollowTheCurrentValue) {
    Open();  // one frame has eased from 0 towards 40, 50, 60
    auto& speedBar = *GameObject::Find("SpeedBar")->GetComponent<engine::Image>();
    // The share of the remaining distance covered in one frame: 1/60 s times a smoothing speed of
    // 2 is 1/30, so the speed bar goes from 0 to about 0.0133.
    const float t = static_cast<float>(testing_support::TestWorld::kFrame) * 2;
    EXPECT_NEAR(speedBar.fillAmount(), 0.40f * t, 1e-6);
    EXPECT_EQ(TextOf("SpeedText"), "1");  // 40 x 1/30 = 1.33

    engine::Time::SetTimeScale(0);
    const float before = speedBar.fillAmount();
    world.RunFor(1);
    EXPECT_FLOAT_EQ(speedBar.fillAmount(), before) << "paused: the bars stand still";

    engine::Time::SetTimeScale(1);
    // Each frame leaves 29/30 of the gap. After 300 frames that is about 0.00004 of it, well
    // inside the tolerance of 0.0001.
    world.RunFor(5);
    EXPECT_NEAR(speedBar.fillAmount(), 0.40f, 1e-4);
    EXPECT_EQ(TextOf("SpeedText"), "40");
    EXPECT_EQ(TextOf("HandlingText"), "60");

    // Going back from car 0 wraps to car 3. One frame covers 1/30 of the gap from 0.40 to 0.95 and
    // ends near 0.418; a bar restarted from zero would fail the lower bound.
    manager->PreviousCar();  // on to the Racer: the bars rise from where they are
    world.Frame();
    EXPECT_GT(speedBar.fillAmount(), 0.40f);
    EXPECT_LT(speedBar.fillAmount(), 0.95f);
}

// With an empty list, wrapping back from 0 gives the count minus one, which is -1. That index must
// be harmless: the lock shows, the drive button hides and an unlock attempt writes nothing.
TEST(CarSelectionWithoutCars, PreviousStepsToTheIndexBeforeTheFirstWhichNamesNoCarAndSelectsNothing) {
    testing_support::TestWorld world;
    // Makes index 0 count as unlocked although no car is listed, so the drive button can appear
    // there and its absence at -1 means something.
    world.platform().settings.SetInt("CarUnlocked_0", 1);
    world.LoadScene(1, [](engine::Scene&) {
        auto& m = GameObject::Create("CarSelection").AddComponent<CarSelectionManager>();
        m.lockPanel = &GameObject::Create("Lock");
        m.drivebutton = &GameObject::Create("DriveButton");
    });
    world.Frame();
    auto* m = engine::FindObjectOfType<CarSelectionManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(world.platform().settings.GetInt("SelectedCar"), 0);

    // A value that neither index 0 nor -1 would store, so an unwanted selection shows up as a
    // change.
    world.platform().settings.SetInt("SelectedCar", 2);
    m->PreviousCar();
    EXPECT_EQ(m->shownCarIndex(), -1);
    EXPECT_TRUE(GameObject::Find("Lock"));
    EXPECT_FALSE(GameObject::Find("DriveButton"));
    m->UnlockWithCoins();
    EXPECT_EQ(world.platform().settings.GetInt("SelectedCar"), 2) << "no car there to select";
    EXPECT_FALSE(world.platform().settings.HasKey("CarUnlocked_-1"));

    // One step forward from -1 returns to 0, so the panel does not get stuck on the invalid index.
    m->NextCar();
    EXPECT_EQ(m->shownCarIndex(), 0);
    EXPECT_TRUE(GameObject::Find("DriveButton"));
}

class CoinsTextTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
};

// The label must follow the store from one frame to the next with no notification: 1250, then 0,
// then a deleted key. Nothing here assigns displaytext, so the component has to find the Text on
// its own object.
TEST_F(CoinsTextTest, ShowsTheStoredBalanceEveryFrameOnTheLabelOfItsObject) {
    world.platform().settings.SetInt("Cash", 1250);
    world.LoadScene(1, [](engine::Scene&) {
        GameObject& coins = GameObject::Create("Coins");
        coins.AddComponent<engine::Text>();
        coins.AddComponent<game::CoinsText>();
        // Has no Text beside it. It runs through the same frames, must do so without failing, and
        // its displaytext stays null.
        GameObject::Create("Bare").AddComponent<game::CoinsText>();
    });
    world.Frame();
    const engine::Text& label = *GameObject::Find("Coins")->GetComponent<engine::Text>();
    EXPECT_EQ(label.text, "1250");
    world.platform().settings.SetInt("Cash", 0);
    world.Frame();
    EXPECT_EQ(label.text, "0");
    world.platform().settings.DeleteKey("Cash");
    world.Frame();
    EXPECT_EQ(label.text, "0") << "absent reads as 0";
    EXPECT_FALSE(GameObject::Find("Bare")->GetComponent<game::CoinsText>()->displaytext);
}

}  // namespace
