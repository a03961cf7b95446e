#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsScene.h"

using engine::Vector3;
using physics_test::ContactLog;
using physics_test::PhysicsScene;
using Lines = std::vector<std::string>;

namespace {

// A "Player" ball gliding along +x through a "CheckPoint" volume at x = 5, without gravity.
class TriggerPass : public ::testing::Test {
protected:
    void SetUp() override {
        gate = &scene.Box("gate", {5, 1, 0}, {2, 4, 4}, true, "CheckPoint");
        gateLog = &gate->AddComponent<ContactLog>();
        ball = &scene.Ball("ball", {0, 1, 0}, 0.5f, "Player");
        ball->useGravity = false;
        ballLog = &ball->gameObject().AddComponent<ContactLog>();
        scene.Steps(1);
        ball->SetVelocity({5, 0, 0});
    }

    PhysicsScene scene;
    engine::GameObject* gate = nullptr;
    ContactLog* gateLog = nullptr;
    engine::Rigidbody* ball = nullptr;
    ContactLog* ballLog = nullptr;
};

TEST_F(TriggerPass, EntersAndLeavesOnceOnBothSides) {
    scene.Steps(150);  // 3 s: from x = 0 to x = 15, well through
    EXPECT_EQ(gateLog->lines, (Lines{"enter:Player", "exit:Player"}));
    EXPECT_EQ(ballLog->lines, (Lines{"enter:CheckPoint", "exit:CheckPoint"}));
}

TEST_F(TriggerPass, EnterComesWhenTheShapesFirstOverlap) {
    // The ball's edge reaches the volume's face (x = 4) at x = 3.5, 0.7 s in.
    scene.Steps(34);
    EXPECT_TRUE(gateLog->lines.empty());
    scene.Steps(3);
    EXPECT_EQ(gateLog->lines, (Lines{"enter:Player"}));
}

TEST_F(TriggerPass, DisabledColliderReportsNothing) {
    gate->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    scene.Steps(150);
    EXPECT_TRUE(gateLog->lines.empty());
    EXPECT_TRUE(ballLog->lines.empty());
}

TEST_F(TriggerPass, ReEnabledInsideEntersAgain) {
    scene.Steps(50);  // x = 5, inside
    auto* box = gate->GetComponent<engine::BoxCollider>();
    box->SetEnabled(false);
    scene.Steps(2);
    box->SetEnabled(true);
    scene.Steps(2);
    EXPECT_EQ(gateLog->lines, (Lines{"enter:Player", "enter:Player"}));
}

TEST_F(TriggerPass, DeactivatingAnObjectInsideEndsItsContactsWithoutExit) {
    scene.Steps(50);
    ball->gameObject().SetActive(false);
    scene.Steps(100);
    EXPECT_EQ(gateLog->lines, (Lines{"enter:Player"}));
    EXPECT_EQ(ballLog->lines, (Lines{"enter:CheckPoint"}));
}

TEST_F(TriggerPass, DestroyingTheVolumeInsideSendsNoExit) {
    scene.Steps(50);
    engine::Destroy(*gate);
    scene.Steps(100);
    EXPECT_EQ(ballLog->lines, (Lines{"enter:CheckPoint"}));
}

TEST(TriggerTest, OverlappingPassesOfSeveralBodiesThroughTwoVolumesEachEnterAndLeaveOnce) {
    // Three balls a metre apart glide through two volumes; each ball is inside the first volume
    // while the next ones enter it, so pairs start, go on and end in the same steps.
    PhysicsScene scene;
    auto& first = scene.Box("first", {5, 1, 0}, {2, 4, 4}, true, "First");
    auto& second = scene.Box("second", {12, 1, 0}, {2, 4, 4}, true, "Second");
    auto& firstLog = first.AddComponent<ContactLog>();
    auto& secondLog = second.AddComponent<ContactLog>();
    std::vector<ContactLog*> ballLogs;
    for (int i = 0; i < 3; ++i) {
        const float z = -1.2f + 1.2f * static_cast<float>(i);
        engine::Rigidbody& ball =
            scene.Ball("ball", {-static_cast<float>(i), 1, z}, 0.4f, "Ball" + std::to_string(i));
        ball.useGravity = false;
        ballLogs.push_back(&ball.gameObject().AddComponent<ContactLog>());
    }
    scene.Steps(1);
    for (const ContactLog* log : ballLogs) log->GetComponent<engine::Rigidbody>()->SetVelocity({5, 0, 0});
    scene.Steps(250);  // 5 s: every ball well past the second volume
    const Lines order{"enter:Ball0", "enter:Ball1", "enter:Ball2", "exit:Ball0", "exit:Ball1", "exit:Ball2"};
    EXPECT_EQ(firstLog.lines, order);
    EXPECT_EQ(secondLog.lines, order);
    for (const ContactLog* log : ballLogs)
        EXPECT_EQ(log->lines, (Lines{"enter:First", "exit:First", "enter:Second", "exit:Second"}));
}

TEST(TriggerTest, MeetsKinematicBodiesAndOtherTriggersButNeverStaticSolids) {
    PhysicsScene scene;
    auto& volume = scene.Box("volume", {0, 0, 0}, {4, 4, 4}, true, "CheckPoint");
    auto& volumeLog = volume.AddComponent<ContactLog>();
    scene.Box("wall", {1, 0, 0}, {1, 1, 1}, false, "Wall");
    scene.Box("otherVolume", {-1, 0, 0}, {1, 1, 1}, true, "Other");
    engine::Rigidbody& rider = scene.Ball("rider", {0, 10, 0}, 0.5f, "Player");
    rider.isKinematic = true;
    scene.Steps(3);
    EXPECT_TRUE(volumeLog.lines.empty());
    rider.transform().SetPosition({0, 0, 1});
    scene.Steps(3);
    EXPECT_EQ(volumeLog.lines, (Lines{"enter:Player"}));
}

TEST(TriggerTest, ChildSensorOfABodyReportsToTheBodyObjectToo) {
    PhysicsScene scene;
    scene.Box("checkpoint", {5, 1, 0}, {1, 4, 4}, true, "CheckPoint");
    engine::Rigidbody& car = scene.Ball("car", {0, 1, 0}, 0.5f, "Player");
    car.useGravity = false;
    auto& carLog = car.gameObject().AddComponent<ContactLog>();
    engine::GameObject& sensor = engine::GameObject::Create("sensor", &car.gameObject());
    sensor.transform().SetLocalPosition({2, 0, 0});
    auto& sensorBox = sensor.AddComponent<engine::BoxCollider>();
    sensorBox.SetTrigger(true);
    sensorBox.SetSize({0.5f, 0.5f, 0.5f});
    scene.Steps(1);
    EXPECT_EQ(sensorBox.attachedRigidbody(), &car);
    // The sensor sits inside its own body's reach but never meets it.
    car.SetVelocity({2, 0, 0});
    scene.Steps(80);  // the sensor (x + 2) reaches the checkpoint a second before the ball does
    EXPECT_EQ(carLog.lines, (Lines{"enter:CheckPoint"}));
    EXPECT_NEAR(sensor.transform().position().x, car.position().x + 2, 1e-4f);
}

TEST(TriggerTest, TriggerSwitchedToSolidStopsWhatFallsOnIt) {
    PhysicsScene scene;
    auto& slab = scene.Box("slab", {0, 0, 0}, {4, 1, 4}, true, "Slab");
    auto& slabLog = slab.AddComponent<ContactLog>();
    engine::Rigidbody& ball = scene.Ball("ball", {0, 3, 0}, 0.5f, "Player");
    scene.Steps(100);
    EXPECT_LT(ball.position().y, -2);
    EXPECT_EQ(slabLog.lines, (Lines{"enter:Player", "exit:Player"}));

    slab.GetComponent<engine::BoxCollider>()->SetTrigger(false);
    ball.SetPosition({0, 3, 0});
    scene.Steps(100);
    EXPECT_NEAR(ball.position().y, 1.0f, 0.02f);
    EXPECT_EQ(slabLog.lines, (Lines{"enter:Player", "exit:Player", "hit:Player"}));
}

TEST(TriggerTest, PropTouchedByACarBecomesASolidBody) {
    PhysicsScene scene;
    scene.Ground();
    auto& prop = scene.Box("prop", {0, 0.5f, 0}, {1, 1, 1}, true, "AddRigidbody");
    engine::Rigidbody& car = scene.Ball("car", {-3, 0.6f, 0}, 0.5f, "Player");
    car.useGravity = false;
    auto& carLog = car.gameObject().AddComponent<ContactLog>();
    scene.Steps(1);
    car.SetVelocity({4, 0, 0});
    while (carLog.lines.empty() && scene.world.engine().time().frameCount < 100) scene.Steps(1);
    ASSERT_EQ(carLog.lines, (Lines{"enter:AddRigidbody"}));
    // What a handler does on that entry.
    prop.AddComponent<engine::Rigidbody>();
    prop.GetComponent<engine::BoxCollider>()->SetTrigger(false);
    scene.Steps(60);
    EXPECT_GT(prop.transform().position().x, 0.5f);  // pushed ahead of the car
    EXPECT_EQ(carLog.lines.size(), 1u);              // no trigger exit for the switched volume
}

struct NormalCase {
    const char* name;
    Vector3 velocity;        // of a ball starting at (0, 5, 0)
    Vector3 obstacle;        // centre of a 2 m static cube
    Vector3 expectedNormal;  // as the ball receives it
};

TEST(CollisionTest, NormalPointsFromTheOtherColliderTowardsTheReceiver) {
    const NormalCase cases[] = {
        {"falling onto it", {0, -5, 0}, {0, 2, 0}, {0, 1, 0}},
        {"running into it on its right", {5, 0, 0}, {3, 5, 0}, {-1, 0, 0}},
        {"running into it ahead", {0, 0, 5}, {0, 5, 3}, {0, 0, -1}},
        {"rising into it", {0, 5, 0}, {0, 8, 0}, {0, -1, 0}},
    };
    for (const NormalCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        auto& cube = scene.Box("cube", c.obstacle, {2, 2, 2}, false, "TNT");
        auto& cubeLog = cube.AddComponent<ContactLog>();
        engine::Rigidbody& ball = scene.Ball("ball", {0, 5, 0}, 0.5f, "Player");
        ball.useGravity = false;
        auto& log = ball.gameObject().AddComponent<ContactLog>();
        scene.Steps(1);
        ball.SetVelocity(c.velocity);
        scene.Steps(30);
        ASSERT_EQ(log.lines, (Lines{"hit:TNT"}));
        const engine::Collision& hit = log.collisions[0];
        ASSERT_FALSE(hit.contacts.empty());
        const Vector3 n = hit.contacts[0].normal;
        EXPECT_NEAR(n.x, c.expectedNormal.x, 1e-3f);
        EXPECT_NEAR(n.y, c.expectedNormal.y, 1e-3f);
        EXPECT_NEAR(n.z, c.expectedNormal.z, 1e-3f);
        EXPECT_EQ(hit.rigidbody, nullptr);
        EXPECT_EQ(hit.gameObject, &cube);
        // The other's velocity minus the receiver's, taken before the bounce.
        EXPECT_NEAR(Vector3::Dot(hit.relativeVelocity, c.velocity.normalized()), -5, 1e-3f);

        ASSERT_EQ(cubeLog.lines, (Lines{"hit:Player"}));
        const engine::Collision& seen = cubeLog.collisions[0];
        EXPECT_NEAR(seen.contacts[0].normal.x, -c.expectedNormal.x, 1e-3f);
        EXPECT_NEAR(seen.contacts[0].normal.y, -c.expectedNormal.y, 1e-3f);
        EXPECT_NEAR(seen.contacts[0].normal.z, -c.expectedNormal.z, 1e-3f);
        EXPECT_EQ(seen.rigidbody, &ball);
        EXPECT_EQ(seen.gameObject, &ball.gameObject());
    }
}

TEST(CollisionTest, RestingContactEntersOnce) {
    PhysicsScene scene(0.005f);
    scene.Ground();
    auto& box = scene.Box("crate", {0, 0.6f, 0}, {1, 1, 1}, false, "Crate");
    auto& log = box.AddComponent<ContactLog>();
    box.AddComponent<engine::Rigidbody>();
    scene.Steps(2000);  // 10 s of settling and sleeping
    EXPECT_EQ(log.lines, (Lines{"hit:Untagged"}));
}

TEST(CollisionTest, ASettlingStackEntersOncePerPairWhileItsContactsShift) {
    // Three crates set down just touching, off square and turned on each other: as they settle,
    // their contact points come and go, move and lift a little off, but each pair stays in contact.
    PhysicsScene scene(0.005f);
    scene.Ground();
    const struct {
        const char* tag;
        Vector3 position;
        float yaw;  // degrees
    } crates[] = {{"A", {0, 0.5f, 0}, 0}, {"B", {0.3f, 1.5f, 0.2f}, 30}, {"C", {-0.25f, 2.5f, 0.15f}, -35}};
    std::vector<ContactLog*> logs;
    for (const auto& c : crates) {
        auto& crate = scene.Box(std::string("crate ") + c.tag, c.position, {1, 1, 1}, false, c.tag);
        crate.transform().SetRotation(engine::Quaternion::Euler(0, c.yaw, 0));
        logs.push_back(&crate.AddComponent<ContactLog>());
        crate.AddComponent<engine::Rigidbody>();
    }
    scene.Steps(1200);  // 6 s of landing, settling and sleeping

    const Lines expected[] = {{"hit:B", "hit:Untagged"}, {"hit:A", "hit:C"}, {"hit:B"}};
    for (std::size_t i = 0; i < logs.size(); ++i) {
        Lines heard = logs[i]->lines;
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, expected[i]) << "crate " << crates[i].tag;
    }
}

