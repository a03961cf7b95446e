#include "engine/physics/RayTest.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "tests/engine/physics/PhysicsScene.h"

using engine::Vector3;
using physics_test::PhysicsScene;

namespace {

const btCollisionObject& ObjectOf(const btBroadphaseProxy& proxy) {
    return *static_cast<const btCollisionObject*>(proxy.m_clientObject);
}

// Solids only, as the raycast vehicle's ground ray asks.
class SolidsFilter final : public engine::RayFilter {
public:
    bool Accept(const btBroadphaseProxy& proxy) const override {
        return ObjectOf(proxy).hasContactResponse() &&
               (proxy.m_collisionFilterMask & engine::CollisionGroup::kQuery) != 0;
    }
};

class EverythingFilter final : public engine::RayFilter {
public:
    bool Accept(const btBroadphaseProxy&) const override { return true; }
};

// Everything but one object, as a ray that skips its own body.
class AllButFilter final : public engine::RayFilter {
public:
    void Skip(const btCollisionObject* object) { skipped_ = object; }
    bool Accept(const btBroadphaseProxy& proxy) const override { return &ObjectOf(proxy) != skipped_; }

private:
    const btCollisionObject* skipped_ = nullptr;
};

// What btDbvtBroadphase::rayTest meets, set up as btCollisionWorld::rayTest sets it up, in order.
std::vector<const btBroadphaseProxy*> BulletsCandidates(btDbvtBroadphase& tree, const btVector3& from,
                                                        const btVector3& to) {
    struct Collect final : btBroadphaseRayCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            met.push_back(proxy);
            return true;
        }
        std::vector<const btBroadphaseProxy*> met;
    } collect;
    const btVector3 direction = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
        collect.m_rayDirectionInverse[i] = direction[i] == 0 ? BT_LARGE_FLOAT : 1 / direction[i];
        collect.m_signs[i] = collect.m_rayDirectionInverse[i] < 0;
    }
    collect.m_lambda_max = direction.dot(to - from);
    tree.rayTest(from, to, collect);
    return collect.met;
}

// Bullet's own walk: each accepted candidate tested exactly, and of equal fractions the first met
// kept.
std::optional<engine::NearestRayHit> BulletsAnswer(btDbvtBroadphase& tree, const btVector3& from,
                                                   const btVector3& to, const engine::RayFilter& filter) {
    std::optional<engine::NearestRayHit> nearest;
    for (const btBroadphaseProxy* proxy : BulletsCandidates(tree, from, to)) {
        if (!filter.Accept(*proxy)) continue;
        const auto hit = engine::RayTestObject(ObjectOf(*proxy), from, to);
        if (hit && (!nearest || hit->fraction < nearest->hit.fraction))
            nearest = engine::NearestRayHit{&ObjectOf(*proxy), *hit};
    }
    return nearest;
}

std::string Describe(const std::optional<engine::NearestRayHit>& hit) {
    if (!hit) return "nothing";
    const engine::Collider* c = engine::PhysicsWorld::ColliderOf(*hit->object, hit->hit.child);
    return (c ? c->name() : std::string("?")) + " at " + std::to_string(hit->hit.fraction);
}

void ExpectSame(const std::optional<engine::NearestRayHit>& actual,
                const std::optional<engine::NearestRayHit>& expected) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << Describe(actual) << " vs " << Describe(expected);
    if (!expected) return;
    EXPECT_EQ(actual->object, expected->object) << Describe(actual) << " vs " << Describe(expected);
    // Bit for bit: the game's results hang on them.
    EXPECT_EQ(actual->hit.fraction, expected->hit.fraction);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(actual->hit.normal[i], expected->hit.normal[i]) << "axis " << i;
    EXPECT_EQ(actual->hit.child, expected->hit.child);
}

