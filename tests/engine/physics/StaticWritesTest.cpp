#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/ReflectionJson.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsScene.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using physics_test::PhysicsScene;

namespace {

// Content references are not read by these writes.
class NoReferences final : public engine::ReferenceResolver {
public:
    engine::Object* ResolveReference(const nlohmann::json&) override { return nullptr; }
};

template <class T>
void ReadContentField(T& target, const char* field, const nlohmann::json& value) {
    NoReferences none;
    const auto* info = engine::StructType::Of<T>().Find(field);
    ASSERT_NE(info, nullptr);
    engine::ReadField(*info, &target, value, none);
}

// A 1 m post 2 m along x from its stand (its top at y = 0.5), among more statics than a step
// once checked, and a spare object 20 m along x to move the post under.
struct PostScene {
    static constexpr float kHomeX = 2;

    PostScene() {
        for (int i = 0; i < 150; ++i)
            scene.Box("early" + std::to_string(i), {-100.0f - i * 3, 0, 50}, {1, 1, 1});
        stand = &engine::GameObject::Create("stand");
        post = &scene.Box("post", {kHomeX, 0, 0}, {1, 1, 1});
        post->transform().SetParent(&stand->transform());
        spare = &engine::GameObject::Create("spare");
        spare->transform().SetPosition({20, 0, 0});
        for (int i = 0; i < 50; ++i)
            scene.Box("late" + std::to_string(i), {-100.0f - i * 3, 0, -50}, {1, 1, 1});
        scene.Steps(1);
    }

    // The height of the first solid a ray down from 10 m meets at (x, z), or nothing.
    static std::optional<float> TopAt(float x, float z) {
        const auto hit = engine::PhysicsWorld::Current().Raycast({x, 10, z}, {0, -1, 0}, 100);
        if (!hit) return std::nullopt;
        return hit->point.y;
    }

    PhysicsScene scene;
    engine::GameObject* stand = nullptr;
    engine::GameObject* post = nullptr;
    engine::GameObject* spare = nullptr;
};

struct WriteCase {
    const char* name;
    std::function<void(PostScene&)> write;
    float top;        // metres, of the post where its Transform now puts it
    bool leavesHome;  // nothing stands where it stood
};

TEST(StaticWritesTest, EachKindOfWriteIsMetAtTheNextStep) {
    const WriteCase cases[] = {
        {"local position",
         [](PostScene& s) {
             s.post->transform().SetLocalPosition({4, 0, 0});
         },
         0.5f, true},
        {"world position",
         [](PostScene& s) {
             s.post->transform().SetPosition({0, 0, 4});
         },
         0.5f, true},
        {"parent rotated",
         [](PostScene& s) { s.stand->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0)); }, 0.5f,
         true},
        {"reflected field",
         [](PostScene& s) {
             ReadContentField(s.post->transform(), "localPosition", {4, 0, 0});
         },
         0.5f, true},
        {"reflected copy",
         [](PostScene& s) {
             engine::StructType::Of<Transform>().CopyFields(&s.spare->transform(), &s.post->transform());
         },
         0.5f, true},
        {"parent moved",
         [](PostScene& s) {
             s.stand->transform().SetLocalPosition({0, 0, -4});
         },
         0.5f, true},
        {"reparented, keeping its local values",
         [](PostScene& s) { s.post->transform().SetParent(&s.spare->transform(), false); }, 0.5f, true},
        {"scaled",
         [](PostScene& s) {
             s.post->transform().SetLocalScale({1, 4, 1});
         },
         2, false},
        {"parent scaled",
         [](PostScene& s) {
             s.stand->transform().SetLocalScale({1, 4, 1});
         },
         2, false},
        {"shape",
         [](PostScene& s) {
             s.post->GetComponent<engine::BoxCollider>()->SetSize({1, 3, 1});
         },
         1.5f, false},
    };
    for (const WriteCase& c : cases) {
        for (const bool movedBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (movedBefore ? ", moved before" : ", never moved"));
            PostScene s;
            if (movedBefore) {
                // Now among the statics followed every step.
                s.post->transform().SetLocalPosition({PostScene::kHomeX, 0.25f, 0});
                s.scene.Steps(1);
                s.post->transform().SetLocalPosition({PostScene::kHomeX, 0, 0});
                s.scene.Steps(1);
            }
            ASSERT_TRUE(PostScene::TopAt(PostScene::kHomeX, 0));
            c.write(s);
            s.scene.Steps(1);
            const Vector3 at = s.post->transform().position();
            const auto top = PostScene::TopAt(at.x, at.z);
            ASSERT_TRUE(top) << at.x << ", " << at.z;
            EXPECT_NEAR(*top, c.top, 1e-3f);
            if (c.leavesHome) {
                EXPECT_FALSE(PostScene::TopAt(PostScene::kHomeX, 0));
            }
        }
    }
}

