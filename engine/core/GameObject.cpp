/*
 * Builds and tears down the tree of scene objects, keeps each object's activity flag in step with
 * its ancestors, and finds objects by name, tag or component type. An object in a scene is owned
 * by its parent's child list or, for a root, by the scene's root list. A change of activity goes
 * through the subtree twice, first for flags and then for callbacks, which Lifecycle runs.
 * Creating, detaching, destroying or reflagging an object bumps SearchVersion, on which the cached
 * tag lookup depends. While a scene is being built, creation, SetActive and AddComponent skip
 * activation.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SearchVersion.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {
    // Most objects carry a few components: room for them at once rather than growing one by one.
    components_.reserve(4);
    // Wired by hand because AddComponent refuses this type. Being first in components_, the
    // Transform is also the last component destroyed; transform_ merely borrows it.
    auto t = std::unique_ptr<Component>(new Transform());
    t->gameObject_ = this;
    t->type_ = &ComponentType::Of<Transform>();
    t->awoken_ = true;
    transform_ = static_cast<Transform*>(t.get());
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    SearchVersion::Bump();
    // Children first, then components in reverse, so a component never outlives what it sits on.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

std::unique_ptr<GameObject> GameObject::MakeDetached(std::string name, bool isTemplate) {
    auto o = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    o->isTemplate_ = isTemplate;
    return o;
}

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    Engine& engine = Engine::Current();
    // A child of a template is a template too, which keeps it inactive in UpdateActiveFlags.
    auto owned = MakeDetached(std::move(name), parent ? parent->isTemplate_ : false);
    GameObject& o = *owned;
    if (parent) {
        o.parent_ = parent;
        o.scene_ = parent->scene_;
        parent->children_.push_back(std::move(owned));
    } else {
        Scene& scene = engine.scenes().sceneForNewObjects();
        o.scene_ = &scene;
        scene.roots_.push_back(std::move(owned));
    }
    SearchVersion::Bump();
    // The object holds only its Transform here, so this settles its flag; behaviours added
    // afterwards wake in AddComponent.
    if (!engine.buildingScene()) o.RefreshActive();
    return o;
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // Without an engine, or during a scene build, only activeSelf_ changes and activeInHierarchy_
    // stays stale until a later refresh.
    if (Engine* engine = Engine::CurrentOrNull(); engine && !engine->buildingScene()) RefreshActive();
}

void GameObject::RefreshActive() {
    UpdateActiveFlags();
    RunActivationCallbacks();
}

void GameObject::UpdateActiveFlags() {
    SearchVersion::Bump();
    // Reads the parent's flag, so the parent must be up to date first; hence this object before
    // its children. With activeSelf_ true under an inactive parent the result is false, and so it
    // is for the whole subtree below.
    activeInHierarchy_ =
        activeSelf_ && !isTemplate_ && !destroyPending_ && (!parent_ || parent_->activeInHierarchy_);
    for (auto& child : children_) child->UpdateActiveFlags();
}

void GameObject::RunActivationCallbacks() {
    Engine& engine = Engine::Current();
    Lifecycle& lifecycle = engine.lifecycle();
    if (activeInHierarchy_) {
        // Indexed, with the size read again each turn, because a callback may add components and
        // reallocate the vector.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            if (!activeInHierarchy_) return;  // a callback deactivated this object again
            Behaviour* b = components_[i]->AsBehaviour();
            // Nothing left to do once it has woken and is either enabled already or switched off.
            // A disabled behaviour that has not woken still goes on, since Awake does not depend
            // on enabled_.
            if (!b || (b->awoken_ && (b->enabledCalled_ || !b->enabled_))) continue;
            lifecycle.Activate(*b);
        }
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Behaviour* b = components_[i]->AsBehaviour();
            if (!b) continue;
            // Done for every behaviour, even one whose OnEnable never ran, for which Deactivate
            // returns at once.
            engine.scheduler().StopAll(*b);
            lifecycle.Deactivate(*b);
        }
    }
    // The buffer is shared with outer and nested walks, so this call uses only its own range, by
    // index because nested calls can reallocate it. With 3 entries present and 2 children, it
    // visits 3 and 4, then cuts back to 3.
    auto& walk = lifecycle.walk();
    const std::size_t begin = walk.size();
    for (const auto& child : children_) walk.emplace_back(child.get());
    const std::size_t end = walk.size();
    for (std::size_t i = begin; i < end; ++i) {
        // A child moved elsewhere before its turn was brought up to date by the move.
        GameObject* child = walk[i].get();
        if (child && child->parent_ == this) child->RunActivationCallbacks();
    }
    walk.resize(begin);
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    // The parent is tested first because a child carries scene_ as well, yet is not among the
    // scene's roots.
    std::vector<std::unique_ptr<GameObject>>* from = parent_  ? &parent_->children_
                                                     : scene_ ? &scene_->roots_
                                                              : nullptr;
    if (!from) return nullptr;
    auto it = std::find_if(from->begin(), from->end(), [&](const auto& p) { return p.get() == this; });
    if (it == from->end()) return nullptr;
    SearchVersion::Bump();
    // Moved out before the erase, which would otherwise destroy the object. parent_ and scene_
    // keep their old values for the caller to update, and dropping the result deletes the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from->erase(it);
    return owned;
}

bool GameObject::destroyRequested() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->destroyRequested_) return true;
    return false;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

Component& GameObject::AddComponent(const ComponentType& type) {
    if (!type.create) throw std::logic_error("component type " + type.name + " cannot be created");
    if (type.name == "Transform") throw std::logic_error("an object has exactly one Transform");
    std::unique_ptr<Component> c = type.create();
    c->gameObject_ = this;
    c->type_ = &type;
    Component& ref = *c;
    // Listed before it is activated, so its Awake can already find it through GetComponent. The
    // reference survives later growth because the vector holds pointers.
    components_.push_back(std::move(c));
    Behaviour* b = ref.AsBehaviour();
    if (!b) {
        // Only behaviours have an Awake to run. One added to an inactive object stays unwoken
        // until RunActivationCallbacks reaches it.
        ref.awoken_ = true;
    } else if (activeInHierarchy_ && !Engine::Current().buildingScene()) {
        Engine::Current().lifecycle().Activate(*b);
    }
    return ref;
}

Component* GameObject::FindComponentOfType(const ComponentType& type) const {
    // Compares type records by address, so a component of a derived class does not match; of
    // several matches the first added wins.
    for (const auto& c : components_)
        if (&c->type() == &type) return c.get();
    return nullptr;
}

namespace {
// The first active object, in search order, that `match` accepts. Find and FindWithTag run every
// frame in places, so this walk calls `match` directly rather than through ForEachGameObject's
// std::function.
template <class Match>
GameObject* FirstActive(GameObject& o, const Match& match) {
    if (!o.activeInHierarchy()) return nullptr;
    if (match(o)) return &o;
    for (std::size_t i = 0; i < o.children().size(); ++i)
        if (GameObject* found = FirstActive(*o.children()[i], match)) return found;
    return nullptr;
}

template <class Match>
GameObject* FirstActive(const Match& match) {
    GameObject* found = nullptr;
    Engine::Current().scenes().ForEachScene([&](Scene& s) {
        // Every scene is still visited, but once something is found the loop no longer starts, so
        // the earliest scene wins.
        for (std::size_t i = 0; !found && i < s.roots().size(); ++i)
            found = FirstActive(*s.roots()[i], match);
    });
    return found;
}
}  // namespace

GameObject* GameObject::Find(std::string_view n) {
    return FirstActive([n](const GameObject& o) { return o.name == n; });
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    // Asked every frame by several callers for the same tag: the answer stands until the search
    // version moves.
    return Engine::Current().tagFinds().Get(
        t, [t] { return FirstActive([t](const GameObject& o) { return o.tag == t; }); });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    // Not cached, unlike FindWithTag: each call walks the objects and fills a new vector.
    std::vector<GameObject*> out;
    ForEachGameObject([&](GameObject& o) {
        if (o.tag == t) out.push_back(&o);
        return true;
    });
    return out;
}

namespace {
// Contact events reach disabled behaviours too, so that a handler can enable itself in response.
template <class F>
void SendToBehaviours(const GameObject& o, std::uint32_t bit, const char* what, F&& f) {
    // A reference to the live list, so components added by a handler get the event too; delivery
    // ends as soon as a handler deactivates the object.
    const auto& components = o.components();
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < components.size() && o.activeInHierarchy(); ++i) {
        Component* c = components[i].get();
        // This test must precede the cast, which is unchecked and relies on callback bits being
        // set for behaviour types alone.
        if (!(c->type().callbacks & bit)) continue;
        auto* b = static_cast<Behaviour*>(c);
        // A handler that throws a std::exception is logged, and the remaining behaviours still get
        // the event.
        Lifecycle::Guard(*b, what, [&] { f(*b); });
    }
}
}  // namespace

void GameObject::SendTriggerEnter(Collider& other) {
    SendToBehaviours(*this, kOnTriggerEnter, "OnTriggerEnter",
                     [&](Behaviour& b) { b.OnTriggerEnter(other); });
}

void GameObject::SendTriggerExit(Collider& other) {
    SendToBehaviours(*this, kOnTriggerExit, "OnTriggerExit", [&](Behaviour& b) { b.OnTriggerExit(other); });
}

void GameObject::SendCollisionEnter(const Collision& collision) {
    SendToBehaviours(*this, kOnCollisionEnter, "OnCollisionEnter",
                     [&](Behaviour& b) { b.OnCollisionEnter(collision); });
}

}  // namespace engine
