/*
 * Checks that a search by tag gives the first active object in walk order, and that it stays right
 * when the scene changes between two searches. The full listing, FindGameObjectsWithTag, serves as
 * the reference: its first entry must be the very object the single search returns. Expected names
 * are checked as well, so the two searches cannot pass by being wrong together. The tests cover
 * the order itself, single changes after an answer was given, and scene loads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;

// The first active object with the tag, in the order the scenes are walked everywhere else:
// depth first, a parent before its children, the loaded scene before the kept objects, and
// nothing under an inactive parent.
TEST(FindWithTag, FindsTheFirstActiveObjectInTheWalkOrder) {
    testing_support::TestWorld world;
    world.LoadScene(0, [](engine::Scene&) {
        // Without a parent the object becomes a root of the scene.
        auto tagged = [](const char* name, const char* tag, GameObject* parent = nullptr) -> GameObject& {
            GameObject& o = GameObject::Create(name, parent);
            o.tag = tag;
            return o;
        };
        // Parent and child share a tag, so the parent must win.
        GameObject& a = tagged("a", "Self");
        tagged("a.child", "Self", &a);
        GameObject& b = tagged("b", "Untagged");
        GameObject& deep = tagged("b.child", "Untagged", &b);
        // Two levels down, yet found before the root "c" with the same tag: the walk finishes the
        // tree under "b" first. A search level by level would give "c".
        tagged("b.grandchild", "Deep", &deep);
        GameObject& hidden = tagged("hidden", "Untagged");
        tagged("hidden.child", "Hidden", &hidden);
        // Only the parent is switched off. Its child stays active in itself but must be passed
        // over, which leaves "d" as the answer for "Hidden".
        hidden.SetActive(false);
        tagged("c", "Deep");
        tagged("d", "Hidden");
        tagged("e", "Kept");
    });
    // Made outside the load and then kept over loads, it shares its tag with "e" in the scene, and
    // the scene's object must come first.
    GameObject& kept = GameObject::Create("kept");
    kept.tag = "Kept";
    engine::DontDestroyOnLoad(kept);
    const struct {
        std::string tag;
        const char* expected;  // nullptr: none
    } cases[] = {
        {"Self", "a"}, {"Deep", "b.grandchild"}, {"Hidden", "d"}, {"Kept", "e"}, {"Missing", nullptr},
    };
    for (const auto& c : cases) {
        const GameObject* found = GameObject::FindWithTag(c.tag);
        if (!c.expected) {
            EXPECT_EQ(found, nullptr) << c.tag;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.tag;
        EXPECT_EQ(found->name, c.expected) << c.tag;
        // Compares the objects themselves, not only their names.
        EXPECT_EQ(found, GameObject::FindGameObjectsWithTag(c.tag).front()) << c.tag;
    }
}

// A search asked every frame remembers its answer; whatever happens between two searches, the
// second one gives what a fresh walk of the scenes gives.
struct Cast {
    GameObject* first;   // Untagged root, with an inactive child tagged "Player"
    GameObject* hidden;  // that child
    GameObject* car;     // "Player"
    GameObject* walker;  // "Player", after the car
    GameObject* parked;  // an inactive root
    GameObject* badge;   // "Player", under the parked root
};

// Each case gets a new world, searches once so that there is an answer to remember, makes one
// change, and searches again. The changes touch tags, active states, places in the hierarchy and
// the existence of objects, since each of these can alter the answer. Moving the walker under
// "first", for example, puts it ahead of the car although no tag has changed.
TEST(FindWithTag, SeesEveryChangeSinceItsLastAnswer) {
    const struct {
        const char* change;
        std::function<void(Cast&)> apply;
        const char* expected;  // nullptr: none
    } cases[] = {
        {"an earlier object retagged", [](Cast& c) { c.first->tag = "Player"; }, "first"},
        {"the answer retagged", [](Cast& c) { c.car->tag = "Untagged"; }, "walker"},
        {"a tag copied from another object", [](Cast& c) { c.car->tag = c.first->tag; }, "walker"},
        {"every player retagged",
         [](Cast& c) {
             // Both must go, or the other one would be the answer.
             c.car->tag = "Untagged";
             c.walker->tag = "Untagged";
         },
         nullptr},
        {"the answer deactivated", [](Cast& c) { c.car->SetActive(false); }, "walker"},
        {"an earlier child activated", [](Cast& c) { c.hidden->SetActive(true); }, "first.child"},
        {"the answer destroyed", [](Cast& c) { engine::Destroy(*c.car); }, "walker"},
        {"the answer moved under an inactive object",
         [](Cast& c) { c.car->transform().SetParent(&c.parked->transform()); }, "walker"},
        {"a later player moved under an earlier object",
         [](Cast& c) { c.walker->transform().SetParent(&c.first->transform()); }, "walker"},
        {"the answer kept over loads, walked after the scene",
         [](Cast& c) { engine::DontDestroyOnLoad(*c.car); }, "walker"},
        {"a player created when there was none",
         [](Cast& c) {
             // With both players retagged, the search that follows finds nothing. That makes
             // "none" the last answer, which the new object must then overturn.
             c.car->tag = "Untagged";
             c.walker->tag = "Untagged";
             (void)engine::GameObject::FindWithTag("Player");
             // The tag is set after the object is created, so a search that noticed only the
             // creation could still miss it.
             GameObject::Create("newcomer").tag = "Player";
         },
         "newcomer"},
        {"a player copied when there was none",
         [](Cast& c) {
             c.car->tag = "Untagged";
             c.walker->tag = "Untagged";
             (void)engine::GameObject::FindWithTag("Player");
             // The original sits under an inactive root and cannot be found. The copy is not under
             // that root, so it is active and becomes the answer, under the same name.
             engine::Instantiate(*c.badge);
         },
         "badge"},
    };
    for (const auto& c : cases) {
        testing_support::TestWorld world;
        Cast cast{};
        world.LoadScene(0, [&](engine::Scene&) {
            cast.first = &GameObject::Create("first");
            cast.hidden = &GameObject::Create("first.child", cast.first);
            cast.hidden->tag = "Player";
            // Inactive, or this child would be found before the car, as its parent is walked
            // first.
            cast.hidden->SetActive(false);
            cast.car = &GameObject::Create("car");
            cast.car->tag = "Player";
            cast.walker = &GameObject::Create("walker");
            cast.walker->tag = "Player";
            cast.parked = &GameObject::Create("parked");
            // This hides the badge made below it, which stays active in itself.
            cast.parked->SetActive(false);
            cast.badge = &GameObject::Create("badge", cast.parked);
            cast.badge->tag = "Player";
        });
        // More than a check of the setup: this search gives the engine the answer that the change
        // must make out of date.
        ASSERT_EQ(GameObject::FindWithTag("Player"), cast.car) << c.change;
        c.apply(cast);
        world.Frame();  // a destroy takes effect at the frame's end
        // The reference is taken after the change and the frame, so it describes the same state as
        // the search below.
        const auto all = GameObject::FindGameObjectsWithTag("Player");
        const GameObject* walked = all.empty() ? nullptr : all.front();
        const GameObject* found = GameObject::FindWithTag("Player");
        // When nobody is left, both are null and still agree.
        EXPECT_EQ(found, walked) << c.change;
        if (c.expected) {
            ASSERT_NE(found, nullptr) << c.change;
            EXPECT_EQ(found->name, c.expected) << c.change;
        } else {
            EXPECT_EQ(found, nullptr) << c.change;
        }
    }
}

// A scene load replaces every answer; the engine that searches keeps its own answers.
TEST(FindWithTag, AnswersFromTheSceneAndTheEngineThatAsk) {
    testing_support::TestWorld world;
    world.LoadScene(0, [](engine::Scene&) { GameObject::Create("old car").tag = "Player"; });
    // Makes "old car" the last answer before the next load takes it away.
    ASSERT_NE(GameObject::FindWithTag("Player"), nullptr);
    world.LoadScene(1, [](engine::Scene&) { GameObject::Create("new car").tag = "Player"; });
    ASSERT_NE(GameObject::FindWithTag("Player"), nullptr);
    // The tag is the same in both scenes, so only the name shows that the answer comes from the
    // new one.
    EXPECT_EQ(GameObject::FindWithTag("Player")->name, "new car");
    // An empty scene must give no answer, not the car of the scene before.
    world.LoadScene(2, [](engine::Scene&) {});
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
}

}  // namespace
