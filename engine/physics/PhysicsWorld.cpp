#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btSimpleBroadphase.h>
#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletBlockPool.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PresizedConstraintSolver.h"
#include "engine/physics/RayTest.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

using G = CollisionGroup;
constexpr int kStaticMask = G::kDynamic | G::kQuery;
constexpr int kStaticTriggerMask = G::kDynamic | G::kKinematic | G::kBodyTrigger;
constexpr int kDynamicMask =
    G::kStatic | G::kDynamic | G::kKinematic | G::kStaticTrigger | G::kBodyTrigger | G::kQuery;
constexpr int kKinematicMask = G::kDynamic | G::kStaticTrigger | G::kBodyTrigger | G::kQuery;
constexpr int kBodyTriggerMask = G::kDynamic | G::kKinematic | G::kStaticTrigger | G::kBodyTrigger;

// A moving static's broadphase leaf reaches this many placements ahead along its last motion.
constexpr btScalar kMoverLead = 16;
// Metres: a placement farther than this from the last is a jump, not a motion to lead.
constexpr btScalar kMoverJump = 2;

struct Frame {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

Frame WorldFrame(const Component& c) {
    Frame f;
    c.transform().GetWorldPose(f.position, f.rotation, f.scale);
    return f;
}

inline Vector3 CenterOf(const Frame& f, Vector3 center) {
    return f.position + f.rotation * Vector3::Scale(center, f.scale);
}

// The shape's bounds at w, as its getAabb gives them. A box's, the most placed shape, are computed
// here without the virtual calls: btBoxShape::getAabb is this same inline code, with the margin
// of btConvexInternalShape, which a box does not override.
void BoundsOf(const btCollisionShape& shape, const btTransform& w, btVector3& lo, btVector3& hi) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const auto& box = static_cast<const btBoxShape&>(shape);
        btTransformAabb(box.getHalfExtentsWithoutMargin(), box.btConvexInternalShape::getMargin(), w, lo, hi);
        return;
    }
    shape.getAabb(w, lo, hi);
}

// Bullet's group test, plus: the parts of one body never meet each other.
class Filter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const Rigidbody* b0 = PhysicsWorld::OwnerOf(*static_cast<btCollisionObject*>(p0->m_clientObject));
        const Rigidbody* b1 = PhysicsWorld::OwnerOf(*static_cast<btCollisionObject*>(p1->m_clientObject));
        return !b0 || b0 != b1;
    }
};

// What a query ray may hit: colliders of the asked groups, except those of one body.
class QueryFilter final : public RayFilter {
public:
    QueryFilter(int mask, const Rigidbody* ignore) : mask_(mask), ignore_(ignore) {}

    bool Accept(const btBroadphaseProxy& proxy) const override {
        if (!(proxy.m_collisionFilterGroup & mask_)) return false;
        const auto& object = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
        if (ignore_ && PhysicsWorld::OwnerOf(object) == ignore_) return false;
        return object.getUserIndex() != PhysicsWorld::kBodyTag || PhysicsWorld::ColliderOf(object, 0);
    }

private:
    int mask_;
    const Rigidbody* ignore_;
};

// The tree's stage lists, as btDbvtBroadphase keeps them: a proxy goes in at the head.
void StageUnlink(btDbvtProxy& proxy, btDbvtProxy*& head) {
    if (proxy.links[0])
        proxy.links[0]->links[1] = proxy.links[1];
    else
        head = proxy.links[1];
    if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
}

void StageLink(btDbvtProxy& proxy, btDbvtProxy*& head) {
    proxy.links[0] = nullptr;
    proxy.links[1] = head;
    if (head) head->links[0] = &proxy;
    head = &proxy;
}

