/*
 * Checks that PresizedConstraintSolver gives the same results as Bullet's sequential impulse
 * solver, whether its initial room suffices or has to grow. Pile builds the same scene around
 * whichever solver it is handed, so the solver is the only difference between runs. The test steps
 * a reference pile and one pile per case equally often, then compares body positions exactly.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/PresizedConstraintSolver.h"

using engine::PresizedConstraintSolver;

namespace {

// A pile of boxes dropped on the ground, in a plain Bullet world with the solver given.
class Pile {
public:
    explicit Pile(std::unique_ptr<btSequentialImpulseConstraintSolver> solver)
        : dispatcher_(&configuration_),
          solver_(std::move(solver)),
          world_(&dispatcher_, &broadphase_, solver_.get(), &configuration_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        Add(ground_, 0, btVector3(0, -1, 0));
        // Four layers of three. Box 5, for example, starts at (1.8, 1.7, 0.3). Boxes 1 wide stand
        // 0.9 apart, so neighbours in a layer overlap from the start and push each other away.
        for (int i = 0; i < kBoxes; ++i)
            Add(box_, 1,
                btVector3(static_cast<float>(i % 3) * 0.9f, 0.6f + 1.1f * static_cast<float>(i / 3),
                          static_cast<float>(i % 2) * 0.3f));
    }
    ~Pile() {
        // The bodies are destroyed before the world, being declared after it, so they must leave
        // it first or its destructor would reach freed objects.
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
    }

    void Steps(int n) {
        // With zero substeps allowed, Bullet advances by exactly the time passed, without
        // accumulating or interpolating.
        for (int i = 0; i < n; ++i) world_.stepSimulation(1.0f / 60, 0, 1.0f / 60);
    }

    std::vector<btVector3> Positions() const {
        std::vector<btVector3> out;
        for (const auto& b : bodies_) out.push_back(b->getWorldTransform().getOrigin());
        return out;
    }

    static constexpr int kBoxes = 12;

private:
    void Add(btCollisionShape& shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        // Bullet treats zero mass as static, so the ground keeps zero inertia.
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        world_.addRigidBody(bodies_.back().get());
    }

    btBoxShape ground_{btVector3(50, 1, 50)};
    btBoxShape box_{btVector3(0.5f, 0.5f, 0.5f)};
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    // Declared after the shapes, dispatcher, broadphase and solver because it holds raw pointers
    // to them and must be destroyed before them.
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

TEST(PresizedConstraintSolverTest, SolvesExactlyAsBulletsOwnSolverWithinAndPastItsRoom) {
    struct Case {
        const char* name;
        PresizedConstraintSolver::Room room;
    };
    const Case cases[] = {
        {"room for the whole pile", {Pile::kBoxes + 1, 16 * Pile::kBoxes}},
        {"room for a fraction, so the arrays grow", {2, 4}},
    };
    Pile reference(std::make_unique<btSequentialImpulseConstraintSolver>());
    reference.Steps(180);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto solver = std::make_unique<PresizedConstraintSolver>(c.room);
        // Taken before the solver is moved into the pile; it stays valid as long as the pile
        // lives.
        PresizedConstraintSolver& presized = *solver;
        EXPECT_GE(presized.room().bodies, c.room.bodies);
        EXPECT_GE(presized.room().contacts, c.room.contacts);
        Pile pile(std::move(solver));
        pile.Steps(180);
        const auto expected = reference.Positions();
        const auto got = pile.Positions();
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Exact equality, not a tolerance: any change in the order or arithmetic of solving
            // would show after 180 steps.
            EXPECT_EQ(got[i].x(), expected[i].x()) << "body " << i;
            EXPECT_EQ(got[i].y(), expected[i].y()) << "body " << i;
            EXPECT_EQ(got[i].z(), expected[i].z()) << "body " << i;
        }
        // The pile is one island of every box; it outgrows the small room and keeps working.
        EXPECT_GE(presized.room().bodies, Pile::kBoxes);
    }
}

}  // namespace
