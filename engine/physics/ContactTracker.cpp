/*
 * Turns Bullet's contact manifolds into enter and exit events for pairs of colliders. Update
 * gathers the current touches into one record per pair, compares them with the pairs active after
 * the previous Update, and queues the differences; Dispatch then sends the queue to the game
 * objects. Forget drops a collider's pairs from the active list in between. The touch and event
 * vectors only grow, with separate counts marking the entries in use, so their contact buffers are
 * reused from step to step.
 */
#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ContactTracker::ContactTracker() {
    scratch_.contacts.reserve(kContactRoom);
}

bool ContactTracker::IsTriggerPair(const Key& k) {
    // Uses the switch the shapes were built with, not the current one, so a pair keeps its kind
    // until a rebuild.
    return k.first->builtTrigger_ || k.second->builtTrigger_;
}

void ContactTracker::Update(btCollisionDispatcher& dispatcher) {
    touchCount_ = 0;
    touchIndex_.Clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            const Collider* a = PhysicsWorld::ColliderOf(*m->getBody0(), p.m_index0);
            const Collider* b = PhysicsWorld::ColliderOf(*m->getBody1(), p.m_index1);
            if (!a || !b || a == b) continue;
            // Bullet's normal points from body1 towards body0.
            float sign = 1;
            // Ordering by address gives a pair one key whichever body Bullet lists first. The sign
            // flips along with the swap, so the stored normal points from the second collider
            // towards the first.
            if (std::less<const Collider*>()(b, a)) {
                std::swap(a, b);
                sign = -1;
            }
            const Key key{a, b};
            // The stored number is the pair's place in touches_, so further points, even from
            // another manifold of a compound, join the same record.
            const auto [index, inserted] =
                touchIndex_.TryEmplace(key, static_cast<std::uint32_t>(touchCount_));
            if (inserted) {
                if (touchCount_ == touches_.size()) touches_.emplace_back().contacts.reserve(kContactRoom);
                Touch& t = touches_[touchCount_++];
                t.key = key;
                t.minDistance = p.getDistance();
                t.contacts.clear();
            }
            Touch& t = touches_[index];
            t.minDistance = std::min(t.minDistance, p.getDistance());
            // Points still separated by a gap count towards minDistance but are not reported as
            // contacts.
            if (p.getDistance() <= 0) {
                const Vector3 point = FromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                t.contacts.push_back({point, FromBullet(p.m_normalWorldOnB) * sign});
            }
        }
    }

    nextActive_.clear();
    eventCount_ = 0;
    for (std::size_t i = 0; i < touchCount_; ++i) {
        Touch& t = touches_[i];
        const bool was = activeSet_.Contains(t.key);
        // Starting takes a real touch, while staying active takes only a contact point. At a
        // distance of 0.01 a new pair is ignored, but an active one goes on, so a pair hovering
        // near zero does not start again and again.
        if (!was && t.minDistance > 0) continue;
        nextActive_.push_back(t.key);
        if (was) continue;
        Event& e = NextEvent(IsTriggerPair(t.key) ? Event::TriggerEnter : Event::CollisionEnter, t.key);
        if (e.kind == Event::CollisionEnter) e.contacts = t.contacts;
    }
    for (const Key& k : active_) {
        // Must run before the swap, while active_ still holds the previous pairs. Solid pairs end
        // without an event.
        if (touchIndex_.Contains(k)) continue;
        if (IsTriggerPair(k)) NextEvent(Event::TriggerExit, k);
    }
    // Pairs that began this step go after those that went on, in the order Bullet found them.
    active_.swap(nextActive_);
    RebuildActiveSet();
}

ContactTracker::Event& ContactTracker::NextEvent(Event::Kind kind, const Key& key) {
    if (eventCount_ == events_.size()) events_.emplace_back().contacts.reserve(kContactRoom);
    Event& e = events_[eventCount_++];
    e.kind = kind;
    e.first = const_cast<Collider*>(key.first);
    e.second = const_cast<Collider*>(key.second);
    e.contacts.clear();
    return e;
}

void ContactTracker::RebuildActiveSet() {
    activeSet_.Clear();
    for (const Key& k : active_) activeSet_.TryEmplace(k, 0);
}

void ContactTracker::Forget(const Collider& c) {
    const auto removed =
        std::erase_if(active_, [&](const Key& k) { return k.first == &c || k.second == &c; });
    // The index cannot remove single keys, so it is refilled. No exit event is queued for the
    // dropped pairs, and a later touch counts as a new start.
    if (removed > 0) RebuildActiveSet();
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
    // A body on the receiver's own object has already been reached by the first send. The receiver
    // is checked again because that send may have disabled it.
    if (body && &body->gameObject() != &own && Live(&receiver)) send(body->gameObject());
}

}  // namespace

void ContactTracker::SendCollision(Collider& receiver, Collider& other,
                                   const std::vector<ContactPoint>& contacts, float normalSign) {
    Rigidbody* mine = receiver.attachedRigidbody();
    Rigidbody* theirs = other.attachedRigidbody();
    // A side without a body counts as still: a body falling at (0, -5, 0) onto a static collider
    // receives (0, 5, 0).
    const Vector3 v0 = mine ? mine->preStepVelocity_ : Vector3::zero();
    const Vector3 v1 = theirs ? theirs->preStepVelocity_ : Vector3::zero();
    scratch_.collider = &other;
    scratch_.rigidbody = theirs;
    scratch_.gameObject = theirs ? &theirs->gameObject() : &other.gameObject();
    scratch_.relativeVelocity = v1 - v0;
    // The scratch collision is refilled for each receiver, so its contents hold only during the
    // send.
    scratch_.contacts.clear();
    for (const ContactPoint& p : contacts) scratch_.contacts.push_back({p.point, p.normal * normalSign});
    ToBothObjects(receiver, [&](GameObject& g) { g.SendCollisionEnter(scratch_); });
}

void ContactTracker::Dispatch() {
    // Handlers may add or remove colliders; the queue is ours until the next Update.
    for (std::size_t i = 0; i < eventCount_; ++i) {
        Event& e = events_[i];
        Collider* a = e.first.get();
        Collider* b = e.second.get();
        // Checked at delivery, since an earlier handler may have disabled either side; the event
        // is then dropped, exits included.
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
                // Stored normals point towards the first collider, so the second one gets them
                // reversed.
                if (Live(a) && Live(b)) SendCollision(*b, *a, e.contacts, -1);
                break;
        }
    }
}

}  // namespace engine