// Bullet's NotEqual of a volume and bounds, inverted, without making a volume of the bounds.
bool SameBounds(const btDbvtVolume& v, const btVector3& lo, const btVector3& hi) {
    const btVector3& mi = v.Mins();
    const btVector3& mx = v.Maxs();
    return mi.x() == lo.x() && mi.y() == lo.y() && mi.z() == lo.z() && mx.x() == hi.x() && mx.y() == hi.y() &&
           mx.z() == hi.z();
}

// For a proxy of the tree's moving set whose leaf already holds its bounds, setAabb only records
// the bounds and files the proxy under the current stage (plus a statistics counter), which keeps
// it in the moving set; the tree and its pairs stay as they are. This does the filing; a caller
// with new bounds records them first. Otherwise setAabb must do its whole work.
inline void FileUnderCurrentStage(btDbvtBroadphase& tree, btDbvtProxy& proxy) {
    StageUnlink(proxy, tree.m_stageRoots[proxy.stage]);
    proxy.stage = tree.m_stageCurrent;
    StageLink(proxy, tree.m_stageRoots[proxy.stage]);
}

template <class T>
void SwapRemove(std::vector<T*>& list, std::int32_t& index, std::int32_t T::*indexField) {
    if (index < 0) return;
    T* last = list.back();
    list[index] = last;
    last->*indexField = index;
    list.pop_back();
    index = -1;
}

}  // namespace