// A small city block: ground, two slabs with equal tops side by side and two tiles overlapping, a
// turned ramp, a crate, a ball, a checkpoint volume, a static that moves every step (as traffic
// does) and a lift level with the slabs and overlapping one that has moved too, a resting body and
// a kinematic cart of two boxes and a trigger.
class RayScene : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Ground();
        scene.Box("slab west", {0, 0.5f, 10}, {4, 1, 4});
        scene.Box("slab east", {4, 0.5f, 10}, {4, 1, 4});
        scene.Box("tile low", {-10, 0.25f, 10}, {4, 0.5f, 4});
        scene.Box("tile high", {-8, 0.25f, 10}, {4, 0.5f, 4});
        scene.Box("ramp", {10, 0, -10}, {6, 1, 10}).transform().SetEulerAngles({15, 30, 0});
        scene.Box("crate", {0, 1, -10}, {2, 2, 2});
        scene.Box("checkpoint", {0, 2, 20}, {6, 4, 1}, true, "CheckPoint");
        auto& ball = engine::GameObject::Create("ball");
        ball.transform().SetPosition({-10, 1, -10});
        ball.AddComponent<engine::SphereCollider>().SetRadius(1);
        mover = &scene.Box("mover", {20, 0.75f, 0}, {2, 1.5f, 4});
        lift = &scene.Box("lift", {7.5f, 0.5f, 10}, {4, 1, 4});

        scene.Box("resting", {-20, 0.5f, 0}, {1, 1, 1}).AddComponent<engine::Rigidbody>();
        auto& cart = engine::GameObject::Create("cart");
        cart.transform().SetPosition({0, 3, 30});
        auto& rigid = cart.AddComponent<engine::Rigidbody>();
        rigid.isKinematic = true;
        for (float x : {-1.5f, 1.5f}) {
            auto& part = engine::GameObject::Create(x < 0 ? "cart left" : "cart right");
            part.transform().SetParent(&cart.transform());
            part.transform().SetLocalPosition({x, 0, 0});
            part.AddComponent<engine::BoxCollider>().SetSize({2, 1, 2});
        }
        auto& sensor = engine::GameObject::Create("cart sensor");
        sensor.transform().SetParent(&cart.transform());
        sensor.transform().SetLocalPosition({0, 1.5f, 0});
        auto& sensorBox = sensor.AddComponent<engine::BoxCollider>();
        sensorBox.SetSize({3, 1, 3});
        sensorBox.SetTrigger(true);

        for (int i = 0; i < 120; ++i) {
            mover->transform().SetPosition({20, 0.75f, 0.1f * i});
            lift->transform().SetPosition({7.5f, 0.5f, 10.0f + 0.01f * (i - 119)});
            scene.Steps(1);
        }
        tree = dynamic_cast<btDbvtBroadphase*>(engine::PhysicsWorld::Current().bulletWorld().getBroadphase());
        ASSERT_TRUE(tree);
        // Both of the tree's sets are walked: the mover and the lift in the moving one, the
        // rest of the block in the resting one.
        ASSERT_GT(tree->m_sets[0].m_leaves, 1);
        ASSERT_GT(tree->m_sets[1].m_leaves, 5);
        notCart.Skip(&rigid.bulletBody());
    }

    // The fast walk, Bullet's walk through the generic entry, the rays of the world's broadphase,
    // and Bullet's own answer agree.
    void ExpectBulletsAnswer(const btVector3& from, const btVector3& to, const engine::RayFilter& filter) {
        const auto expected = BulletsAnswer(*tree, from, to, filter);
        ExpectSame(engine::CastRay(*tree, from, to, filter, stack), expected);
        ExpectSame(engine::CastRay(static_cast<btBroadphaseInterface&>(*tree), from, to, filter), expected);
        ExpectSame(engine::BroadphaseRays(*tree).Cast(from, to, filter), expected);
    }

    PhysicsScene scene;
    engine::GameObject* mover = nullptr;
    engine::GameObject* lift = nullptr;
    btDbvtBroadphase* tree = nullptr;
    std::vector<const btDbvtNode*> stack;
    SolidsFilter onlySolids;
    EverythingFilter everything;
    AllButFilter notCart;
};

