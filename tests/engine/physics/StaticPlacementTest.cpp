/*
 * Checks that a static collider moved into a pose ends up in Bullet exactly as one created in that
 * pose. For each case, Chain builds two copies of the same hierarchy: one is stepped somewhere
 * else and then moved, the other is built directly at the target. ProxyOf then finds both in the
 * broadphase by collider name, and the Same overloads compare their transforms and bounds bit by
 * bit. The cases lean on what upsets exact equality: negative zeros, mirrored and uneven scales,
 * and long parent chains.
 */
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SameBits.h"
#include "tests/engine/physics/PhysicsScene.h"

using engine::Quaternion;
using engine::Vector3;
using physics_test::PhysicsScene;

namespace {

// Equal to 0 under ==, but with other bits. Adding +0 to it gives +0, so a path that skips such an
// addition keeps a sign that the other path loses.
constexpr float kNegZero = -0.0f;

// The defaults make an empty LocalPose an unrotated, unscaled one at the origin, as the traffic
// car's single parent uses.
struct LocalPose {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    Vector3 scale = Vector3::one();
};

enum class Shape { Box, Sphere };

struct PlacementCase {
    const char* name;
    std::vector<LocalPose> parents;  // the root's first
    LocalPose own;
    Vector3 center;  // the shape's, local
    Shape shape = Shape::Box;
};

// The object `own` sits on, under a fresh copy of `parents`.
engine::GameObject& Chain(const std::string& name, const PlacementCase& c) {
    engine::GameObject* parent = nullptr;
    for (std::size_t i = 0; i < c.parents.size(); ++i) {
        engine::GameObject& g = engine::GameObject::Create(name + "-parent" + std::to_string(i), parent);
        g.transform().SetLocalPosition(c.parents[i].position);
        g.transform().SetLocalRotation(c.parents[i].rotation);
        g.transform().SetLocalScale(c.parents[i].scale);
        parent = &g;
    }
    engine::GameObject& g = engine::GameObject::Create(name, parent);
    // Only the scale of `own` is applied here. The caller sets position and rotation, which lets
    // one copy stand elsewhere first.
    g.transform().SetLocalScale(c.own.scale);
    if (c.shape == Shape::Box) {
        auto& box = g.AddComponent<engine::BoxCollider>();
        box.SetSize({1.8f, 1.5f, 4.4f});
        box.SetCenter(c.center);
    } else {
        auto& sphere = g.AddComponent<engine::SphereCollider>();
        sphere.SetRadius(0.6f);
        sphere.SetCenter(c.center);
    }
    return g;
}

const btDbvtProxy* ProxyOf(const std::string& name) {
    // The cast holds only while the world is created with a btDbvtBroadphase.
    auto& tree =
        static_cast<btDbvtBroadphase&>(*engine::PhysicsWorld::Current().bulletWorld().getBroadphase());
    // The bound is inclusive because the list at index STAGECOUNT holds the resting proxies, after
    // the lists of the moving stages. Stopping short of it would miss statics that have come to
    // rest.
    for (int stage = 0; stage <= btDbvtBroadphase::STAGECOUNT; ++stage) {
        for (const btDbvtProxy* p = tree.m_stageRoots[stage]; p; p = p->links[1]) {
            const auto& object = *static_cast<const btCollisionObject*>(p->m_clientObject);
            if (engine::PhysicsWorld::ColliderOf(object, 0)->name() == name) return p;
        }
    }
    return nullptr;
}

bool Same(const btVector3& a, const btVector3& b) {
    // Only x, y and z count; the fourth float a btVector3 carries is left out.
    return engine::SameBits(a.x(), b.x()) && engine::SameBits(a.y(), b.y()) && engine::SameBits(a.z(), b.z());
}

bool Same(const btTransform& a, const btTransform& b) {
    for (int row = 0; row < 3; ++row)
        if (!Same(a.getBasis()[row], b.getBasis()[row])) return false;
    return Same(a.getOrigin(), b.getOrigin());
}

std::vector<LocalPose> Twenty() {
    std::vector<LocalPose> chain;
    // Every level turns and scales a little, unevenly, so rounding builds up over the twenty.
    // Combining the levels in another order would be likely to show in the last bits.
    for (int i = 0; i < 20; ++i)
        chain.push_back({{0.1f * i, kNegZero, -0.3f}, Quaternion::Euler(3.0f * i, 7, -1), {1.01f, 0.99f, 1}});
    return chain;
}

// A static placed where its Transform now puts it gives Bullet the same bits as one built there:
// moving one takes shortcuts that building does not (the pose from its snapshot, a box's bounds
// computed inline), and a bit apart would make a run play out differently.
TEST(StaticPlacementTest, APlacedStaticMatchesOneBuiltInItsPlace) {
    const Quaternion tilted = Quaternion::Euler(10, 35, -20);
    const PlacementCase cases[] = {
        {"at the root, negative zeros", {}, {{kNegZero, kNegZero, kNegZero}}, {kNegZero, 0, kNegZero}},
        {"at the root, negative zeros, a sphere",
         {},
         {{kNegZero, kNegZero, kNegZero}},
         {kNegZero, kNegZero, kNegZero},
         Shape::Sphere},
        {"a traffic car's", {{}}, {{12.5f, 0, -40.25f}, Quaternion::Euler(0, 137, 0)}, {0, 0.75f, 0}},
        {"under a rotated and scaled parent, a nonzero centre",
         {{{3, -2, 7}, tilted, {2, 0.5f, 1.5f}}},
         {{1, 0.25f, -3}, Quaternion::Euler(0, 90, 5)},
         {0.2f, 0.75f, -0.3f}},
        {"under a rotated and scaled parent, a sphere",
         {{{3, -2, 7}, tilted, {2, 0.5f, 1.5f}}},
         {{1, 0.25f, -3}, Quaternion::Euler(0, 90, 5)},
         {0.2f, 0.75f, -0.3f},
         Shape::Sphere},
        {"three parents, a mirrored one, negative zeros",
         {{{kNegZero, 1, kNegZero}, Quaternion::Euler(0, 180, 0)},
          {{0.5f, kNegZero, 2}, tilted, {-1, 1, 1}},
          {{kNegZero, kNegZero, kNegZero}, Quaternion::Euler(45, 0, 45), {1, 3, 0.25f}}},
         {{kNegZero, 0, kNegZero}, Quaternion::Euler(0, 0, 90), {1, 2, 1}},
         {kNegZero, kNegZero, kNegZero}},
        {"twenty parents", Twenty(), {{2, 0, 1}, Quaternion::Euler(0, 30, 0)}, {0, 0.75f, 0.5f}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        // Elsewhere first, under the same scale, so the move is a placement, not a rebuild.
        engine::GameObject& placed = Chain("placed", c);
        placed.transform().SetLocalPosition(c.own.position + Vector3{50, 0, -20});
        placed.transform().SetLocalRotation(Quaternion::Euler(0, 20, 0));
        // This step puts the object into the world at its first place. Without it, the later
        // writes would merge with its creation and the test would compare two freshly built
        // statics.
        scene.Steps(1);
        placed.transform().SetLocalPosition(c.own.position);
        placed.transform().SetLocalRotation(c.own.rotation);
        // Made under its own copy of the parents, in the same spot as the placed one. Neither has
        // a Rigidbody, so the overlap pushes nothing. The one step below then brings both up to
        // date.
        engine::GameObject& built = Chain("built", c);
        built.transform().SetLocalPosition(c.own.position);
        built.transform().SetLocalRotation(c.own.rotation);
        scene.Steps(1);

        const btDbvtProxy* placedProxy = ProxyOf("placed");
        const btDbvtProxy* builtProxy = ProxyOf("built");
        // ProxyOf returns null when no collider has the name, so this has to stop the test before
        // the dereferences.
        ASSERT_TRUE(placedProxy && builtProxy);
        const auto& placedObject = *static_cast<const btCollisionObject*>(placedProxy->m_clientObject);
        const auto& builtObject = *static_cast<const btCollisionObject*>(builtProxy->m_clientObject);
        EXPECT_TRUE(Same(placedObject.getWorldTransform(), builtObject.getWorldTransform()));
        // Bullet keeps this second transform beside the world one. Measuring it against the built
        // object's world transform catches a move that updated only the first and left this at the
        // old place.
        EXPECT_TRUE(Same(placedObject.getInterpolationWorldTransform(), builtObject.getWorldTransform()));
        // These are the bounds stored in the broadphase itself, so a difference would show even
        // where the transforms agree.
        EXPECT_TRUE(Same(placedProxy->m_aabbMin, builtProxy->m_aabbMin));
        EXPECT_TRUE(Same(placedProxy->m_aabbMax, builtProxy->m_aabbMax));
    }
}

}  // namespace
