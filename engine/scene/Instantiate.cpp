/*
 * Copies a hierarchy of objects in fixed stages and walks the objects of the loaded scenes. A copy
 * is first built detached, while a table records which new object or component stands for which
 * old one. References are then redirected through that table, the copy is handed to a parent or a
 * scene, and only then is it woken. Until it is placed, the copy is owned by the caller's
 * unique_ptr, so an exception while copying leaves the scenes untouched.
 */
#include "engine/scene/Instantiate.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/SearchVersion.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

// The stages of a copy, kept in a class so that Scene can name it as a friend. It has no state:
// the table and the owned copy pass from one stage to the next.
class Instantiator {
public:
    // The objects and components of the hierarchy, so that the table is sized once.
    static std::size_t Count(const GameObject& o) {
        // An object with a Transform and an Image, and one child with just a Transform, gives (1 +
        // 2) + (1 + 1) = 5 entries.
        std::size_t n = 1 + o.components_.size();
        for (const auto& child : o.children_) n += Count(*child);
        return n;
    }

    // Copies the hierarchy without waking it, recording old -> new for every object and component.
    static std::unique_ptr<GameObject> Copy(const GameObject& src, RemapTable& table) {
        auto copy = GameObject::MakeDetached(src.name, false);
        copy->tag = src.tag;
        copy->activeSelf_ = src.activeSelf_;
        table.Add(&src, copy.get());
        for (const auto& c : src.components_) {
            Component* target;
            // The new object already has its Transform, so the fields go into that one instead of
            // a second being added.
            if (c.get() == src.transform_) {
                target = copy->transform_;
            } else {
                const ComponentType& type = c->type();
                if (!type.create) throw std::logic_error("component type " + type.name + " cannot be copied");
                std::unique_ptr<Component> made = type.create();
                made->gameObject_ = copy.get();
                made->type_ = &type;
                target = made.get();
                copy->components_.push_back(std::move(made));
            }
            // References copied here can still point into the original hierarchy until Remap runs.
            c->type().reflection->CopyFields(c->type().Self(*c), c->type().Self(*target));
            // Both of one type: its record tells a behaviour without a cast.
            if (const ComponentType& type = c->type(); type.behaviour)
                type.behaviour(target)->enabled_ = type.behaviour(c.get())->enabled_;
            table.Add(c.get(), target);
        }
        for (const auto& child : src.children_) {
            auto childCopy = Copy(*child, table);
            childCopy->parent_ = copy.get();
            copy->children_.push_back(std::move(childCopy));
        }
        return copy;
    }

    // Runs only once the whole tree is copied, since a component may refer to an object that comes
    // later in the walk.
    static void Remap(GameObject& o, const RemapTable& table) {
        for (auto& c : o.components_)
            if (c->type().reflection->holdsRefs()) c->type().reflection->Remap(c->type().Self(*c), table);
        for (auto& child : o.children_) Remap(*child, table);
    }

    // Passes ownership to the parent's children, or to the roots of the scene being built or the
    // active one. The returned reference stays good because moving the pointer does not move the
    // object.
    static GameObject& Place(std::unique_ptr<GameObject> owned, Transform* parent) {
        GameObject& o = *owned;
        if (parent) {
            GameObject& p = parent->gameObject();
            o.parent_ = &p;
            o.SetSceneRecursive(p.scene_);
            p.children_.push_back(std::move(owned));
        } else {
            Scene& scene = Engine::Current().scenes().sceneForNewObjects();
            o.SetSceneRecursive(&scene);
            scene.roots_.push_back(std::move(owned));
        }
        SearchVersion::Bump();
        return o;
    }

    // During a scene build nothing wakes here; SceneManager::Switch wakes the new scene's objects
    // together once the build has succeeded.
    static void Wake(GameObject& o) {
        if (!Engine::Current().buildingScene()) o.RefreshActive();
    }
};

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    RemapTable table;
    table.Reserve(Instantiator::Count(original));
    std::unique_ptr<GameObject> copy = Instantiator::Copy(original, table);
    table.Seal();
    Instantiator::Remap(*copy, table);
    GameObject& placed = Instantiator::Place(std::move(copy), parent);
    Instantiator::Wake(placed);
    return placed;
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    RemapTable table;
    table.Reserve(Instantiator::Count(original));
    std::unique_ptr<GameObject> copy = Instantiator::Copy(original, table);
    table.Seal();
    Instantiator::Remap(*copy, table);
    GameObject& placed = Instantiator::Place(std::move(copy), parent);
    // Set before waking, so that code run on waking already sees the final pose.
    placed.transform().SetPositionAndRotation(position, rotation);
    Instantiator::Wake(placed);
    return placed;
}

void ForEachGameObject(const std::function<bool(GameObject&)>& visit, bool includeInactive) {
    auto walk = [&](auto& self, GameObject& o) -> bool {
        // Returning true skips this object and its subtree but lets the walk go on; false ends it
        // altogether.
        if (!includeInactive && !o.activeInHierarchy()) return true;
        if (!visit(o)) return false;
        // Indexed, with the size read again each time, because `visit` may add children and so
        // invalidate iterators.
        for (std::size_t i = 0; i < o.children().size(); ++i)
            if (!self(self, *o.children()[i])) return false;
        return true;
    };
    bool go = true;
    Engine::Current().scenes().ForEachScene([&](Scene& s) {
        // ForEachScene cannot be stopped, so once `go` is false the remaining scene is passed over
        // here.
        for (std::size_t i = 0; go && i < s.roots().size(); ++i) go = walk(walk, *s.roots()[i]);
    });
}

}  // namespace engine