TEST_F(RayScene, EachRayOfTheTableMeetsWhatBulletsWalkMeets) {
    const struct {
        const char* name;
        btVector3 from, to;
    } rays[] = {
        {"a wheel ray down onto the ground", {30, 1, 30}, {30, -0.5f, 30}},
        {"down onto the seam of two slabs with equal tops", {2, 1.6f, 10}, {2, 0.4f, 10}},
        {"down onto the lift where it overlaps a slab", {5.8f, 1.6f, 10}, {5.8f, 0.4f, 10}},
        {"down onto two overlapping tiles with equal tops", {-9, 1, 10}, {-9, 0, 10}},
        {"down along the crate's side face", {1, 4, -10}, {1, -1, -10}},
        {"across along the crate's top face", {-5, 2, -10}, {5, 2, -10}},
        {"from inside the crate", {0, 1, -10}, {0, -2, -10}},
        {"onto the turned ramp", {10, 6, -10}, {10, -2, -10}},
        {"onto the ball", {-10, 5, -10.3f}, {-10, -1, -10.3f}},
        {"onto the moving static", {20, 3, 11.9f}, {20, 0, 11.9f}},
        {"through both boxes of the cart", {-5, 3, 30}, {5, 3, 30}},
        {"down through the cart's trigger", {1.5f, 6, 30}, {1.5f, 0, 30}},
        {"through the checkpoint volume", {0, 2, 15}, {0, 2, 25}},
        {"past everything", {0, 50, 0}, {10, 60, 5}},
        {"long and slanted across the block", {-90, 20, -90}, {90, -1, 90}},
        {"a point", {30, 1, 30}, {30, 1, 30}},
        {"from far off the ground's corner", {-500, 1, -500}, {-100, -1, -100}},
    };
    const struct {
        const char* name;
        const engine::RayFilter& filter;
    } filters[] = {{"solids", onlySolids}, {"everything", everything}, {"all but the cart", notCart}};
    for (const auto& filter : filters)
        for (const auto& ray : rays) {
            SCOPED_TRACE(std::string(ray.name) + ", " + filter.name);
            ExpectBulletsAnswer(ray.from, ray.to, filter.filter);
        }
}

TEST_F(RayScene, OfEqualTopsTheFirstMetWins) {
    const struct {
        const char* name;
        btVector3 from, to;
        const char* first;  // names of the two colliders hit at the same fraction
        const char* second;
        bool acrossSets;  // one in the tree's moving set, one in its resting set
    } ties[] = {
        {"two tiles, both in the resting set", {-9, 1, 10}, {-9, 0, 10}, "tile low", "tile high", false},
        {"a slab and the lift, in the two sets",
         {5.8f, 1.6f, 10},
         {5.8f, 0.4f, 10},
         "slab east",
         "lift",
         true},
    };
    for (const auto& tie : ties) {
        SCOPED_TRACE(tie.name);
        // A case is only worth its name if Bullet meets both and both are hit at the same fraction.
        std::vector<float> fractions;
        std::vector<int> stages;
        for (const btBroadphaseProxy* proxy : BulletsCandidates(*tree, tie.from, tie.to)) {
            const engine::Collider* c = engine::PhysicsWorld::ColliderOf(ObjectOf(*proxy), 0);
            if (!c || (c->name() != tie.first && c->name() != tie.second)) continue;
            const auto hit = engine::RayTestObject(ObjectOf(*proxy), tie.from, tie.to);
            ASSERT_TRUE(hit) << c->name();
            fractions.push_back(hit->fraction);
            stages.push_back(static_cast<const btDbvtProxy*>(proxy)->stage);
        }
        ASSERT_EQ(fractions.size(), 2u);
        ASSERT_EQ(fractions[0], fractions[1]);
        const int resting = btDbvtBroadphase::STAGECOUNT;
        ASSERT_EQ((stages[0] == resting) != (stages[1] == resting), tie.acrossSets);
        ExpectBulletsAnswer(tie.from, tie.to, onlySolids);
    }
}

