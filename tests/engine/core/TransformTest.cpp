/*
 * Checks how a Transform turns local values into world ones and back, through parents that are
 * moved, turned and scaled. The fixture makes two root objects, and the tests parent them as they
 * need. Most results are compared within a tolerance, but the last two tests demand equal bits
 * from two ways of reaching the same pose. Another test covers the stamp, a number that has to
 * change on each write and stay put on reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Compares component by component, so a failure names the axis that is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadScene(0, [this](engine::Scene&) {
            parent = &engine::GameObject::Create("parent");
            child = &engine::GameObject::Create("child");
        });
    }
    testing_support::TestWorld world;
    engine::GameObject* parent = nullptr;
    engine::GameObject* child = nullptr;
};

TEST_F(TransformTest, ParentingKeepsTheWorldPoseUnlessTold) {
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    child->transform().SetPosition({10, 0, 5});

    child->transform().SetParent(&parent->transform());
    ExpectNear(child->transform().position(), {10, 0, 5});
    // The parent's yaw of 90 degrees points its right axis along world -z. The child is 5 along +z
    // from it, which is -5 on the parent's x axis.
    ExpectNear(child->transform().localPosition(), {-5, 0, 0});

    parent->transform().SetPosition({0, 0, 0});
    ExpectNear(child->transform().position(), {0, 0, 5});  // rides along with its parent

    // With false the local values stay and the world pose changes: the local (-5, 0, 0) becomes
    // the world position.
    child->transform().SetParent(nullptr, false);
    ExpectNear(child->transform().position(), {-5, 0, 0});  // local values kept as world values
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(parent->transform().childCount(), 0);
}

TEST_F(TransformTest, AxesFollowTheRotation) {
    child->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // A yaw of 90 degrees takes +z to +x and +x to -z, and leaves y alone.
    ExpectNear(child->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().right(), {0, 0, -1});
    ExpectNear(child->transform().up(), {0, 1, 0});
    ExpectNear(child->transform().TransformDirection({0, 0, 2}), {2, 0, 0});
    ExpectNear(child->transform().InverseTransformDirection({2, 0, 0}), {0, 0, 2});
}

// In the first case the child's yaw takes forward to +x, and the parent's pitch about x leaves it
// there. Applied the other way round, forward would end up at (0, -1, 0). Euler angles are not
// unique, so the read-back check compares what the two rotations do to a vector, not the angles.
TEST_F(TransformTest, AChildTurnsWithItsParentAboutEveryAxis) {
    // The parent's turn applies after the child's own, whatever the axes.
    const struct {
        const char* what;
        Vector3 parentEuler, childEuler;
        Vector3 forward, up, right, offsetAt;  // the child's axes and its (0, 0, 1) offset, in the world
    } cases[] = {
        {"parent pitched, child yawed", {90, 0, 0}, {0, 90, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}},
        {"parent rolled, child pitched", {0, 0, 90}, {90, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 1}},
        {"parent yawed, child rolled", {0, 90, 0}, {0, 0, 90}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the pair apart again, since the previous case left the child under the parent.
        parent->transform().SetParent(nullptr);
        child->transform().SetParent(nullptr);
        parent->transform().SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(c.parentEuler));
        child->transform().SetParent(&parent->transform(), false);
        child->transform().SetLocalPosition({0, 0, 1});
        child->transform().SetLocalRotation(Quaternion::Euler(c.childEuler));

        ExpectNear(child->transform().forward(), c.forward);
        ExpectNear(child->transform().up(), c.up);
        ExpectNear(child->transform().right(), c.right);
        // The offset lies in the parent's space, so only the parent's turn moves it: a pitch of 90
        // degrees takes (0, 0, 1) to (0, -1, 0).
        ExpectNear(child->transform().position(), c.offsetAt);
        // The world rotation reads back as the same turn.
        ExpectNear(Quaternion::Euler(child->transform().eulerAngles()) * Vector3(1, 2, 3),
                   child->transform().rotation() * Vector3(1, 2, 3));
    }
}

TEST_F(TransformTest, AChildGivenAWorldRotationFacesItUnderATurnedParent) {
    // The local turn is parent^-1 x world: the other order gives the same result only when the
    // two turns commute, which a pitch and a yaw do not.
    parent->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    // Keeps the local values, so the child takes on the parent's pitch, which the world rotation
    // set next has to undo.
    child->transform().SetParent(&parent->transform(), false);

    child->transform().SetRotation(Quaternion::Euler(0, 90, 0));

    ExpectNear(child->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().up(), {0, 1, 0});
    ExpectNear(child->transform().right(), {0, 0, -1});
}

// Angles wrap into one turn: -90 reads back as 270 and 450 as 90. The tolerance is looser than
// elsewhere because the angles are recovered from a rotation.
TEST_F(TransformTest, LocalEulerAnglesAreReportedFrom0To360) {
    struct Case {
        Vector3 set;
        Vector3 reported;
    };
    const Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}},   {{0, 450, 0}, {0, 90, 0}},  {{-10, 0, 0}, {350, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}}, {{0, 0, -30}, {0, 0, 330}}, {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        child->transform().SetLocalEulerAngles(c.set);
        const Vector3 e = child->transform().localEulerAngles();
        EXPECT_GE(e.y, 0.0f);
        EXPECT_LT(e.y, 360.0f);
        ExpectNear(e, c.reported, 1e-2f);
    }
}

TEST_F(TransformTest, LookAtFacesTheTarget) {
    child->transform().SetPosition({0, 0, 0});
    child->transform().LookAt(Vector3{5, 0, 5});
    // From the origin, (5, 0, 5) lies halfway between +z and +x, which is a yaw of 45 degrees with
    // no pitch.
    ExpectNear(child->transform().forward(), Vector3{1, 0, 1}.normalized());
    ExpectNear(child->transform().eulerAngles(), {0, 45, 0}, 1e-2f);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    parent->SetActive(false);
    child->transform().SetParent(&parent->transform());
    // The child's own flag was not touched; it is inactive through its parent.
    EXPECT_FALSE(child->activeInHierarchy());
    // The child already hangs under the parent, so this would close a loop in the hierarchy.
    EXPECT_THROW(parent->transform().SetParent(&child->transform()), std::logic_error);
}

// Physics tells whether a static moved by the stamps of its chain: every kind of write must move
// the stamp, and reading must not.
TEST_F(TransformTest, EveryWriteMovesTheStampAndReadsDoNot) {
    child->transform().SetParent(&parent->transform());
    // Used by the last entry to overwrite the fields through the type's description instead of a
    // Transform setter. The stamp has to move on that path too.
    const engine::StructType& fields = engine::StructType::Of<engine::Transform>();
    const struct {
        const char* what;
        std::function<void(engine::Transform&)> write;
    } writes[] = {
        {"local position",
         [](engine::Transform& t) {
             t.SetLocalPosition({1, 2, 3});
         }},
        {"local rotation", [](engine::Transform& t) { t.SetLocalRotation(Quaternion::Euler(0, 30, 0)); }},
        {"local scale",
         [](engine::Transform& t) {
             t.SetLocalScale({2, 2, 2});
         }},
        {"local euler angles",
         [](engine::Transform& t) {
             t.SetLocalEulerAngles({0, 45, 0});
         }},
        {"world position",
         [](engine::Transform& t) {
             t.SetPosition({4, 0, 0});
         }},
        {"world rotation", [](engine::Transform& t) { t.SetRotation(Quaternion::Euler(10, 0, 0)); }},
        {"both",
         [](engine::Transform& t) {
             t.SetPositionAndRotation({0, 1, 0}, Quaternion::Euler(0, 0, 5));
         }},
        {"translated",
         [](engine::Transform& t) {
             t.Translate({0, 0, 1});
         }},
        {"rotated in place",
         [](engine::Transform& t) {
             t.Rotate({0, 10, 0});
         }},
        {"rotated in the world",
         [](engine::Transform& t) {
             t.Rotate({0, 10, 0}, engine::Space::World);
         }},
        {"looking at a point",
         [](engine::Transform& t) {
             t.LookAt(Vector3{5, 5, 5});
         }},
        {"to the root, keeping its local values", [](engine::Transform& t) { t.SetParent(nullptr, false); }},
        {"copied by reflection", [&](engine::Transform& t) { fields.CopyFields(&parent->transform(), &t); }},
    };
    // The writes run one after another on the same child, so each starts from the pose the
    // previous one left.
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        engine::Transform& t = child->transform();
        const std::uint64_t before = t.stamp();
        w.write(t);
        EXPECT_NE(t.stamp(), before);
        // lastStamp() is an upper bound for the stamps handed out so far, so a fresh stamp cannot
        // exceed it.
        EXPECT_LE(t.stamp(), engine::Transform::lastStamp());
        const std::uint64_t written = t.stamp();
        // From here to the next check there are only reads, of the whole pose and of its parts.
        Vector3 p, s;
        Quaternion r;
        t.GetWorldPose(p, r, s);
        (void)t.position();
        (void)t.rotation();
        (void)t.lossyScale();
        (void)t.forward();
        EXPECT_EQ(t.stamp(), written);
        // The entry that moves the child to the root leaves it without a parent, so it is put back
        // for the entries after it.
        if (!child->parent()) child->transform().SetParent(&parent->transform());
    }
    EXPECT_NE(parent->transform().stamp(), child->transform().stamp());
}

// The world pose in one walk is the pose the three accessors give, to the bit, at any depth
// (the accessors' rounding is what the statics' placements have always been made with).
TEST_F(TransformTest, TheWorldPoseInOneWalkIsExactlyTheAccessorsPose) {
    // A depth of 1 is a root with no parent, where local and world values coincide.
    for (const int depth : {1, 2, 5, 20}) {
        SCOPED_TRACE(depth);
        engine::GameObject* top = &engine::GameObject::Create("top");
        engine::GameObject* o = top;
        for (int i = 0; i < depth; ++i) {
            engine::Transform& t = o->transform();
            // Uneven values in each link make the result depend on the order of the arithmetic, so
            // a walk that multiplied differently would show up in the last bits. The scales stay
            // positive at a depth of 20: the smallest is 1.3 - 0.02 * 19 = 0.92.
            t.SetLocalPosition({0.37f * i - 1.1f, 2.9f / (i + 1), -0.61f * i});
            t.SetLocalRotation(Quaternion::Euler(13.7f * i + 3, 41.3f - 7.1f * i, 5.9f * i));
            t.SetLocalScale({1.0f + 0.13f * i, 0.7f + 0.09f * i, 1.3f - 0.02f * i});
            // Steps down only while another link is to come, so `o` ends on the last one
            // configured, the leaf.
            if (i + 1 < depth) o = &engine::GameObject::Create("link", o);
        }
        const engine::Transform& leaf = o->transform();
        Vector3 p, s;
        Quaternion r;
        leaf.GetWorldPose(p, r, s);
        const Vector3 ep = leaf.position(), es = leaf.lossyScale();
        const Quaternion er = leaf.rotation();
        // memcmp is stricter than ==, which would let 0 pass for -0.
        EXPECT_EQ(std::memcmp(&p, &ep, sizeof p), 0);
        EXPECT_EQ(std::memcmp(&r, &er, sizeof r), 0);
        EXPECT_EQ(std::memcmp(&s, &es, sizeof s), 0);
    }
}

TEST_F(TransformTest, PositionAndRotationTogetherAreExactlyTheTwoSetOneAfterTheOther) {
    parent->transform().SetPositionAndRotation({3.3f, -1.7f, 0.9f}, Quaternion::Euler(17, 71, -23));
    // An uneven scale on top of the turn makes the conversion to local values round, so a
    // different order of steps could give different bits.
    parent->transform().SetLocalScale({1.5f, 0.8f, 1.1f});
    child->transform().SetParent(&parent->transform());
    // Created under the same parent, so both objects convert the same world pose through the same
    // chain.
    engine::GameObject& twin = engine::GameObject::Create("twin", parent);
    const Vector3 at{7.1f, 0.3f, -2.9f};
    const Quaternion facing = Quaternion::Euler(3, 211, 9);
    child->transform().SetPositionAndRotation(at, facing);
    twin.transform().SetPosition(at);
    twin.transform().SetRotation(facing);
    // Local values are compared because they are what setting a world pose has to work out. Read
    // back in world space, a small difference could be lost in rounding.
    const Vector3 a = child->transform().localPosition(), b = twin.transform().localPosition();
    const Quaternion qa = child->transform().localRotation(), qb = twin.transform().localRotation();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(std::memcmp(&qa, &qb, sizeof qa), 0);
}

}  // namespace