namespace {
std::unique_ptr<btBroadphaseInterface> MakeBroadphase(PhysicsWorld::Broadphase kind) {
    constexpr int kBruteForceCapacity = 1 << 15;  // proxies
    if (kind == PhysicsWorld::Broadphase::BruteForce)
        return std::make_unique<btSimpleBroadphase>(kBruteForceCapacity);
    return std::make_unique<btDbvtBroadphase>();
}

// Room for several times what a race step in the city solves (5 bodies and 8 contact points an
// island at most), so that a pile-up still finds it.
constexpr PresizedConstraintSolver::Room kSolverRoom{32, 128};

// Bullet keeps 4096 manifolds and pair algorithms ready by default, 4.5 MB; a race holds 3
// manifolds at once. Past its pools Bullet takes blocks from the block pool, which reuses them.
btDefaultCollisionConstructionInfo CollisionPools() {
    InstallBulletBlockPool();  // done as the program started; the call links it in
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
}  // namespace

PhysicsWorld::PhysicsWorld(Broadphase broadphase)
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>(CollisionPools())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(MakeBroadphase(broadphase)),
      filter_(std::make_unique<Filter>()),
      solver_(std::make_unique<PresizedConstraintSolver>(kSolverRoom)),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      contacts_(std::make_unique<ContactTracker>()),
      rays_(std::make_unique<BroadphaseRays>(*broadphase_)) {
    if (broadphase == Broadphase::Tree) tree_ = static_cast<btDbvtBroadphase*>(broadphase_.get());
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(btVector3(0, kGravity, 0));
    // Static colliders are not in Bullet's object list at all (see BuildStatic); of the rest,
    // only what is awake needs new bounds each step.
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    while (!bodies_.empty()) Unregister(*bodies_.back());
    while (!statics_.empty()) Unregister(*statics_.back());
    for (Collider* c : dirtyColliders_)
        if (c) {
            c->dirtyIndex_ = -1;
            c->world_ = nullptr;
        }
    world_.reset();
}

PhysicsWorld& PhysicsWorld::Current() {
    return Engine::Current().GetOrCreateSystem<PhysicsWorld>();
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int childIndex) {
    switch (object.getUserIndex()) {
        case kColliderTag:
            return static_cast<Collider*>(object.getUserPointer());
        case kBodyTag: {
            const auto& solids = static_cast<const Rigidbody*>(object.getUserPointer())->solids_;
            if (solids.empty()) return nullptr;
            return childIndex >= 0 && childIndex < static_cast<int>(solids.size()) ? solids[childIndex]
                                                                                   : solids[0];
        }
        default:
            return nullptr;
    }
}

Rigidbody* PhysicsWorld::OwnerOf(const btCollisionObject& object) {
    switch (object.getUserIndex()) {
        case kColliderTag:
            return static_cast<Collider*>(object.getUserPointer())->owner_;
        case kBodyTag:
            return static_cast<Rigidbody*>(object.getUserPointer());
        default:
            return nullptr;
    }
}

void PhysicsWorld::Register(Collider& c) {
    c.world_ = this;
    MarkDirty(c);
}

void PhysicsWorld::Unregister(Collider& c) {
    contacts_->Forget(c);
    if (c.dirtyIndex_ >= 0) {
        dirtyColliders_[c.dirtyIndex_] = nullptr;
        c.dirtyIndex_ = -1;
    }
    RemoveColliderObject(c);
    c.world_ = nullptr;
}

void PhysicsWorld::MarkDirty(Collider& c) {
    if (c.dirtyIndex_ >= 0) return;
    c.dirtyIndex_ = static_cast<std::int32_t>(dirtyColliders_.size());
    dirtyColliders_.push_back(&c);
}

void PhysicsWorld::Register(Rigidbody& b) {
    b.world_ = this;
    b.bodyIndex_ = static_cast<std::int32_t>(bodies_.size());
    bodies_.push_back(&b);
    b.hasWritten_ = false;
    MarkDirty(b);
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    if (b.dirtyIndex_ >= 0) {
        dirtyBodies_[b.dirtyIndex_] = nullptr;
        b.dirtyIndex_ = -1;
    }
    RemoveBody(b);
    for (Collider* c : b.solids_) contacts_->Forget(*c);
    for (Collider* c : b.triggers_) contacts_->Forget(*c);
    DetachParts(b);
    SwapRemove(bodies_, b.bodyIndex_, &Rigidbody::bodyIndex_);
    b.world_ = nullptr;
    b.hasWritten_ = false;
}

void PhysicsWorld::MarkDirty(Rigidbody& b) {
    if (b.dirtyIndex_ >= 0) return;
    b.dirtyIndex_ = static_cast<std::int32_t>(dirtyBodies_.size());
    dirtyBodies_.push_back(&b);
}

void PhysicsWorld::Moved(Rigidbody& b) {
    if (b.inWorld_) world_->updateSingleAabb(b.body_.get());
}

void PhysicsWorld::Refresh(Collider& c) {
    if (c.role_ != Collider::Role::None && c.isTrigger_ != c.builtTrigger_) contacts_->Forget(c);
    if (c.owner_)
        MarkDirty(*c.owner_);
    else
        MarkDirty(c);
    ApplyPendingChanges();
}

void PhysicsWorld::ApplyPendingChanges() {
    std::vector<Rigidbody*>& bodies = applyingBodies_;
    std::vector<Collider*>& colliders = applyingColliders_;
    while (!dirtyBodies_.empty() || !dirtyColliders_.empty()) {
        // Bodies first: each takes in its colliders, so those are not built as statics first.
        bodies.swap(dirtyBodies_);
        for (Rigidbody* b : bodies) {
            if (!b) continue;
            b->dirtyIndex_ = -1;
            BuildBody(*b);
        }
        bodies.clear();
        colliders.swap(dirtyColliders_);
        for (Collider* c : colliders) {
            if (!c) continue;
            c->dirtyIndex_ = -1;
            BuildCollider(*c);
        }
        colliders.clear();
    }
}

void PhysicsWorld::BuildCollider(Collider& c) {
    using Role = Collider::Role;
    if (Rigidbody* owner = c.attachedRigidbody()) {
        if (c.owner_ != owner) RemoveColliderObject(c);
        MarkDirty(*owner);
        return;
    }
    const bool wasMoving = c.moving_;
    if (c.role_ != Role::None) RemoveColliderObject(c);
    BuildStatic(c);
    if (wasMoving) SetMoving(c, true);
}

void PhysicsWorld::BuildStatic(Collider& c) {
    using Role = Collider::Role;
    const Frame f = WorldFrame(c);
    c.shape_ = c.MakeShape(f.scale);
    c.builtScale_ = f.scale;
    c.NoteBuiltShape();
    int group, mask;
    if (c.isTrigger_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setCollisionShape(c.shape_.get());
        c.object_->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
        c.role_ = Role::StaticTrigger;
        group = G::kStaticTrigger;
        mask = kStaticTriggerMask;
    } else {
        c.object_ = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0, nullptr, c.shape_.get()));
        c.role_ = Role::Static;
        group = G::kStatic;
        mask = kStaticMask;
    }
    btCollisionObject& o = *c.object_;
    const btTransform w = ToBullet(CenterOf(f, c.center()), f.rotation);
    o.setWorldTransform(w);
    o.setInterpolationWorldTransform(w);
    o.setUserIndex(kColliderTag);
    o.setUserPointer(&c);
    o.forceActivationState(ISLAND_SLEEPING);
    // Straight into the broadphase, not into Bullet's object list: Bullet walks that list several
    // times a step, and statics there would make every step cost as much as the whole city.
    btVector3 lo, hi;
    c.shape_->getAabb(w, lo, hi);
    o.setBroadphaseHandle(
        broadphase_->createProxy(lo, hi, c.shape_->getShapeType(), &o, group, mask, dispatcher_.get()));
    AddToStatics(c);
    c.RetakeSnapshot();
}

