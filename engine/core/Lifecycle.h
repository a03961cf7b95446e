#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Behaviour;
class GameObject;

// The per-callback lists of one engine and the order in which behaviours wake, start, update
// and go to sleep. Only behaviours whose type overrides a frame callback sit in its list.
class Lifecycle {
public:
    enum Phase { kFixed = 0, kUpdate = 1, kLate = 2 };

    // The behaviour became active and enabled: Awake the first time, OnEnable, and its place in
    // the lists (or in the queue for Start).
    void Activate(Behaviour& b);
    // It stopped being active and enabled: out of the lists, then OnDisable if OnEnable had run.
    void Deactivate(Behaviour& b);
    void Forget(Behaviour& b);
    // OnDestroy, for a behaviour that woke.
    static void CallOnDestroy(Behaviour& b);

    void RunStarts();
    void Run(Phase phase);

    // The objects an activation walk still has to visit, taken before any callback runs, so that
    // an object moving itself out of its parent or scene while it wakes does not shift the others
    // out of the walk. Nested walks stack on top; the buffer is kept between walks.
    std::vector<Ref<GameObject>>& walk() { return walk_; }

    std::size_t listed(Phase phase) const {
        return lists_[phase].size() - holes_[phase] + added_[phase].size();
    }

    // Runs one callback, turning an escaping exception into an error-log line.
    template <class F>
    static void Guard(const Behaviour& b, const char* callbackName, F&& callback) {
        try {
            callback();
        } catch (const std::exception& e) {
            ReportFailure(b, callbackName, e);
        }
    }
    static void Call(Behaviour& b, void (Behaviour::*callback)(), const char* callbackName) {
        Guard(b, callbackName, [&] { (b.*callback)(); });
    }
    static void ReportFailure(const Behaviour& b, const char* callbackName, const std::exception& e);

private:
    void Enable(Behaviour& b);
    void Disable(Behaviour& b);
    static void CallAwakeAndEnable(Behaviour& b);
    void Add(Phase phase, Behaviour& b);
    void Remove(Phase phase, Behaviour& b);
    void Compact(Phase phase);

    // A removed entry is replaced by a do-nothing behaviour rather than a null, so a pass is a bare
    // loop of virtual calls; the list closes up after the pass. Entries added during a pass wait
    // in added_ so that the list never reallocates under it.
    std::vector<Behaviour*> lists_[3];
    std::vector<Behaviour*> added_[3];
    std::size_t holes_[3] = {0, 0, 0};
    int iterating_[3] = {0, 0, 0};
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<Behaviour>> starting_;
    std::vector<Ref<GameObject>> walk_;
};

}  // namespace engine