TEST(RaycastTest, HitsSolidsAndOnlyOptionallyTriggers) {
    PhysicsScene scene;
    scene.Ground();
    scene.Box("volume", {0, 2, 0}, {2, 2, 2}, true, "Volume");
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();

    auto hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "ground");
    EXPECT_NEAR(hit->distance, 10, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
    EXPECT_NEAR(hit->point.y, 0, 1e-3f);

    hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, engine::QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "volume");
    EXPECT_NEAR(hit->distance, 7, 1e-3f);

    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 5));
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, 1, 0}, 100));
}

TEST(RaycastTest, CanSkipOneBody) {
    PhysicsScene scene;
    scene.Ground();
    engine::Rigidbody& ball = scene.Ball("ball", {0, 5, 0});
    ball.isKinematic = true;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    auto hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "ball");
    hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, engine::QueryTriggers::Ignore, &ball);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "ground");
}

TEST(StaticColliderTest, FollowsItsTransformWhenMoved) {
    PhysicsScene scene;
    auto& platform = scene.Box("platform", {0, 0, 0}, {2, 1, 2});
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    scene.Steps(1);
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100));
    platform.transform().SetLocalPosition({20, 0, 0});
    scene.Steps(1);
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100));
    auto hit = physics.Raycast({20, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);

    // Turned as a ramp: the ray meets the slope.
    platform.transform().SetEulerAngles({0, 0, 45});
    scene.Steps(1);
    hit = physics.Raycast({20, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(std::abs(hit->normal.x), std::sqrt(0.5f), 1e-3f);
}

// Once moved, a static is followed every step; standing still after a jump it keeps its exact
// bounds: a ball 3 cm from its face is neither entered nor hit by a ray through the gap.
TEST(StaticColliderTest, StandingStillAfterMovingKeepsItsExactBounds) {
    PhysicsScene scene;
    auto& gate = scene.Box("gate", {0, 1, 50}, {2, 2, 2}, true, "CheckPoint");
    auto& log = gate.AddComponent<ContactLog>();
    auto& ball = scene.Ball("ball", {1.53f, 1, 0}, 0.5f, "Player");
    ball.useGravity = false;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    scene.Steps(1);
    gate.transform().SetLocalPosition({0, 1, 0});
    for (int still = 0; still < 3; ++still) {
        scene.Steps(10);
        EXPECT_TRUE(log.lines.empty()) << still;
        auto hit = physics.Raycast({1.015f, 5, 0}, {0, -1, 0}, 10, engine::QueryTriggers::Collide);
        EXPECT_FALSE(hit) << still << " " << (hit ? hit->collider->name() : "");
    }
    gate.transform().SetLocalPosition({0.05f, 1, 0});
    scene.Steps(2);
    EXPECT_EQ(log.lines, (Lines{"enter:Player"}));
}

// A static moved a little every frame across several steps, as a traffic car is: rays meet it
// exactly where it is (not where its bounds lead it), and a body in its way is met when reached.
TEST(StaticColliderTest, MovedEveryFrameIsMetExactlyWhereItIs) {
    PhysicsScene scene(0.005f);
    auto& car = scene.Box("car", {0, 1, 0}, {2, 2, 2}, false, "Car");
    engine::Rigidbody& ball = scene.Ball("ball", {8, 1, 0}, 0.5f, "Player");
    ball.useGravity = false;
    auto& log = ball.gameObject().AddComponent<ContactLog>();
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    constexpr float kPerFrame = 0.17f;  // metres: 10 metres per second at 60 frames a second
    for (int frame = 1; frame <= 40 && log.lines.empty(); ++frame) {
        car.transform().SetLocalPosition({frame * kPerFrame, 1, 0});
        scene.world.Frame(1.0 / 60);
        const float front = frame * kPerFrame + 1;  // the car's leading face
        EXPECT_TRUE(physics.Raycast({front - 0.02f, 5, 0}, {0, -1, 0}, 10)) << frame;
        const auto ahead = physics.Raycast({front + 0.02f, 5, 0}, {0, -1, 0}, 10);
        EXPECT_FALSE(ahead && ahead->collider->tag() == "Car") << frame;
    }
    EXPECT_EQ(log.lines, (Lines{"hit:Car"}));
    EXPECT_NEAR(car.transform().position().x + 1, ball.position().x - 0.5f, 2 * kPerFrame);
}

// A static that has moved and is then put under a body becomes one of that body's parts.
TEST(StaticColliderTest, MovedUnderABodyBecomesPartOfIt) {
    PhysicsScene scene;
    auto& crate = scene.Box("crate", {0, 1, 0}, {1, 1, 1});
    engine::Rigidbody& ball = scene.Ball("ball", {20, 5, 0});
    ball.useGravity = false;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    scene.Steps(1);
    crate.transform().SetLocalPosition({0, 2, 0});
    scene.Steps(1);
    const std::size_t statics = physics.staticColliderCount();
    crate.transform().SetParent(&ball.transform(), false);
    crate.transform().SetLocalPosition({0, -2, 0});
    scene.Steps(1);
    EXPECT_EQ(physics.staticColliderCount(), statics - 1);
    ball.SetVelocity({0, 0, 5});
    scene.Steps(50);
    const engine::Vector3 under = ball.position() + engine::Vector3{0, -2, 0};
    // From between the ball and the crate, down onto the crate.
    const auto hit = physics.Raycast(under + engine::Vector3{0, 1, 0}, {0, -1, 0}, 3);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &crate);
    EXPECT_EQ(hit->collider->attachedRigidbody(), &ball);
}

// Standing still after a jump, a static's broadphase leaf stays its bounds plus the tree's
// margin however long it stands: nothing half a metre beyond its face meets the leaf.
TEST(StaticColliderTest, StandingStillAfterAJumpKeepsItsLeafTight) {
    PhysicsScene scene;
    auto& gate = scene.Box("gate", {0, 1, 50}, {2, 2, 2}, true);
    scene.Steps(1);
    gate.transform().SetLocalPosition({0, 1, 0});
    scene.Steps(200);
    struct Count final : btBroadphaseAabbCallback {
        int leaves = 0;
        bool process(const btBroadphaseProxy*) override {
            ++leaves;
            return true;
        }
    } count;
    engine::PhysicsWorld::Current().bulletWorld().getBroadphase()->aabbTest(btVector3(1.5f, 0, -1),
                                                                            btVector3(2.5f, 2, 1), count);
    EXPECT_EQ(count.leaves, 0);
}

// Bullet's tree files every proxy under a stage and moves one left alone for two steps to its
// fixed set. Whatever the statics do (move every frame, move once and stand, jump, go away), each
// proxy is filed once, in the list its stage names, the lists link both ways, and a static that
// has moved stays among the moving proxies however long it stands; one never moved (a zero
// rewritten as minus zero is no move) goes fixed.
TEST(StaticColliderTest, MovedStaticsStayFiledAmongTheTreesMovingProxies) {
    PhysicsScene scene(0.005f);
    std::vector<engine::GameObject*> boxes;
    for (int i = 0; i < 6; ++i)
        boxes.push_back(&scene.Box("box" + std::to_string(i), {i * 5.0f, 0, 0}, {1, 1, 1}));
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    auto& tree = static_cast<btDbvtBroadphase&>(*physics.bulletWorld().getBroadphase());
    auto stages = [&](int frame) {
        std::map<std::string, int> byName;
        std::set<const btDbvtProxy*> seen;
        for (int stage = 0; stage <= btDbvtBroadphase::STAGECOUNT; ++stage) {
            const btDbvtProxy* previous = nullptr;
            for (const btDbvtProxy* p = tree.m_stageRoots[stage]; p; p = p->links[1]) {
                EXPECT_EQ(p->stage, stage) << frame;
                EXPECT_EQ(p->links[0], previous) << frame;
                EXPECT_TRUE(seen.insert(p).second) << frame;
                const auto& object = *static_cast<const btCollisionObject*>(p->m_clientObject);
                byName[engine::PhysicsWorld::ColliderOf(object, 0)->name()] = p->stage;
                previous = p;
            }
        }
        EXPECT_EQ(seen.size(), physics.staticColliderCount()) << frame;
        return byName;
    };
    auto setZ = [&](int box, float z) {
        engine::Transform& t = boxes[box]->transform();
        t.SetLocalPosition({t.localPosition().x, t.localPosition().y, z});
    };
    for (int frame = 1; frame <= 60; ++frame) {
        setZ(0, frame * 0.2f);
        if (frame == 3) setZ(1, 1);
        if (frame == 5) setZ(2, 40);
        if (frame % 2 == 0) setZ(5, frame * 0.1f);
        if (frame == 8) boxes[3]->GetComponent<engine::BoxCollider>()->SetEnabled(false);
        // The same value with other bits is no move.
        if (frame == 10) {
            engine::Transform& t = boxes[4]->transform();
            t.SetLocalPosition({t.localPosition().x, -0.0f, t.localPosition().z});
        }
        scene.world.Frame(1.0 / 60);
        const std::map<std::string, int> filed = stages(frame);
        EXPECT_EQ(filed.count("box3"), frame < 8 ? 1u : 0u) << frame;
        // The frame each has first moved by (box0 is built where its first frame put it).
        const std::pair<const char*, int> movers[] = {{"box0", 2}, {"box1", 3}, {"box2", 5}, {"box5", 2}};
        for (const auto& [mover, since] : movers) {
            if (frame >= since) {
                EXPECT_NE(filed.at(mover), btDbvtBroadphase::STAGECOUNT) << mover << " " << frame;
            }
        }
        if (frame >= 2) {
            EXPECT_EQ(filed.at("box4"), btDbvtBroadphase::STAGECOUNT) << frame;
        }
    }
}

TEST(StaticColliderTest, ScaledAndCapsuleShapesHaveTheirSize) {
    PhysicsScene scene;
    auto& big = scene.Box("big", {0, 0, 0}, {1, 1, 1});
    big.transform().SetLocalScale({1, 4, 1});
    auto& pole = engine::GameObject::Create("pole");
    pole.transform().SetPosition({10, 0, 0});
    auto& capsule = pole.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(0.5f);
    capsule.SetHeight(3);
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    auto top = physics.Raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->point.y, 2, 1e-3f);
    auto cap = physics.Raycast({10, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(cap);
    EXPECT_NEAR(cap->point.y, 1.5f, 1e-3f);
    auto side = physics.Raycast({0, 0, 10}, {0, 0, -1}, 100);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->point.z, 0.5f, 1e-3f);
}

// A static made taller after it was built, by its shape's field, its own scale or its parent's,
// is met at its new height from the next step, whether it has moved before or not.
TEST(StaticColliderTest, MadeTallerLaterIsMetAtItsNewSizeFromTheNextStep) {
    enum class Taller { ByShape, ByScale, ByParentScale };
    for (const Taller how : {Taller::ByShape, Taller::ByScale, Taller::ByParentScale}) {
        for (const bool moved : {false, true}) {
            PhysicsScene scene;
            auto& stand = engine::GameObject::Create("stand");
            auto& post = scene.Box("post", {0, 0, 0}, {1, 1, 1});
            post.transform().SetParent(&stand.transform());
            engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
            scene.Steps(1);
            if (moved) {
                post.transform().SetLocalPosition({0, 0, 0.5f});
                scene.Steps(1);
            }
            switch (how) {
                case Taller::ByShape:
                    post.GetComponent<engine::BoxCollider>()->SetSize({1, 4, 1});
                    break;
                case Taller::ByScale:
                    post.transform().SetLocalScale({1, 4, 1});
                    break;
                case Taller::ByParentScale:
                    stand.transform().SetLocalScale({1, 4, 1});
                    break;
            }
            scene.Steps(1);
            const auto top = physics.Raycast({0, 10, 0.25f}, {0, -1, 0}, 100);
            ASSERT_TRUE(top) << static_cast<int>(how) << moved;
            EXPECT_NEAR(top->point.y, 2, 1e-3f) << static_cast<int>(how) << moved;
        }
    }
}

}  // namespace

namespace {

// A city ground is a box hundreds of metres wide; a ray far from its centre must still land on
// its top face exactly.
TEST(RaycastTest, ExactOnAWideGroundFarFromItsCentre) {
    physics_test::PhysicsScene scene;
    scene.Box("city", {0, -0.5f, 0}, {1200, 1, 1200});
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    const engine::Vector3 origins[] = {{0, 2, 0}, {360, 2, 420}, {-590, 0.5f, 12.25f}, {123.4f, 1, -577.7f}};
    for (engine::Vector3 o : origins) {
        auto hit = physics.Raycast(o, {0, -1, 0}, 10);
        ASSERT_TRUE(hit) << o.x << "," << o.z;
        EXPECT_NEAR(hit->distance, o.y, 1e-3f) << o.x << "," << o.z;
        EXPECT_NEAR(hit->point.y, 0, 1e-3f);
    }
}

}  // namespace