void PhysicsWorld::PlaceStatic(Collider& c, bool reshaped) {
    Frame f;
    c.SnapshotWorldPose(f.position, f.rotation, f.scale);
    if (reshaped || !(f.scale == c.builtScale_)) {
        RemoveColliderObject(c);
        BuildStatic(c);
        return;
    }
    btCollisionObject& o = *c.object_;
    const btTransform w = ToBullet(CenterOf(f, c.center()), f.rotation);
    const btVector3 motion = w.getOrigin() - o.getWorldTransform().getOrigin();
    o.setWorldTransform(w);
    o.setInterpolationWorldTransform(w);
    btVector3 lo, hi;
    BoundsOf(*c.shape_, w, lo, hi);
    if (c.moving_ && tree_)
        PlaceMover(*static_cast<btDbvtProxy*>(o.getBroadphaseHandle()), lo, hi, motion);
    else
        broadphase_->setAabb(o.getBroadphaseHandle(), lo, hi, dispatcher_.get());
}

void PhysicsWorld::PlaceMover(btDbvtProxy& proxy, const btVector3& lo, const btVector3& hi,
                              const btVector3& motion) {
    const btDbvtVolume exact = btDbvtVolume::FromMM(lo, hi);
    bool inLeaf = proxy.leaf->volume.Contain(exact);
    if (!inLeaf) {
        // Out of its leaf: the tree takes the leaf out and puts it back, and looks for new
        // pairs. The new leaf reaches kMoverLead placements ahead along the last motion, so a
        // steady mover pays that every kMoverLead placements, not every one; a jump gets only
        // the margin.
        btVector3 fatLo = lo, fatHi = hi;
        if (motion.length2() <= kMoverJump * kMoverJump) {
            for (int axis = 0; axis < 3; ++axis) {
                const btScalar ahead = motion[axis] * kMoverLead;
                if (ahead < 0)
                    fatLo[axis] += ahead;
                else
                    fatHi[axis] += ahead;
            }
        }
        const btVector3 margin(gDbvtMargin, gDbvtMargin, gDbvtMargin);
        tree_->setAabbForceUpdate(&proxy, fatLo - margin, fatHi + margin, dispatcher_.get());
        inLeaf = proxy.leaf->volume.Contain(exact);  // false only for bounds with a NaN
    }
    // Inside its leaf this only records the exact bounds and keeps the proxy in the moving set.
    if (inLeaf && proxy.stage != btDbvtBroadphase::STAGECOUNT) {
        proxy.m_aabbMin = lo;
        proxy.m_aabbMax = hi;
        FileUnderCurrentStage(*tree_, proxy);
    } else {
        tree_->setAabb(&proxy, lo, hi, dispatcher_.get());
    }
}

