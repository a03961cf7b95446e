/*
 * Converts between local and world space by walking the parent chain, and moves objects within the
 * hierarchy. Reads recurse towards the root, while world setters first express their value in the
 * parent's space and then store it as a local value. No world value is cached, so a change to a
 * parent shows in its descendants at the next read. SetParent also hands over ownership of the
 * object, which is held by its parent's child list or by its scene's root list.
 */
#include "engine/core/Transform.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/WorldPose.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

void Transform::Reflect(Reflector<Transform>& r) {
    r.Field("localPosition", &Transform::localPosition_, &Transform::Touch)
        .Field("localRotation", &Transform::localRotation_, &Transform::Touch)
        .Field("localScale", &Transform::localScale_, &Transform::Touch);
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale comes first, then rotation, then offset. With scale 2, no rotation and position (5, 0,
    // 0), local (1, 0, 0) becomes (7, 0, 0) in the parent's space, which the parent then maps
    // onwards.
    Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    const Transform* t = parent();
    return t ? t->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* t = parent();
    // Undoes TransformPoint in reverse, so the outermost parent's transform is removed first and
    // this one's last.
    Vector3 inParent = t ? t->InverseTransformPoint(world) : world;
    Vector3 p = localRotation_.inverse() * (inParent - localPosition_);
    // A zero scale flattens its axis and cannot be inverted; that coordinate becomes 0 instead of
    // infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vector3 Transform::position() const {
    const Transform* t = parent();
    return t ? t->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* t = parent();
    SetLocalPosition(t ? t->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
    const Transform* t = parent();
    return t ? t->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
    const Transform* t = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up over repeated writes.
    SetLocalRotation((t ? t->rotation().inverse() * world : world).normalized());
}

void Transform::SetPositionAndRotation(Vector3 world, Quaternion rot) {
    // As SetPosition then SetRotation, with the parent looked up once and one new stamp.
    const Transform* t = parent();
    localPosition_ = t ? t->InverseTransformPoint(world) : world;
    localRotation_ = (t ? t->rotation().inverse() * rot : rot).normalized();
    Touch();
}

void Transform::GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const {
    // The chain, so that rotation and scale can be composed from the root down and the position
    // from here up (ComposeWorldPose).
    constexpr int kMaxDepth = 16;
    const Transform* chain[kMaxDepth];
    int depth = 0;
    for (const Transform* t = this; t; t = t->parent()) {
        // Reached only with a seventeenth transform in the chain; the recursive getters then take
        // over, as they have no depth limit.
        if (depth == kMaxDepth) {
            position = this->position();
            rotation = this->rotation();
            scale = lossyScale();
            return;
        }
        chain[depth++] = t;
    }
    ComposeWorldPose(
        static_cast<std::size_t>(depth),
        [&](std::size_t i) {
            const Transform& t = *chain[i];
            return LocalPoseRef{t.localPosition_, t.localRotation_, t.localScale_};
        },
        position, rotation, scale);
}

Vector3 Transform::lossyScale() const {
    const Transform* t = parent();
    // Multiplies axis by axis and takes no account of rotations between the levels.
    return t ? Vector3::Scale(t->lossyScale(), localScale_) : localScale_;
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion q = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left of the world rotation to turn about the world's axes.
        SetLocalRotation((localRotation_ * q).normalized());
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

int Transform::childCount() const {
    return static_cast<int>(gameObject().children().size());
}

Transform& Transform::GetChild(int index) const {
    const auto& children = gameObject().children();
    if (index < 0 || index >= static_cast<int>(children.size()))
        throw std::out_of_range("child index " + std::to_string(index) + " of " + gameObject().name);
    return children[index]->transform();
}

Transform* Transform::Find(std::string_view childName) const {
    // Looks at direct children only and returns the first match, or null if there is none.
    for (const auto& c : gameObject().children())
        if (c->name == childName) return &c->transform();
    return nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == self.parent_) return;
    // The walk starts at the target itself, so parenting an object to itself is refused too. A
    // cycle would make every walk up the parents endless, and the check runs before anything is
    // changed.
    for (GameObject* a = target; a; a = a->parent_)
        if (a == &self) throw std::logic_error("cannot parent " + self.name + " under its own descendant");

    // World values derive from the parent chain, so they must be read before parent_ changes.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    // From here until the push into children_ or roots_, this local pointer is what owns the
    // object.
    std::unique_ptr<GameObject> owned = self.DetachFromOwner();
    if (!owned) throw std::logic_error("object " + self.name + " has no owner to move from");

    self.parent_ = target;
    Touch();
    if (target) {
        self.SetSceneRecursive(target->scene_);
        target->children_.push_back(std::move(owned));
    } else {
        Scene& scene = self.scene_ ? *self.scene_ : Engine::Current().scenes().sceneForNewObjects();
        self.SetSceneRecursive(&scene);
        scene.roots_.push_back(std::move(owned));
    }

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Dividing by the new parent's scale keeps the product the same: world scale 6 under a
        // parent of scale 2 gives local scale 3.
        const Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        SetLocalScale(
            {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
    }
    // Whether an object is active in the hierarchy depends on its parents, so a new parent can
    // change it.
    if (!Engine::Current().buildingScene()) self.RefreshActive();
}

}  // namespace engine
