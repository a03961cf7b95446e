#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->Unregister(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Current().Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        Rigidbody* body = o->GetComponent<Rigidbody>();
        if (body && body->world_) return body;
    }
    return nullptr;
}

void Collider::Refresh() {
    if (world_) world_->Refresh(*this);
}

void Collider::TakeSnapshot(const GameObject* stopAt) {
    snapshot_.clear();
    for (const GameObject* o = &gameObject(); o && o != stopAt; o = o->parent()) {
        const Transform& t = o->transform();
        snapshot_.push_back({o, t.localPosition, t.localRotation, t.localScale});
    }
}

bool Collider::SnapshotChanged(const GameObject* stopAt) const {
    std::size_t i = 0;
    for (const GameObject* o = &gameObject(); o != stopAt; o = o->parent(), ++i) {
        if (!o || i >= snapshot_.size()) return true;
        const PoseLink& link = snapshot_[i];
        const Transform& t = o->transform();
        if (link.object != o || !(link.localPosition == t.localPosition) ||
            !(link.localRotation == t.localRotation) || !(link.localScale == t.localScale))
            return true;
    }
    return i != snapshot_.size();
}

}  // namespace engine
