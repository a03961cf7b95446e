#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Vector3.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDbvtBroadphase;
struct btDbvtProxy;
class btVector3;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btSequentialImpulseConstraintSolver;

namespace engine {

class BroadphaseRays;
class Collider;
class ContactTracker;
class Rigidbody;

// Bullet collision filter groups. Static colliders never meet each other, and triggers never meet
// static solids, so a city of static buildings and volumes costs nothing per step. kQuery is in
// the mask of every solid and of no trigger: a ray of Bullet's default group (the raycast
// vehicle's) hits solids only.
struct CollisionGroup {
    static constexpr int kQuery = 1;
    static constexpr int kStatic = 1 << 1;
    static constexpr int kDynamic = 1 << 2;
    static constexpr int kKinematic = 1 << 3;
    static constexpr int kStaticTrigger = 1 << 4;
    static constexpr int kBodyTrigger = 1 << 5;
};

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Vector3 point;       // world, metres
    Vector3 normal;      // world, unit, facing the ray
    float distance = 0;  // metres from the origin
    Collider* collider = nullptr;
};

// The physics of one engine, on Bullet. Each fixed step: bodies and colliders enabled since the
// last step are built, kinematic bodies and moved static colliders take their Transforms' poses,
// Bullet steps once by exactly the step length, dynamic bodies write their poses back, and then
// trigger enter/exit and collision enter are raised on both objects of each pair.
//
// Removing a collider (disabling it, deactivating or destroying its object) ends its contacts
// silently: no exit is raised for them.
class PhysicsWorld final : public EngineSystem {
public:
    static constexpr float kGravity = -9.81f;  // metres per second squared, along y
    // Bullet user indices of the objects this world makes.
    static constexpr int kColliderTag = 0x436f6c;
    static constexpr int kBodyTag = 0x426479;

    // The tree is what the game uses; brute force (every pair of bounds tested each step) is kept
    // to measure the tree against.
    enum class Broadphase { Tree, BruteForce };

    explicit PhysicsWorld(Broadphase broadphase = Broadphase::Tree);
    ~PhysicsWorld() override;

    // The current engine's world, made on first use.
    static PhysicsWorld& Current();

    void FixedStep(float seconds) override;

    // Builds what was enabled or changed since the last step, so queries and Bullet see it now.
    void ApplyPendingChanges();

    // The closest collider hit along the ray within maxDistance (metres); `ignore` skips one
    // body's colliders.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                      QueryTriggers triggers = QueryTriggers::Ignore,
                                      const Rigidbody* ignore = nullptr);

    btDiscreteDynamicsWorld& bulletWorld() { return *world_; }
    // The collider behind a Bullet object of this world (for a body, its solid at `childIndex`
    // of the compound shape), or nullptr; and the body a Bullet object belongs to.
    static Collider* ColliderOf(const btCollisionObject& object, int childIndex);
    static Rigidbody* OwnerOf(const btCollisionObject& object);
    std::size_t staticColliderCount() const { return statics_.size(); }
    std::size_t bodyCount() const { return bodies_.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class ContactTracker;

    void Refresh(Collider& c);
    void Register(Collider& c);
    void Unregister(Collider& c);
    void MarkDirty(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void MarkDirty(Rigidbody& b);
    void Moved(Rigidbody& b);

    void BuildCollider(Collider& c);
    void RemoveColliderObject(Collider& c);
    void BuildStatic(Collider& c);
    // `reshaped`: its shape's fields or its trigger switch differ from what it was built with.
    // Its snapshot is already that of its new pose, and its pose is read from it.
    void PlaceStatic(Collider& c, bool reshaped);
    // A static that has moved, in the tree: its leaf is made to lead its motion (metres since
    // its last placement), so the next placements fit in it.
    void PlaceMover(btDbvtProxy& proxy, const btVector3& lo, const btVector3& hi, const btVector3& motion);
    void BuildBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void DetachParts(Rigidbody& b);
    void AddToStatics(Collider& c);
    void RemoveFromStatics(Collider& c);
    void SetMoving(Collider& c, bool moving);
    // Bullet's tree takes a proxy whose bounds have not changed for two steps out of its moving
    // set into its resting set, and back once they change, allocating a tree node each way. A
    // static moved once a frame, across several steps, would do so every frame; so a static that
    // has moved is kept in the moving set each step it stands still.
    void KeepMoving(Collider& c);

    void SyncBodiesFromTransforms(float step);
    void SyncStatics();
    void SyncBodyTriggers();
    void WriteBackBodies();

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    btDbvtBroadphase* tree_ = nullptr;  // the broadphase, when it is the tree
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<ContactTracker> contacts_;
    std::unique_ptr<BroadphaseRays> rays_;  // every raycast's

    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> statics_;
    std::vector<Collider*> moving_;  // statics that have moved once, followed every step
    std::vector<Collider*> dirtyColliders_;
    std::vector<Rigidbody*> dirtyBodies_;
    // The lists being built, swapped with the dirty ones so that both keep their storage.
    std::vector<Collider*> applyingColliders_;
    std::vector<Rigidbody*> applyingBodies_;
    struct ChangedStatic {
        Collider* collider;
        std::uint8_t change;  // a Collider::SnapshotChange
        bool reshaped;
    };
    std::vector<ChangedStatic> changedStatics_;  // reused by every step
    std::uint64_t posesSeenAt_ = 0;              // Transform::lastStamp() when statics were last checked
    std::uint64_t shapesSeenAt_ = 0;             // Collider::lastShapeStamp() likewise
    float lastStep_ = 0.02f;                     // seconds
};

}  // namespace engine