void PhysicsWorld::KeepMoving(Collider& c) {
    if (!tree_) return;
    auto* proxy = static_cast<btDbvtProxy*>(c.object_->getBroadphaseHandle());
    if (!proxy) return;
    // The proxy holds the exact bounds of the last placement (see PlaceMover).
    const btVector3& lo = proxy->m_aabbMin;
    const btVector3& hi = proxy->m_aabbMax;
    if (!SameBounds(proxy->leaf->volume, lo, hi)) {
        // The leaf has room around the bounds, as after a move: the same bounds again only
        // mark the proxy as moving. Every leaf holds its proxy's bounds, so only the stage
        // decides.
        if (proxy->stage == btDbvtBroadphase::STAGECOUNT)
            tree_->setAabb(proxy, lo, hi, dispatcher_.get());
        else
            FileUnderCurrentStage(*tree_, *proxy);
    } else {
        // The leaf fits the bounds exactly, as after entering the moving set or a jump: only a
        // forced update keeps it there, and the margin gives the leaf room for the cheap form.
        const btVector3 exactLo = lo, exactHi = hi;  // setAabbForceUpdate overwrites them
        const btVector3 margin(gDbvtMargin, gDbvtMargin, gDbvtMargin);
        tree_->setAabbForceUpdate(proxy, exactLo - margin, exactHi + margin, dispatcher_.get());
        // Back to the exact bounds, inside the leaf now, for the next step to compare with.
        tree_->setAabb(proxy, exactLo, exactHi, dispatcher_.get());
    }
}

void PhysicsWorld::RemoveColliderObject(Collider& c) {
    using Role = Collider::Role;
    switch (c.role_) {
        case Role::None:
            break;
        case Role::Static:
        case Role::StaticTrigger: {
            btCollisionObject& o = *c.object_;
            if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
                broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
                broadphase_->destroyProxy(proxy, dispatcher_.get());
                o.setBroadphaseHandle(nullptr);
            }
            RemoveFromStatics(c);
            SetMoving(c, false);
            break;
        }
        case Role::BodyTrigger: {
            Rigidbody& b = *c.owner_;
            if (c.object_->getBroadphaseHandle()) world_->removeCollisionObject(c.object_.get());
            std::erase(b.triggers_, &c);
            break;
        }
        case Role::BodySolid: {
            Rigidbody& b = *c.owner_;
            b.compound_->removeChildShape(c.shape_.get());
            std::erase(b.solids_, &c);
            for (std::size_t i = 0; i < b.solids_.size(); ++i)
                b.solids_[i]->partIndex_ = static_cast<std::int32_t>(i);
            MarkDirty(b);
            break;
        }
    }
    c.object_.reset();
    c.shape_.reset();
    c.role_ = Role::None;
    c.owner_ = nullptr;
    c.partIndex_ = -1;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (!b.inWorld_) return;
    world_->removeRigidBody(b.body_.get());
    for (Collider* c : b.triggers_)
        if (c->object_ && c->object_->getBroadphaseHandle()) world_->removeCollisionObject(c->object_.get());
    b.inWorld_ = false;
}

void PhysicsWorld::DetachParts(Rigidbody& b) {
    std::vector<Collider*> parts = b.solids_;
    parts.insert(parts.end(), b.triggers_.begin(), b.triggers_.end());
    b.solids_.clear();
    b.triggers_.clear();
    if (b.compound_)
        while (b.compound_->getNumChildShapes() > 0)
            b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
    for (Collider* c : parts) {
        c->object_.reset();
        c->shape_.reset();
        c->role_ = Collider::Role::None;
        c->owner_ = nullptr;
        c->partIndex_ = -1;
        // It becomes static, or part of a body further up, at the next build.
        if (c->world_) MarkDirty(*c);
    }
}