// Runs one write from FixedUpdate before the second step of a frame, as a script may: physics must
// meet it at that step, not at the next frame.
class WriteBeforeSecondStep final : public engine::Behaviour {
public:
    void FixedUpdate() override {
        if (++steps == 2 && write) write();
    }
    std::function<void()> write;
    int steps = 0;
};

struct ShapeWriteCase {
    const char* name;
    // Adds the collider to a static object at the origin; returns the write of one of its fields.
    std::function<std::function<void()>(engine::GameObject&)> add;
    float x, z;                   // metres, where a ray down probes
    std::optional<float> before;  // metres, the top there
    std::optional<float> after;
};

std::function<std::function<void()>(engine::GameObject&)> BoxWrite(
    std::function<void(engine::BoxCollider&)> write) {
    return [write](engine::GameObject& g) -> std::function<void()> {
        auto& box = g.AddComponent<engine::BoxCollider>();
        return [&box, write] { write(box); };
    };
}

std::function<std::function<void()>(engine::GameObject&)> SphereWrite(
    std::function<void(engine::SphereCollider&)> write) {
    return [write](engine::GameObject& g) -> std::function<void()> {
        auto& sphere = g.AddComponent<engine::SphereCollider>();
        return [&sphere, write] { write(sphere); };
    };
}

std::function<std::function<void()>(engine::GameObject&)> CapsuleWrite(
    std::function<void(engine::CapsuleCollider&)> write) {
    return [write](engine::GameObject& g) -> std::function<void()> {
        auto& capsule = g.AddComponent<engine::CapsuleCollider>();
        return [&capsule, write] { write(capsule); };
    };
}

TEST(StaticWritesTest, EachShapeFieldWriteIsMetAtTheNextStep) {
    // A 1 m box, a 0.5 m sphere and a 2 m capsule upright, each as made.
    const ShapeWriteCase cases[] = {
        {"box centre", BoxWrite([](engine::BoxCollider& b) {
             b.SetCenter({3, 0, 0});
         }),
         3, 0, std::nullopt, 0.5f},
        {"box height", BoxWrite([](engine::BoxCollider& b) {
             b.SetSize({1, 3, 1});
         }),
         0, 0, 0.5f, 1.5f},
        {"box depth", BoxWrite([](engine::BoxCollider& b) {
             b.SetSize({1, 1, 2});
         }),
         0, 0.8f, std::nullopt, 0.5f},
        {"box made a trigger", BoxWrite([](engine::BoxCollider& b) { b.SetTrigger(true); }), 0, 0, 0.5f,
         std::nullopt},
        {"sphere centre", SphereWrite([](engine::SphereCollider& c) {
             c.SetCenter({0, 1, 0});
         }),
         0, 0, 0.5f, 1.5f},
        {"sphere radius", SphereWrite([](engine::SphereCollider& c) { c.SetRadius(1); }), 0, 0, 0.5f, 1.0f},
        {"capsule centre", CapsuleWrite([](engine::CapsuleCollider& c) {
             c.SetCenter({0, -1, 0});
         }),
         0, 0, 1.0f, 0.0f},
        // Straight section 0.4 m: the top 0.7 m off the axis is 0.2 + sqrt(0.8^2 - 0.7^2).
        {"capsule radius", CapsuleWrite([](engine::CapsuleCollider& c) { c.SetRadius(0.8f); }), 0.7f, 0,
         std::nullopt, 0.2f + std::sqrt(0.8f * 0.8f - 0.7f * 0.7f)},
        {"capsule height", CapsuleWrite([](engine::CapsuleCollider& c) { c.SetHeight(4); }), 0, 0, 1.0f,
         2.0f},
        // 0.4 m off the axis: on a cap upright, on the straight section laid along x.
        {"capsule laid along x",
         CapsuleWrite([](engine::CapsuleCollider& c) { c.SetDirection(engine::CapsuleCollider::XAxis); }),
         0.4f, 0, 0.5f + std::sqrt(0.5f * 0.5f - 0.4f * 0.4f), 0.5f},
    };
    for (const ShapeWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        for (int i = 0; i < 20; ++i)
            scene.Box("other" + std::to_string(i), {-50.0f - i * 3, 0, 20}, {1, 1, 1});
        engine::GameObject& object = engine::GameObject::Create("shaped");
        auto& writer = engine::GameObject::Create("writer").AddComponent<WriteBeforeSecondStep>();
        std::function<void()> write = c.add(object);
        scene.Steps(3);
        writer.write = write;
        writer.steps = 0;
        const auto before = PostScene::TopAt(c.x, c.z);
        ASSERT_EQ(before.has_value(), c.before.has_value());
        if (before) {
            EXPECT_NEAR(*before, *c.before, 1e-3f);
        }

        // One frame of two steps, the write made between them.
        scene.world.Frame(2 * engine::Time::fixedDeltaTime());
        ASSERT_EQ(writer.steps, 2);
        const auto after = PostScene::TopAt(c.x, c.z);
        ASSERT_EQ(after.has_value(), c.after.has_value());
        if (after) {
            EXPECT_NEAR(*after, *c.after, 1e-3f);
        }
    }
}

