#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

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
    ExpectNear(child->transform().localPosition(), {-5, 0, 0});

    parent->transform().SetPosition({0, 0, 0});
    ExpectNear(child->transform().position(), {0, 0, 5});  // rides along with its parent

    child->transform().SetParent(nullptr, false);
    ExpectNear(child->transform().position(), {-5, 0, 0});  // local values kept as world values
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(parent->transform().childCount(), 0);
}

TEST_F(TransformTest, AxesFollowTheRotation) {
    child->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(child->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().right(), {0, 0, -1});
    ExpectNear(child->transform().up(), {0, 1, 0});
    ExpectNear(child->transform().TransformDirection({0, 0, 2}), {2, 0, 0});
    ExpectNear(child->transform().InverseTransformDirection({2, 0, 0}), {0, 0, 2});
}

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
        parent->transform().SetParent(nullptr);
        child->transform().SetParent(nullptr);
        parent->transform().SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(c.parentEuler));
        child->transform().SetParent(&parent->transform(), false);
        child->transform().SetLocalPosition({0, 0, 1});
        child->transform().SetLocalRotation(Quaternion::Euler(c.childEuler));

        ExpectNear(child->transform().forward(), c.forward);
        ExpectNear(child->transform().up(), c.up);
        ExpectNear(child->transform().right(), c.right);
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
    child->transform().SetParent(&parent->transform(), false);

    child->transform().SetRotation(Quaternion::Euler(0, 90, 0));

    ExpectNear(child->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().up(), {0, 1, 0});
    ExpectNear(child->transform().right(), {0, 0, -1});
}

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
    ExpectNear(child->transform().forward(), Vector3{1, 0, 1}.normalized());
    ExpectNear(child->transform().eulerAngles(), {0, 45, 0}, 1e-2f);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    parent->SetActive(false);
    child->transform().SetParent(&parent->transform());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_THROW(parent->transform().SetParent(&child->transform()), std::logic_error);
}

}  // namespace