void PhysicsWorld::BuildBody(Rigidbody& b) {
    using Role = Collider::Role;
    btRigidBody& body = b.EnsureBody();
    RemoveBody(b);
    DetachParts(b);

    std::vector<Collider*> found;
    const GameObject& root = b.gameObject();
    const ComponentCaster<Collider> asCollider;
    auto gather = [&](auto& self, const GameObject& o) -> void {
        if (&o != &root) {
            const Rigidbody* other = o.GetComponent<Rigidbody>();
            if (other && other->world_) return;
        }
        for (const auto& component : o.components())
            if (auto* c = asCollider(*component); c && c->world_ == this) found.push_back(c);
        for (const auto& child : o.children())
            if (child->activeInHierarchy()) self(self, *child);
    };
    gather(gather, root);

    const Transform& bt = b.transform();
    const Vector3 bodyPosition = bt.position();
    const Quaternion bodyRotation = bt.rotation();
    const Quaternion toBody = bodyRotation.inverse();
    for (Collider* c : found) {
        if (c->role_ != Role::None) RemoveColliderObject(*c);
        if (c->dirtyIndex_ >= 0) {
            dirtyColliders_[c->dirtyIndex_] = nullptr;
            c->dirtyIndex_ = -1;
        }
        const Frame f = WorldFrame(*c);
        const Vector3 localPosition = toBody * (CenterOf(f, c->center()) - bodyPosition);
        const Quaternion localRotation = (toBody * f.rotation).normalized();
        c->shape_ = c->MakeShape(f.scale);
        c->builtScale_ = f.scale;
        c->NoteBuiltShape();
        c->owner_ = &b;
        c->TakeSnapshot(root);
        if (c->isTrigger_) {
            c->role_ = Role::BodyTrigger;
            c->object_ = std::make_unique<btCollisionObject>();
            c->object_->setCollisionShape(c->shape_.get());
            c->object_->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
            c->object_->forceActivationState(DISABLE_DEACTIVATION);
            c->object_->setUserIndex(kColliderTag);
            c->object_->setUserPointer(c);
            c->localPosition_ = localPosition;
            c->localRotation_ = localRotation;
            b.triggers_.push_back(c);
        } else {
            c->role_ = Role::BodySolid;
            c->partIndex_ = static_cast<std::int32_t>(b.solids_.size());
            b.compound_->addChildShape(ToBullet(localPosition, localRotation), c->shape_.get());
            b.solids_.push_back(c);
        }
    }

    const bool solid = !b.solids_.empty();
    body.setCollisionShape(solid ? static_cast<btCollisionShape*>(b.compound_.get()) : b.placeholder_.get());
    b.ApplySettings(lastStep_);
    if (!b.hasWritten_) {
        const btTransform w = ToBullet(bodyPosition, bodyRotation);
        body.setWorldTransform(w);
        body.setInterpolationWorldTransform(w);
    }
    const int group = b.isKinematic ? G::kKinematic : G::kDynamic;
    // A body without solids still moves, but meets nothing.
    const int mask = solid ? (b.isKinematic ? kKinematicMask : kDynamicMask) : 0;
    world_->addRigidBody(&body, group, mask);
    b.inWorld_ = true;
    const btTransform& w = body.getWorldTransform();
    for (Collider* c : b.triggers_) {
        const btTransform t = w * ToBullet(c->localPosition_, c->localRotation_);
        c->object_->setWorldTransform(t);
        c->object_->setInterpolationWorldTransform(t);
        world_->addCollisionObject(c->object_.get(), G::kBodyTrigger, kBodyTriggerMask);
    }
}

void PhysicsWorld::AddToStatics(Collider& c) {
    c.staticIndex_ = static_cast<std::int32_t>(statics_.size());
    statics_.push_back(&c);
}