// Bullet's tree keeps a proxy whose bounds have not changed in its resting set; one that is placed
// again goes back to the moving set, which costs a tree update each way.
bool Resting(const std::string& name) {
    auto& tree =
        static_cast<btDbvtBroadphase&>(*engine::PhysicsWorld::Current().bulletWorld().getBroadphase());
    for (const btDbvtProxy* p = tree.m_stageRoots[btDbvtBroadphase::STAGECOUNT]; p; p = p->links[1]) {
        const auto& object = *static_cast<const btCollisionObject*>(p->m_clientObject);
        if (engine::PhysicsWorld::ColliderOf(object, 0)->name() == name) return true;
    }
    return false;
}

TEST(StaticWritesTest, UntouchedStaticsAreNotPlacedAgain) {
    PostScene s;
    engine::GameObject& mover = *engine::GameObject::Find("early0");
    for (int step = 1; step <= 30; ++step) {
        mover.transform().SetLocalPosition({-100, 0, 50.0f + step * 0.1f});
        // Written, but with the values it has.
        s.stand->transform().SetLocalPosition(s.stand->transform().localPosition());
        s.scene.Steps(1);
        EXPECT_FALSE(Resting("early0")) << step;
        if (step >= 3) {
            EXPECT_TRUE(Resting("post")) << step;
            EXPECT_TRUE(Resting("late0")) << step;
        }
    }
}

// Starts a routine that writes at its next frame, after that frame's steps.
class NextFrameWriter final : public engine::Behaviour {
public:
    void Write(std::function<void()> write) { StartCoroutine(WriteLater(std::move(write))); }

private:
    engine::Routine WriteLater(std::function<void()> write) {
        co_await engine::NextFrame();
        write();
    }
};

struct PathCase {
    const char* name;
    std::function<void(PostScene&, engine::BoxCollider& post)> write;
    int frames;                // of one step each, until the write has been made and a step met it
    std::optional<float> top;  // metres, of what stands where the post stands
};

// Steps in which nothing at all was written go by before each write, so none of them can be missed
// for that.
TEST(StaticWritesTest, EachPathOfAShapeWriteIsMetAtTheNextStep) {
    const PathCase cases[] = {
        {"setter",
         [](PostScene&, engine::BoxCollider& b) {
             b.SetSize({1, 3, 1});
         },
         1, 1.5f},
        {"trigger setter", [](PostScene&, engine::BoxCollider& b) { b.SetTrigger(true); }, 1, std::nullopt},
        {"content",
         [](PostScene&, engine::BoxCollider& b) {
             ReadContentField(b, "size", {1, 3, 1});
         },
         1, 1.5f},
        {"content trigger",
         [](PostScene&, engine::BoxCollider& b) { ReadContentField(b, "isTrigger", true); }, 1, std::nullopt},
        {"copy",
         [](PostScene& s, engine::BoxCollider& b) {
             auto& source = s.spare->AddComponent<engine::BoxCollider>();
             source.SetSize({1, 3, 1});
             engine::StructType::Of<engine::BoxCollider>().CopyFields(&source, &b);
         },
         1, 1.5f},
        {"routine",
         [](PostScene& s, engine::BoxCollider& b) {
             s.spare->AddComponent<NextFrameWriter>().Write([&b] { b.SetSize({1, 3, 1}); });
         },
         2, 1.5f},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        PostScene s;
        s.scene.Steps(2);
        auto& post = *s.post->GetComponent<engine::BoxCollider>();
        c.write(s, post);
        if (c.frames > 1) {
            s.scene.Steps(c.frames - 1);
            EXPECT_NEAR(PostScene::TopAt(PostScene::kHomeX, 0).value_or(-1), 0.5f, 1e-3f)
                << "not yet written";
        }
        s.scene.Steps(1);
        const auto top = PostScene::TopAt(PostScene::kHomeX, 0);
        ASSERT_EQ(top.has_value(), c.top.has_value());
        if (top) {
            EXPECT_NEAR(*top, *c.top, 1e-3f);
        }
    }
}

