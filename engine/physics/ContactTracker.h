#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/ColliderPairIndex.h"
#include "engine/physics/Collision.h"

class btCollisionDispatcher;

namespace engine {

class Collider;

// Turns Bullet's contact manifolds into enter and exit events. A pair starts when its shapes
// touch (a contact at zero distance or closer) and lasts while Bullet keeps any contact point for
// it, so a body resting on another does not flicker in and out.
class ContactTracker {
public:
    ContactTracker();
    // Reads this step's manifolds and queues the events of what started and ended.
    void Update(btCollisionDispatcher& dispatcher);
    // Raises the queued events on both sides; a side removed meanwhile gets nothing.
    void Dispatch();
    // Drops every pair of `c` without an event.
    void Forget(const Collider& c);

private:
    using Key = ColliderPairIndex::Key;
    // Contact lists get this much room when their storage is made, so that the pairs of a steady
    // step fit in what earlier steps left: four manifolds of Bullet's four points each, as when a
    // compound touches with four of its parts.
    static constexpr std::size_t kContactRoom = 16;
    struct Touch {
        Key key;
        float minDistance;                   // metres; negative when the shapes overlap
        std::vector<ContactPoint> contacts;  // the touching points, normals towards key.first
    };
    struct Event {
        enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
        Ref<Collider> first;
        Ref<Collider> second;
        std::vector<ContactPoint> contacts;  // normals towards `first`
    };
    static bool IsTriggerPair(const Key& k);
    void RebuildActiveSet();
    Event& NextEvent(Event::Kind kind, const Key& key);
    void SendCollision(Collider& receiver, Collider& other, const std::vector<ContactPoint>& contacts,
                       float normalSign);

    std::vector<Touch> touches_;  // the first touchCount_ are this step's; kept to reuse their storage
    std::size_t touchCount_ = 0;
    ColliderPairIndex touchIndex_;  // this step's touching pairs, to their place in touches_
    std::vector<Key> active_;       // in the order the pairs started
    ColliderPairIndex activeSet_;   // the pairs of active_, as they stood at the last step
    std::vector<Key> nextActive_;
    std::vector<Event> events_;  // the first eventCount_ are this step's; kept to reuse their storage
    std::size_t eventCount_ = 0;
    Collision scratch_;
};

}  // namespace engine
