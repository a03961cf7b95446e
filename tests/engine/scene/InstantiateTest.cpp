/*
 * Checks how copying an object tree treats fields and references, and what becomes of a reference
 * when its object is destroyed. The fixture builds a template, a car with a wheel, whose Linker
 * points both into the tree and out to a scene object; references inside must move to the copy and
 * those outside must stay. Fields are copied through each type's static Reflect, so one not listed
 * there keeps its default. The later tests use worlds of their own to check that stale handles
 * turn empty and that searches pass over inactive objects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TemplateLibrary.h"
#include "tests/support/TestWorld.h"

namespace {

// Has its own Reflect so that the copy can reach a reference nested inside a list of structs, not
// just one held directly by a component.
struct Slot {
    engine::Ref<engine::GameObject> target;
    int weight = 0;
    static void Reflect(engine::Reflector<Slot>& r) {
        r.Field("target", &Slot::target).Field("weight", &Slot::weight);
    }
};

// Holds one reference of each kind the copy must tell apart. A field added here takes part in
// copying only once it is also listed in Reflect.
class Linker : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> wheel;       // inside the copied hierarchy
    engine::Ref<engine::Transform> wheelPivot;   // a component inside it
    engine::Ref<engine::GameObject> spawnPoint;  // outside it
    engine::Ref<Linker> self;
    std::vector<Slot> slots;
    float speed = 0;
    // Missing from Reflect, so a copy has 0 here whatever the template holds.
    int notReflected = 0;

    static void Reflect(engine::Reflector<Linker>& r) {
        r.Field("wheel", &Linker::wheel)
            .Field("wheelPivot", &Linker::wheelPivot)
            .Field("spawnPoint", &Linker::spawnPoint)
            .Field("self", &Linker::self)
            .Field("slots", &Linker::slots)
            .Field("speed", &Linker::speed);
    }
};

class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Loaded first because the callback sets spawn, which the linker and its second slot refer
        // to below.
        world.LoadScene(0, [this](engine::Scene&) { spawn = &engine::GameObject::Create("spawn"); });
        car = &world.engine().templates().Create("car");
        car->tag = "Player";
        wheel = &engine::GameObject::Create("wheel", car);
        wheel->transform().SetLocalPosition({1, 0, 2});
        linker = &car->AddComponent<Linker>();
        linker->wheel = wheel;
        linker->wheelPivot = &wheel->transform();
        linker->spawnPoint = spawn;
        linker->self = linker;
        // One entry points inside the tree and one outside, so both rules are tested within the
        // same list. The differing weights show that entries keep their order and plain values.
        linker->slots = {Slot{wheel, 3}, Slot{spawn, 4}};
        linker->speed = 12.5f;
        // Any value other than the default would do: it lets the test see that the copy did not
        // take it over.
        linker->notReflected = 7;
    }
    testing_support::TestWorld world;
    engine::GameObject* spawn = nullptr;
    engine::GameObject* car = nullptr;
    engine::GameObject* wheel = nullptr;
    Linker* linker = nullptr;
};

TEST_F(InstantiateTest, InternalReferencesFollowTheCopyAndOutsideOnesStay) {
    engine::GameObject& copy = engine::Instantiate(*car, {10, 0, 0}, engine::Quaternion::identity());
    auto* l = copy.GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    // Borrowed from the copy's list of children, which keeps ownership. The wheel is the car's
    // only child here, so index 0 is certain.
    engine::GameObject* copiedWheel = copy.children().at(0).get();

    EXPECT_EQ(l->wheel.get(), copiedWheel);
    EXPECT_EQ(l->wheelPivot.get(), &copiedWheel->transform());
    EXPECT_EQ(l->self.get(), l);
    EXPECT_EQ(l->spawnPoint.get(), spawn);
    ASSERT_EQ(l->slots.size(), 2u);
    EXPECT_EQ(l->slots[0].target.get(), copiedWheel);
    EXPECT_EQ(l->slots[0].weight, 3);
    EXPECT_EQ(l->slots[1].target.get(), spawn);
    EXPECT_FLOAT_EQ(l->speed, 12.5f);
    EXPECT_EQ(l->notReflected, 0) << "only reflected fields are copied";
    EXPECT_EQ(copy.tag, "Player");

    // The copy's root is placed at (10, 0, 0) without rotation and the wheel keeps its local
    // offset (1, 0, 2), which gives (11, 0, 2) in the world.
    EXPECT_EQ(copiedWheel->transform().position(), (engine::Vector3{11, 0, 2}));
    EXPECT_EQ(linker->wheel.get(), wheel) << "the template is untouched";
}

TEST_F(InstantiateTest, ReferencesBetweenChildrenFollowTheCopy) {
    // A component below the root pointing at a sibling, its component and a list entry.
    engine::GameObject& axle = engine::GameObject::Create("axle", car);
    // The reference goes from one child to another, so it can be resolved only against the whole
    // copied tree, not just the branch that holds the component.
    auto& held = axle.AddComponent<Linker>();
    held.wheel = wheel;
    held.wheelPivot = &wheel->transform();
    held.spawnPoint = spawn;
    held.self = &held;
    held.slots = {Slot{wheel, 1}};

    engine::GameObject& copy = engine::Instantiate(*car);
    // Looked up by name, so the test does not depend on the order of the children. Missing ones
    // become null and stop the test at the assertions below.
    engine::GameObject* copiedWheel =
        copy.transform().Find("wheel") ? &copy.transform().Find("wheel")->gameObject() : nullptr;
    engine::GameObject* copiedAxle =
        copy.transform().Find("axle") ? &copy.transform().Find("axle")->gameObject() : nullptr;
    ASSERT_NE(copiedWheel, nullptr);
    ASSERT_NE(copiedAxle, nullptr);
    auto* copied = copiedAxle->GetComponent<Linker>();
    EXPECT_EQ(copied->wheel.get(), copiedWheel);
    EXPECT_EQ(copied->wheelPivot.get(), &copiedWheel->transform());
    EXPECT_EQ(copied->self.get(), copied);
    EXPECT_EQ(copied->slots.at(0).target.get(), copiedWheel);
    EXPECT_EQ(copied->spawnPoint.get(), spawn);
    EXPECT_EQ(held.wheel.get(), wheel) << "the template is untouched";
}

// The second copy must point at its own wheel. Had it kept a reference into the first, that
// reference would turn empty once the first is destroyed and a frame has passed.
TEST_F(InstantiateTest, CopiesOfACopyAreIndependent) {
    engine::GameObject& first = engine::Instantiate(*car);
    engine::GameObject& second = engine::Instantiate(first);
    EXPECT_EQ(second.GetComponent<Linker>()->wheel.get(), second.children()[0].get());
    engine::Destroy(first);
    world.Frame();
    EXPECT_TRUE(second.GetComponent<Linker>()->wheel);
}

TEST_F(InstantiateTest, InactiveTemplateChildStaysInactive) {
    wheel->SetActive(false);
    engine::GameObject& copy = engine::Instantiate(*car);
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_FALSE(copy.children()[0]->activeSelf());
    // The search starts at the object itself, so the root's own transform is the answer.
    EXPECT_EQ(copy.GetComponentInChildren<engine::Transform>(), &copy.transform());
}

// A component whose Component part does not start its object.
struct Listener {
    virtual ~Listener() = default;
    // Gives the first base some size, so that in usual layouts the Behaviour part of Mixed lies at
    // a non-zero offset.
    double heard[4] = {};
};
// The address of its Behaviour part differs from that of the whole object. Copying must convert
// between the two properly, or it would read and write value and link at the wrong place.
class Mixed : public Listener, public engine::Behaviour {
public:
    int value = 0;
    engine::Ref<engine::GameObject> link;
    static void Reflect(engine::Reflector<Mixed>& r) {
        r.Field("value", &Mixed::value).Field("link", &Mixed::link);
    }
};

TEST_F(InstantiateTest, FieldsOfAComponentWithAnotherBaseFirstAreCopied) {
    auto& mixed = car->AddComponent<Mixed>();
    mixed.value = 42;
    mixed.link = wheel;
    engine::GameObject& copy = engine::Instantiate(*car);
    auto* m = copy.GetComponent<Mixed>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->value, 42);
    EXPECT_EQ(m->link.get(), copy.children()[0].get());
    // The array is not reflected and must stay zero; a write at a wrong offset could show up here.
    EXPECT_EQ(m->heard[0], 0.0);
}

// Two components of the same type sit on the wheel with only the first switched off, so the state
// has to be carried over one by one and in order, not once per type or object.
TEST_F(InstantiateTest, EachBehaviourKeepsWhetherItIsSwitchedOn) {
    auto& offset = wheel->AddComponent<Mixed>();  // its Behaviour part is not at its start
    auto& spare = wheel->AddComponent<Mixed>();
    linker->SetEnabled(false);
    offset.SetEnabled(false);
    engine::GameObject& copy = engine::Instantiate(*car);
    EXPECT_FALSE(copy.GetComponent<Linker>()->enabled());
    const auto mixed = copy.children()[0]->GetComponents<Mixed>();
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_FALSE(mixed[0]->enabled());
    EXPECT_TRUE(mixed[1]->enabled());
    EXPECT_TRUE(spare.enabled());
}

TEST(ReferenceTest, AbsentAfterDestroyAndNeverReusedByALaterObject) {
    // Declared outside the inner block so that it outlives the world that owns its object.
    engine::Ref<engine::GameObject> stale;
    {
        testing_support::TestWorld world;
        world.LoadScene(0, [](engine::Scene&) { engine::GameObject::Create("old"); });
        stale = engine::GameObject::Find("old");
        ASSERT_TRUE(stale);
    }
    EXPECT_FALSE(stale) << "the engine that owned it is gone";
    testing_support::TestWorld next;
    // Gives later objects many chances to take the old one's place, which must not bring the
    // handle back to life.
    for (int i = 0; i < 100; ++i)
        next.LoadScene(i, [](engine::Scene&) { engine::GameObject::Create("new"); });
    EXPECT_FALSE(stale);
}

TEST(ReferenceTest, AHandleToADestroyedObjectNeverReachesTheObjectMadeInItsPlace) {
    testing_support::TestWorld world;
    world.LoadScene(0, [](engine::Scene&) {});
    engine::GameObject& old = engine::GameObject::Create("old");
    Linker& oldComponent = old.AddComponent<Linker>();
    const engine::Ref<engine::GameObject> staleObject = &old;
    const engine::Ref<Linker> staleComponent = &oldComponent;
    // Read before the destruction, because the objects can't be asked for their slots afterwards.
    const std::uint32_t freedSlots[] = {old.slotIndex(), oldComponent.slotIndex()};
    engine::Destroy(old);
    world.Frame();
    EXPECT_FALSE(staleObject);
    EXPECT_FALSE(staleComponent);

    // Make objects until the freed places are taken again.
    std::vector<const engine::Object*> made;
    // Living objects do not share a slot and nothing in made is destroyed, so two matches mean
    // that both freed slots are taken again.
    auto reused = [&] {
        int found = 0;
        for (const std::uint32_t slot : freedSlots)
            for (const engine::Object* o : made) found += o->slotIndex() == slot ? 1 : 0;
        return found == 2;
    };
    // The limit turns a slot that never comes back into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 1000 && !reused(); ++i) {
        engine::GameObject& o = engine::GameObject::Create("new");
        made.push_back(&o);
        // Transforms and components take slots as well, so each kind is recorded: a freed slot
        // need not go to an object of the same kind.
        made.push_back(&o.transform());
        made.push_back(&o.AddComponent<Linker>());
    }
    ASSERT_TRUE(reused()) << "no later object took the destroyed one's place";
    // These checks count because the slots are now occupied: the handles must tell the new
    // occupant from the object they were made for.
    EXPECT_FALSE(staleObject);
    EXPECT_FALSE(staleComponent);
    EXPECT_EQ(staleObject.get(), nullptr);
    EXPECT_EQ(staleComponent.get(), nullptr);
}

// The table of slots moves as it grows; handles taken before, and after, still reach their objects.
TEST(ReferenceTest, HandlesReachTheirObjectsWhileTheTableOfSlotsGrows) {
    testing_support::TestWorld world;
    world.LoadScene(0, [](engine::Scene&) {});
    engine::GameObject& first = engine::GameObject::Create("first");
    const engine::Ref<engine::GameObject> early = &first;
    const engine::Ref<Linker> earlyComponent = &first.AddComponent<Linker>();
    // More objects than any test before this one kept alive at once, so the table grows past
    // every size it had.
    constexpr int kMany = 50000;
    std::vector<engine::Ref<engine::GameObject>> late;
    // Handles are taken at every size the table passes through, the first ones long before the
    // last growth.
    for (int i = 0; i < kMany; ++i) late.emplace_back(&engine::GameObject::Create("many"));
    EXPECT_EQ(early.get(), &first);
    EXPECT_EQ(earlyComponent.get(), first.GetComponent<Linker>());
    EXPECT_EQ(late.back()->name, "many");
    // Destroying one object after the growth must empty just its own handles; the first of the
    // later ones still holds.
    engine::Destroy(first);
    world.Frame();
    EXPECT_FALSE(early);
    EXPECT_FALSE(earlyComponent);
    EXPECT_TRUE(late.front());
}

TEST(FindTest, OnlyActiveObjectsAreFound) {
    testing_support::TestWorld world;
    world.LoadScene(0, [](engine::Scene&) {
        auto& parent = engine::GameObject::Create("parent");
        auto& hidden = engine::GameObject::Create("hidden", &parent);
        hidden.tag = "CheckPoint";
        hidden.AddComponent<Linker>();
        auto& shown = engine::GameObject::Create("shown");
        shown.tag = "CheckPoint";
        // Switches off only the child and leaves its parent on, so the searches must look at each
        // object's own state as well. The hidden object was made first, so a tag search that
        // ignored the state could return it.
        hidden.SetActive(false);
    });
    EXPECT_EQ(engine::GameObject::Find("hidden"), nullptr);
    EXPECT_EQ(engine::GameObject::FindWithTag("CheckPoint")->name, "shown");
    EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("CheckPoint").size(), 1u);
    EXPECT_EQ(engine::FindObjectOfType<Linker>(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("parent")->GetComponentInChildren<Linker>(), nullptr);
    // Passing true includes inactive objects, which proves that the component is there and that
    // the plain search above skipped it.
    EXPECT_NE(engine::GameObject::Find("parent")->GetComponentInChildren<Linker>(true), nullptr);
}

}  // namespace