void PhysicsWorld::RemoveFromStatics(Collider& c) {
    SwapRemove(statics_, c.staticIndex_, &Collider::staticIndex_);
}

void PhysicsWorld::SetMoving(Collider& c, bool moving) {
    if (moving == c.moving_) return;
    c.moving_ = moving;
    if (moving) {
        c.movingIndex_ = static_cast<std::int32_t>(moving_.size());
        moving_.push_back(&c);
    } else {
        SwapRemove(moving_, c.movingIndex_, &Collider::movingIndex_);
    }
}

void PhysicsWorld::SyncBodiesFromTransforms(float step) {
    for (Rigidbody* bp : bodies_) {
        Rigidbody& b = *bp;
        if (!b.inWorld_) continue;
        bool rebuild = b.isKinematic != b.applied_.isKinematic;
        auto check = [&](Collider* c) {
            if (c->Reshaped()) {
                if (c->isTrigger_ != c->builtTrigger_) contacts_->Forget(*c);
                rebuild = true;
            } else if (c->SnapshotChanged(b.gameObject())) {
                rebuild = true;
            }
        };
        for (Collider* c : b.solids_) check(c);
        for (Collider* c : b.triggers_) check(c);
        if (rebuild) {
            BuildBody(b);
        } else {
            const Rigidbody::Applied& a = b.applied_;
            if (a.mass != b.mass || a.drag != b.drag || a.angularDrag != b.angularDrag || a.step != step ||
                a.useGravity != b.useGravity || a.constraints != b.constraints)
                b.ApplySettings(step);
        }

        btRigidBody& body = *b.body_;
        Vector3 p;
        Quaternion q;
        b.ReadTransform(p, q);
        if (b.hasMoveTarget_) {
            p = b.movePosition_;
            q = b.moveRotation_;
            b.transform().SetPositionAndRotation(p, q);
            b.ReadTransform(b.writtenPosition_, b.writtenRotation_);
        }
        if (b.isKinematic) {
            // Bullet takes the kinematic velocity from the last pose to this one.
            body.setWorldTransform(ToBullet(p, q));
            if (!b.hasWritten_) body.setInterpolationWorldTransform(body.getWorldTransform());
            b.hasWritten_ = true;
        } else {
            if (b.hasMoveTarget_ || !b.hasWritten_ || !(p == b.writtenPosition_) ||
                !(q == b.writtenRotation_)) {
                const btTransform w = ToBullet(p, q);
                body.setWorldTransform(w);
                body.setInterpolationWorldTransform(w);
                body.activate(true);
            }
            if (!(b.pendingAngularAcceleration_ == Vector3::zero())) {
                body.setAngularVelocity(body.getAngularVelocity() +
                                        ToBullet(b.pendingAngularAcceleration_ * step) *
                                            body.getAngularFactor());
                b.pendingAngularAcceleration_ = Vector3::zero();
            }
        }
        b.hasMoveTarget_ = false;
        b.preStepVelocity_ = FromBullet(body.getLinearVelocity());
    }
}