TEST_F(RayScene, ScatteredRaysMeetWhatBulletsWalkMeets) {
    std::mt19937 random(22);
    std::uniform_real_distribution<float> across(-40, 40);
    std::uniform_real_distribution<float> height(-0.5f, 3);
    std::uniform_real_distribution<float> reach(-3, 3);
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        const btVector3 from(across(random), height(random), across(random));
        // Half of them short and straight down, as wheels cast them; the rest any way.
        const btVector3 to =
            i % 2 ? from + btVector3(0, -1.5f, 0)
                  : from + btVector3(reach(random), reach(random), reach(random)) * (1 + i % 7);
        SCOPED_TRACE(i);
        ExpectBulletsAnswer(from, to, i % 3 ? static_cast<const engine::RayFilter&>(onlySolids) : everything);
        if (BulletsAnswer(*tree, from, to, onlySolids)) ++hits;
    }
    // Most land on something, so the agreement says something.
    EXPECT_GT(hits, 1000);
}

// Four wheel rays a car's wheelbase apart, as one vehicle update casts them; rays elsewhere, which
// gather again; and after the tree has changed, cleared and cast again.
TEST_F(RayScene, WheelRaysCastTogetherMeetWhatBulletsWalkMeets) {
    const btScalar halfWidth = 0.8f, halfBase = 1.3f;
    const btScalar reach = std::hypot(2 * halfWidth, 2 * halfBase);
    engine::NearbyRays wheels(reach);
    // The same rays as a car casts them, through its broadphase.
    engine::BroadphaseRays car(*tree, reach);
    const auto clear = [&] {
        wheels.Clear();
        car.Clear();
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-30, 30);
    std::uniform_real_distribution<float> turn(0, 6.3f);
    const auto castAround = [&](const btVector3& centre, float yaw) {
        const btMatrix3x3 heading(btQuaternion(btVector3(0, 1, 0), yaw));
        for (const btVector3 corner :
             {btVector3(-halfWidth, 0, halfBase), btVector3(halfWidth, 0, halfBase),
              btVector3(-halfWidth, 0, -halfBase), btVector3(halfWidth, 0, -halfBase)}) {
            const btVector3 from = centre + heading * corner;
            const btVector3 to = from + btVector3(0, -1.2f, 0);
            const auto expected = BulletsAnswer(*tree, from, to, onlySolids);
            ExpectSame(wheels.Cast(*tree, from, to, onlySolids), expected);
            ExpectSame(car.Cast(from, to, onlySolids), expected);
        }
    };
    // Each spot's rays lie outside the leaves gathered at the spot before.
    const btVector3 spots[] = {{2, 1.5f, 10}, {5.8f, 1.5f, 10}, {-9, 1.2f, 10}, {20, 2, 11}, {0, 2.5f, -10}};
    clear();
    for (const btVector3& spot : spots) {
        SCOPED_TRACE(spot.x());
        castAround(spot, turn(random));
    }
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        clear();
        castAround(btVector3(across(random), 1, across(random)), turn(random));
    }

    clear();
    castAround({20, 1.5f, 11.9f}, 0);
    for (int i = 0; i < 30; ++i) {
        mover->transform().SetPosition({20, 0.75f, 11.9f - 0.3f * i});
        scene.Steps(1);
    }
    clear();
    castAround({20, 1.5f, 3}, 0.3f);
}