// A static rebuilt or placed again goes back to the tree's moving set; one written with the values
// it was built with stays at rest.
TEST(StaticWritesTest, AShapeWrittenWithItsOwnValuesIsNotRebuilt) {
    const PathCase cases[] = {
        {"setters",
         [](PostScene&, engine::BoxCollider& b) {
             b.SetSize(b.size());
             b.SetCenter(b.center());
             b.SetTrigger(b.isTrigger());
         },
         1, 0.5f},
        {"content",
         [](PostScene&, engine::BoxCollider& b) {
             ReadContentField(b, "size", {1, 1, 1});
             ReadContentField(b, "isTrigger", false);
         },
         1, 0.5f},
        {"copy of a box like it",
         [](PostScene& s, engine::BoxCollider& b) {
             auto& source = s.spare->AddComponent<engine::BoxCollider>();
             engine::StructType::Of<engine::BoxCollider>().CopyFields(&source, &b);
         },
         1, 0.5f},
        {"changed and changed back",
         [](PostScene&, engine::BoxCollider& b) {
             b.SetSize({1, 3, 1});
             b.SetSize({1, 1, 1});
         },
         1, 0.5f},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        PostScene s;
        s.scene.Steps(3);
        ASSERT_TRUE(Resting("post"));
        c.write(s, *s.post->GetComponent<engine::BoxCollider>());
        for (int step = 1; step <= 3; ++step) {
            s.scene.Steps(1);
            EXPECT_TRUE(Resting("post")) << step;
        }
        EXPECT_NEAR(PostScene::TopAt(PostScene::kHomeX, 0).value_or(-1), *c.top, 1e-3f);
    }
}

// A body's collider written with the values it has keeps the body in the world as it is; a new
// value builds the body again, which takes it out of the broadphase and puts it back (a new proxy,
// with a new id).
TEST(StaticWritesTest, ABodysShapeWrittenWithItsOwnValuesIsNotRebuilt) {
    const auto proxyId = [](const engine::Rigidbody& body) {
        return body.bulletBody().getBroadphaseHandle()->m_uniqueId;
    };
    const struct {
        const char* name;
        float radius;
        bool rebuilt;
    } cases[] = {{"the same radius", 0.5f, false}, {"a new radius", 0.6f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        s.Ground();
        engine::Rigidbody& ball = s.Ball("ball", {0, 0.5f, 0});
        s.Steps(5);
        const int built = proxyId(ball);
        auto& sphere = *ball.GetComponent<engine::SphereCollider>();
        sphere.SetRadius(c.radius);
        sphere.SetTrigger(false);
        s.Steps(5);
        EXPECT_EQ(proxyId(ball) != built, c.rebuilt);
    }
}

// Moves its object 0.1 m along z in each Update, as the traffic moves its cars.
class UpdateMover final : public engine::Behaviour {
public:
    void Update() override { transform().Translate({0, 0, 0.1f}, engine::Space::World); }
};

// Frames of several steps, the static moved once in each: in the steps after the move nothing is
// written, and still the mover must not fall back to the tree's resting set, or every frame would
// take it out and put it back.
TEST(StaticWritesTest, StepsWithNothingWrittenKeepMoversMoving) {
    PostScene s;
    engine::GameObject& mover = *engine::GameObject::Find("early0");
    mover.AddComponent<UpdateMover>();
    for (int frame = 1; frame <= 10; ++frame) {
        s.scene.world.Frame(4 * engine::Time::fixedDeltaTime());
        if (frame >= 2) {
            EXPECT_FALSE(Resting("early0")) << frame;
            EXPECT_TRUE(Resting("late0")) << frame;
        }
    }
    const Vector3 at = mover.transform().position();
    EXPECT_NEAR(PostScene::TopAt(at.x, at.z).value_or(-1), 0.5f, 1e-3f);
}

// A NaN in a shape field: the volume is built from it once, at the next step, and meets nothing;
// it is not built again at every step after, and a write of plain values brings it back.
TEST(StaticWritesTest, ANaNShapeIsBuiltOnceAndMeetsNothing) {
    PostScene s;
    auto& post = *s.post->GetComponent<engine::BoxCollider>();
    post.SetSize({std::numeric_limits<float>::quiet_NaN(), 1, 1});
    s.scene.Steps(1);
    EXPECT_FALSE(PostScene::TopAt(PostScene::kHomeX, 0));
    s.scene.Steps(2);
    for (int step = 1; step <= 3; ++step) {
        s.scene.Steps(1);
        EXPECT_TRUE(Resting("post")) << step;
    }
    post.SetSize({1, 1, 1});
    s.scene.Steps(1);
    EXPECT_NEAR(PostScene::TopAt(PostScene::kHomeX, 0).value_or(-1), 0.5f, 1e-3f);
}

}  // namespace