void PhysicsWorld::SyncStatics() {
    using Change = Collider::SnapshotChange;
    // Without a write of a Transform up any static's chain, of any collider's shape or of its
    // trigger switch since the last step, no static can differ: only the movers are kept moving.
    const bool posesWritten = Transform::lastWatchedStamp() > posesSeenAt_;
    const bool shapesWritten = Collider::lastShapeStamp() > shapesSeenAt_;
    if (!posesWritten && !shapesWritten) {
        for (Collider* c : moving_) KeepMoving(*c);
        return;
    }
    posesSeenAt_ = Transform::lastStamp();
    shapesSeenAt_ = Collider::lastShapeStamp();
    std::vector<ChangedStatic>& changed = changedStatics_;
    changed.clear();
    // Notes a touched static whose pose, parents, shape or trigger switch changed; true when it did.
    auto note = [&](Collider& c) {
        // Retaken whatever the outcome: written with the values it had, the new stamps spare the
        // comparison next step; placed or rebuilt, it is the snapshot of the new pose.
        const Change change = c.RetakeSnapshot();
        const bool reshaped = c.Reshaped();
        if (change == Change::None && !reshaped) return false;
        changed.push_back({&c, static_cast<std::uint8_t>(change), reshaped});
        return true;
    };
    auto touched = [&](const Collider& c) {
        return c.ShapeWritten() || (posesWritten && !c.PosesUntouched());
    };
    // A mover is mostly moved: its snapshot is retaken at once, the walk that tells whether its
    // poses were touched would only come before the same walk again.
    for (Collider* c : moving_)
        if (!(posesWritten || c->ShapeWritten()) || !note(*c)) KeepMoving(*c);
    for (Collider* c : statics_)
        if (!c->moving_ && touched(*c)) note(*c);
    for (const ChangedStatic& entry : changed) {
        Collider* c = entry.collider;
        const auto change = static_cast<Change>(entry.change);
        if (c->isTrigger_ != c->builtTrigger_) contacts_->Forget(*c);
        // A body comes to own a static only by a change of its parents: a body enabled above it
        // takes it in when that body is built.
        if (change == Change::Chain && c->attachedRigidbody()) {
            // Moved under a body: it becomes part of it.
            RemoveColliderObject(*c);
            MarkDirty(*c);
            continue;
        }
        PlaceStatic(*c, entry.reshaped);
        if (change != Change::None) SetMoving(*c, true);
    }
    ApplyPendingChanges();
}

void PhysicsWorld::SyncBodyTriggers() {
    for (Rigidbody* b : bodies_) {
        if (b->triggers_.empty() || !b->inWorld_) continue;
        const btTransform& w = b->body_->getWorldTransform();
        for (Collider* c : b->triggers_) {
            const btTransform t = w * ToBullet(c->localPosition_, c->localRotation_);
            c->object_->setWorldTransform(t);
            c->object_->setInterpolationWorldTransform(t);
        }
    }
}

void PhysicsWorld::WriteBackBodies() {
    for (Rigidbody* b : bodies_) {
        if (!b->inWorld_ || b->applied_.isKinematic) continue;
        if (b->hasWritten_ && !b->body_->isActive()) continue;
        b->WriteTransform();
    }
}

void PhysicsWorld::FixedStep(float seconds) {
    if (seconds <= 0) return;
    lastStep_ = seconds;
    ApplyPendingChanges();
    SyncBodiesFromTransforms(seconds);
    ApplyPendingChanges();
    SyncStatics();
    SyncBodyTriggers();
    world_->stepSimulation(seconds, 0, seconds);
    WriteBackBodies();
    contacts_->Update(*dispatcher_);
    contacts_->Dispatch();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                QueryTriggers triggers, const Rigidbody* ignore) {
    ApplyPendingChanges();
    const Vector3 d = direction.normalized();
    if (d.sqrMagnitude() == 0 || !(maxDistance > 0)) return std::nullopt;
    const float length = std::min(maxDistance, 1e6f);
    int mask = G::kStatic | G::kDynamic | G::kKinematic;
    if (triggers == QueryTriggers::Collide) mask |= G::kStaticTrigger | G::kBodyTrigger;
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + d * length);
    const QueryFilter filter(mask, ignore);
    const auto nearest = rays_->Cast(from, to, filter);
    if (!nearest) return std::nullopt;
    Collider* c = ColliderOf(*nearest->object, nearest->hit.child);
    if (!c) return std::nullopt;
    const ObjectRayHit& hit = nearest->hit;
    const float distance = hit.fraction * length;
    return RaycastHit{origin + d * distance, Vector3{hit.normal[0], hit.normal[1], hit.normal[2]}, distance,
                      c};
}

}  // namespace engine
