/*
 * Checks a component that recolours the active labels on and under a toggle and swaps two pictures
 * to match the toggle's state. Build makes the scene in a chosen state and runs one frame so that
 * the first look is in place, and ExpectLook compares labels and pictures with one state. Later
 * changes are checked with no frame in between, so the component has to react to the toggle's
 * change itself and not wait for an update.
 */
#include <gtest/gtest.h>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/effects/ColorChangeButton.h"
#include "tests/support/TestWorld.h"

using engine::Color;
using engine::GameObject;
using game::ColorChangeButton;

namespace {

constexpr Color kSelected{1, 0.8f, 0, 1};
constexpr Color kNormal{0.5f, 0.5f, 0.5f, 1};
// Differs from both other colours, so a label that still has it was given neither look.
constexpr Color kUntouched{0.1f, 0.2f, 0.3f, 1};

// A toggle with a label on itself, one on a child, one on an inactive child, and two pictures.
struct ColorChangeButtonTest : ::testing::Test {
    testing_support::TestWorld world;
    engine::Toggle* toggle = nullptr;
    engine::Text* ownLabel = nullptr;
    engine::Text* childLabel = nullptr;
    engine::Text* hiddenLabel = nullptr;
    GameObject* selected = nullptr;
    GameObject* normal = nullptr;
    ColorChangeButton* button = nullptr;

    // May be called more than once in a test, as each call points every member at the objects of
    // the newly loaded scene. Pointers copied out earlier do not follow.
    void Build(bool on, bool withPictures = true) {
        world.LoadScene(1, [&](engine::Scene&) {
            GameObject& root = GameObject::Create("SoundToggle");
            toggle = &root.AddComponent<engine::Toggle>();
            // The component is added further down, so it can learn this starting state only by
            // reading the toggle, not from a change event.
            toggle->SetIsOnWithoutNotify(on);
            ownLabel = &root.AddComponent<engine::Text>();
            childLabel = &GameObject::Create("Caption", &root).AddComponent<engine::Text>();
            GameObject& hidden = GameObject::Create("Hint", &root);
            hiddenLabel = &hidden.AddComponent<engine::Text>();
            hiddenLabel->color = kUntouched;
            hidden.SetActive(false);
            selected = &GameObject::Create("SelectedPicture", &root);
            normal = &GameObject::Create("NormalPicture", &root);
            button = &root.AddComponent<ColorChangeButton>();
            button->selectedColor = kSelected;
            button->normalColor = kNormal;
            if (withPictures) {
                button->selectImage = selected;
                button->normalImage = normal;
            }
        });
        world.Frame();
    }

    void ExpectLook(bool on) const {
        EXPECT_EQ(ownLabel->color, on ? kSelected : kNormal);
        EXPECT_EQ(childLabel->color, on ? kSelected : kNormal);
        EXPECT_EQ(hiddenLabel->color, kUntouched) << "labels on inactive objects are left alone";
        EXPECT_EQ(selected->activeSelf(), on);
        EXPECT_EQ(normal->activeSelf(), !on);
    }
};

}  // namespace

TEST_F(ColorChangeButtonTest, StartsWithTheLookOfTheToggleState) {
    for (bool on : {true, false}) {
        Build(on);
        // Build never assigns isToggle, so the component has to find the toggle on its own object.
        EXPECT_EQ(button->isToggle.get(), toggle);
        ExpectLook(on);
    }
}

TEST_F(ColorChangeButtonTest, FollowsEveryChangeOfTheToggle) {
    Build(true);
    toggle->Press();
    ExpectLook(false);
    toggle->Press();
    ExpectLook(true);
    toggle->SetIsOn(false);
    ExpectLook(false);
}

TEST_F(ColorChangeButtonTest, MissingPicturesAreSkipped) {
    // Both picture objects still exist but are not handed to the component. The labels must change
    // all the same, and the pictures must both stay on.
    Build(true, false);
    toggle->Press();
    EXPECT_EQ(ownLabel->color, kNormal);
    EXPECT_TRUE(selected->activeSelf());
    EXPECT_TRUE(normal->activeSelf());
}

TEST_F(ColorChangeButtonTest, WithoutAToggleNothingChanges) {
    engine::Text* label = nullptr;
    world.LoadScene(1, [&](engine::Scene&) {
        GameObject& root = GameObject::Create("Plain");
        label = &root.AddComponent<engine::Text>();
        label->color = kUntouched;
        // A selected colour unlike the label's makes any unwanted recolouring show in the check
        // below.
        root.AddComponent<ColorChangeButton>().selectedColor = kSelected;
    });
    world.Frames(3);
    EXPECT_EQ(label->color, kUntouched);
}
