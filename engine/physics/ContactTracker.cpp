#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

bool ContactTracker::IsTriggerPair(const Key& k) {
    return k.first->builtTrigger_ || k.second->builtTrigger_;
}

bool ContactTracker::Touching(const Key& k) const {
    const auto begin = touches_.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(touchCount_);
    const auto it =
        std::lower_bound(begin, end, k, [](const Touch& t, const Key& key) { return KeyLess()(t.key, key); });
    return it != end && it->key == k;
}

void ContactTracker::Update(btCollisionDispatcher& dispatcher) {
    hits_.clear();
    std::uint32_t order = 0;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            const Collider* a = PhysicsWorld::ColliderOf(*m->getBody0(), p.m_index0);
            const Collider* b = PhysicsWorld::ColliderOf(*m->getBody1(), p.m_index1);
            if (!a || !b || a == b) continue;
            // Bullet's normal points from body1 towards body0.
            float sign = 1;
            if (std::less<const Collider*>()(b, a)) {
                std::swap(a, b);
                sign = -1;
            }
            const Vector3 point = FromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            hits_.push_back(
                {{a, b}, order++, p.getDistance(), {point, FromBullet(p.m_normalWorldOnB) * sign}});
        }
    }

    // Gather each pair's points, in Bullet's order within the pair.
    std::sort(hits_.begin(), hits_.end(), [](const Hit& l, const Hit& r) {
        if (l.key != r.key) return KeyLess()(l.key, r.key);
        return l.order < r.order;
    });
    touchCount_ = 0;
    for (std::size_t i = 0; i < hits_.size();) {
        if (touchCount_ == touches_.size()) touches_.emplace_back();
        Touch& t = touches_[touchCount_++];
        t.key = hits_[i].key;
        t.firstOrder = hits_[i].order;
        t.minDistance = hits_[i].distance;
        t.contacts.clear();
        for (; i < hits_.size() && hits_[i].key == t.key; ++i) {
            t.minDistance = std::min(t.minDistance, hits_[i].distance);
            if (hits_[i].distance <= 0) t.contacts.push_back(hits_[i].contact);
        }
    }
    touchOrder_.resize(touchCount_);
    for (std::size_t i = 0; i < touchCount_; ++i) touchOrder_[i] = i;
    std::sort(touchOrder_.begin(), touchOrder_.end(),
              [&](std::size_t l, std::size_t r) { return touches_[l].firstOrder < touches_[r].firstOrder; });

    nextActive_.clear();
    events_.clear();
    for (const std::size_t i : touchOrder_) {
        const Touch& t = touches_[i];
        const bool was = std::binary_search(activeSorted_.begin(), activeSorted_.end(), t.key, KeyLess());
        if (!was && t.minDistance > 0) continue;
        nextActive_.push_back(t.key);
        if (was) continue;
        Event e{IsTriggerPair(t.key) ? Event::TriggerEnter : Event::CollisionEnter,
                const_cast<Collider*>(t.key.first),
                const_cast<Collider*>(t.key.second),
                {}};
        if (e.kind == Event::CollisionEnter) e.contacts = t.contacts;
        events_.push_back(std::move(e));
    }
    for (const Key& k : active_) {
        if (Touching(k)) continue;
        if (IsTriggerPair(k))
            events_.push_back(
                {Event::TriggerExit, const_cast<Collider*>(k.first), const_cast<Collider*>(k.second), {}});
    }
    // Pairs that began this step go after those that went on, in the order Bullet found them.
    active_.swap(nextActive_);
    activeSorted_.assign(active_.begin(), active_.end());
    std::sort(activeSorted_.begin(), activeSorted_.end(), KeyLess());
}

void ContactTracker::Forget(const Collider& c) {
    const auto involves = [&](const Key& k) { return k.first == &c || k.second == &c; };
    std::erase_if(active_, involves);
    std::erase_if(activeSorted_, involves);
}

namespace {

bool Live(const Collider* c) {
    return c && c->isActiveAndEnabled();
}

template <class Send>
void ToBothObjects(const Collider& receiver, Send send) {
    GameObject& own = receiver.gameObject();
    send(own);
    Rigidbody* body = receiver.attachedRigidbody();
    if (body && &body->gameObject() != &own && Live(&receiver)) send(body->gameObject());
}

}  // namespace

void ContactTracker::SendCollision(Collider& receiver, Collider& other,
                                   const std::vector<ContactPoint>& contacts, float normalSign) {
    Rigidbody* mine = receiver.attachedRigidbody();
    Rigidbody* theirs = other.attachedRigidbody();
    const Vector3 v0 = mine ? mine->preStepVelocity_ : Vector3::zero();
    const Vector3 v1 = theirs ? theirs->preStepVelocity_ : Vector3::zero();
    scratch_.collider = &other;
    scratch_.rigidbody = theirs;
    scratch_.gameObject = theirs ? &theirs->gameObject() : &other.gameObject();
    scratch_.relativeVelocity = v1 - v0;
    scratch_.contacts.clear();
    for (const ContactPoint& p : contacts) scratch_.contacts.push_back({p.point, p.normal * normalSign});
    ToBothObjects(receiver, [&](GameObject& g) { g.SendCollisionEnter(scratch_); });
}

void ContactTracker::Dispatch() {
    // Handlers may add or remove colliders; the queue is ours until the next Update.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        Event& e = events_[i];
        Collider* a = e.first.get();
        Collider* b = e.second.get();
        if (!Live(a) || !Live(b)) continue;
        switch (e.kind) {
            case Event::TriggerEnter:
                ToBothObjects(*a, [&](GameObject& g) { g.SendTriggerEnter(*b); });
                if (Live(a) && Live(b)) ToBothObjects(*b, [&](GameObject& g) { g.SendTriggerEnter(*a); });
                break;
            case Event::TriggerExit:
                ToBothObjects(*a, [&](GameObject& g) { g.SendTriggerExit(*b); });
                if (Live(a) && Live(b)) ToBothObjects(*b, [&](GameObject& g) { g.SendTriggerExit(*a); });
                break;
            case Event::CollisionEnter:
                SendCollision(*a, *b, e.contacts, 1);
                if (Live(a) && Live(b)) SendCollision(*b, *a, e.contacts, -1);
                break;
        }
    }
}

}  // namespace engine
