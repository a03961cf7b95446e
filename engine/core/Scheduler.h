#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
class Component;

// Runs the timed routines and delayed calls of one engine. Waiting work sits in time-ordered
// heaps (scaled and real time) and frame lists, so sleeping routines cost nothing per frame.
// Work queued during a frame is looked at from the next frame on, so a wait never ends in the
// frame that began it.
class Scheduler {
public:
    using Method = void (Component::*)();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the current engine.
    static Scheduler& Current();

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(Behaviour& owner);
    bool IsRunning(RoutineHandle handle) const;

    void Invoke(Behaviour& owner, Method method, std::string_view name, double delay, double repeatRate);
    void CancelInvoke(Behaviour& owner, std::string_view name);  // empty name: all of them
    bool IsInvoking(const Behaviour& owner, std::string_view name) const;
    // Routines and calls of a behaviour that is being destroyed.
    void Forget(Behaviour& owner);

    // Frame steps, called by the engine.
    void BeginFrame(double scaledTime, double realTime);
    void ResumeAfterUpdate();
    void ResumeAtEndOfFrame();

    std::size_t activeTasks() const { return activeTasks_; }

    // Used by the awaitables.
    void WaitScaled(std::uint32_t task, std::coroutine_handle<> h, double seconds) {
        Push(stagedScaled_, scaledNow_ + seconds, task, h);
    }
    void WaitRealtime(std::uint32_t task, std::coroutine_handle<> h, double seconds) {
        Push(stagedRealtime_, realNow_ + seconds, task, h);
    }
    void WaitNextFrame(std::uint32_t task, std::coroutine_handle<> h) {
        nextFrame_.push_back({task, tasks_[task].generation, h});
    }
    void WaitEndOfFrame(std::uint32_t task, std::coroutine_handle<> h) {
        endOfFrame_.push_back({task, tasks_[task].generation, h});
    }
    void WaitCondition(std::uint32_t task, std::coroutine_handle<> h,
                       const std::function<bool()>* condition) {
        stagedConditions_.push_back({task, tasks_[task].generation, h, condition});
    }
    void Finish(std::uint32_t task);
    void Fail(std::uint32_t task, const char* what);

private:
    enum class Kind : std::uint8_t { Free, Routine, Invoke };

    struct Task {
        std::uint32_t generation = 1;
        Kind kind = Kind::Free;
        bool running = false;
        bool stopRequested = false;
        Behaviour* owner = nullptr;
        std::uint32_t prev = 0, next = 0;  // owner's list of tasks
        std::coroutine_handle<> root;
        Method method = nullptr;
        double repeatRate = -1;  // seconds; negative for a single call
        std::string name;
    };

    struct Timed {
        double when;
        std::uint64_t sequence;
        std::uint32_t task;
        std::uint32_t generation;
        std::coroutine_handle<> resume;  // empty for a delayed call
    };
    struct Later {
        bool operator()(const Timed& a, const Timed& b) const {
            return a.when != b.when ? a.when > b.when : a.sequence > b.sequence;
        }
    };
    struct Waiting {
        std::uint32_t task;
        std::uint32_t generation;
        std::coroutine_handle<> resume;
        const std::function<bool()>* condition = nullptr;
    };

    std::uint32_t Allocate(Behaviour& owner, Kind kind);
    void Release(std::uint32_t task);
    void Link(std::uint32_t task);
    void Unlink(std::uint32_t task);
    void Resume(std::uint32_t task, std::coroutine_handle<> h);
    void RunInvoke(const Timed& entry);
    void DrainHeap(std::vector<Timed>& heap, double now);
    void Push(std::vector<Timed>& staged, double when, std::uint32_t task, std::coroutine_handle<> h) {
        staged.push_back({when, sequence_++, task, tasks_[task].generation, h});
    }
    bool Live(std::uint32_t task, std::uint32_t generation) const {
        return tasks_[task].generation == generation && tasks_[task].kind != Kind::Free;
    }

    std::vector<Task> tasks_;
    std::vector<std::uint32_t> freeTasks_;
    std::vector<Timed> scaled_, realtime_, stagedScaled_, stagedRealtime_;
    std::vector<Waiting> nextFrame_, dueNextFrame_, endOfFrame_, resumingEndOfFrame_, conditions_,
        stagedConditions_;
    std::uint64_t sequence_ = 0;
    std::size_t activeTasks_ = 0;
    double scaledNow_ = 0;
    double realNow_ = 0;
};

}  // namespace engine

namespace engine {

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitScaled(h.promise().task, h, seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitRealtime(h.promise().task, h, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitNextFrame(h.promise().task, h);
}
void EndOfFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitEndOfFrame(h.promise().task, h);
}
void WaitUntil::await_suspend(Routine::Handle h) {
    h.promise().scheduler->WaitCondition(h.promise().task, h, &condition);
}

}  // namespace engine