// The walk keeps a node only when the segment's bounds meet it, and relies on each box of the tree
// holding its children's; the statics moved in the tree must keep it so.
TEST_F(RayScene, EveryNodeOfTheTreeHoldsItsChildren) {
    for (int i = 0; i < 200; ++i) {
        mover->transform().SetPosition({20 - 0.05f * i, 0.75f, 12 + 0.2f * (i % 17)});
        scene.Steps(1);
    }
    for (const btDbvt& set : tree->m_sets) {
        std::vector<const btDbvtNode*> open{set.m_root};
        while (!open.empty()) {
            const btDbvtNode* node = open.back();
            open.pop_back();
            if (!node || node->isleaf()) continue;
            for (const btDbvtNode* child : node->childs) {
                EXPECT_TRUE(node->volume.Contain(child->volume));
                open.push_back(child);
            }
        }
    }
    ExpectBulletsAnswer({20, 3, 2}, {20, 0, 2}, onlySolids);
}

// A world on the brute-force broadphase casts through that broadphase's own ray test, and meets
// what the tree's world meets, at the same distances.
TEST(BroadphaseRays, BruteForceWorldMeetsWhatTheTreeWorldMeets) {
    using Broadphase = engine::PhysicsWorld::Broadphase;
    using engine::QueryTriggers;
    const struct {
        const char* name;
        Vector3 origin, direction;
        float maxDistance;  // metres
        QueryTriggers triggers;
        bool skipCart;
        const char* met;  // the collider's name, or null for nothing
    } rays[] = {
        {"down onto the crate", {0, 5, 0}, {0, -1, 0}, 10, QueryTriggers::Ignore, false, "crate"},
        {"down beside the crate", {3, 5, 0}, {0, -1, 0}, 10, QueryTriggers::Ignore, false, "ground"},
        {"short of the crate", {0, 5, 0}, {0, -1, 0}, 2, QueryTriggers::Ignore, false, nullptr},
        {"down through the checkpoint", {0, 5, 8}, {0, -1, 0}, 10, QueryTriggers::Ignore, false, "ground"},
        {"down onto the checkpoint", {0, 5, 8}, {0, -1, 0}, 10, QueryTriggers::Collide, false, "checkpoint"},
        {"across onto the ball", {-20, 1, -8}, {1, 0, 0}, 30, QueryTriggers::Ignore, false, "ball"},
        {"down onto the cart", {8, 5, 0}, {0, -1, 0}, 10, QueryTriggers::Ignore, false, "cart"},
        {"down past the skipped cart", {8, 5, 0}, {0, -1, 0}, 10, QueryTriggers::Ignore, true, "ground"},
        {"up into nothing", {0, 5, 0}, {0, 1, 0}, 100, QueryTriggers::Collide, false, nullptr},
    };
    const auto distances = [&](Broadphase broadphase) {
        PhysicsScene scene;
        auto& physics = scene.world.engine().GetOrCreateSystem<engine::PhysicsWorld>(broadphase);
        EXPECT_EQ(dynamic_cast<btDbvtBroadphase*>(physics.bulletWorld().getBroadphase()) != nullptr,
                  broadphase == Broadphase::Tree);
        scene.Ground();
        scene.Box("crate", {0, 1, 0}, {2, 2, 2});
        scene.Box("checkpoint", {0, 2, 8}, {6, 4, 1}, true, "CheckPoint");
        auto& ball = engine::GameObject::Create("ball");
        ball.transform().SetPosition({-10, 1, -8});
        ball.AddComponent<engine::SphereCollider>().SetRadius(1);
        engine::Rigidbody& cart = scene.Ball("cart", {8, 1, 0});
        cart.isKinematic = true;
        scene.Steps(2);
        std::vector<float> out;
        for (const auto& ray : rays) {
            SCOPED_TRACE(ray.name);
            const auto hit = physics.Raycast(ray.origin, ray.direction, ray.maxDistance, ray.triggers,
                                             ray.skipCart ? &cart : nullptr);
            EXPECT_EQ(hit ? hit->collider->name() : "nothing", ray.met ? ray.met : "nothing");
            out.push_back(hit ? hit->distance : -1);
        }
        return out;
    };
    const std::vector<float> tree = distances(Broadphase::Tree);
    EXPECT_EQ(distances(Broadphase::BruteForce), tree);
}

}  // namespace
