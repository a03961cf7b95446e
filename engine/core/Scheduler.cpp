/*
 * Runs timed routines and delayed method calls as tasks in a table of reusable slots, each with a
 * generation that goes up when the slot is released. Queued waits hold a slot and its generation,
 * so stopping a task leaves its entries behind to be skipped when they come up. Each frame calls
 * BeginFrame, which makes staged waits eligible, then ResumeAfterUpdate and finally
 * ResumeAtEndOfFrame. A task also sits in a linked list headed by its owner, through which all the
 * work of one behaviour is stopped or cancelled.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Scheduler::Scheduler() {
    tasks_.emplace_back();  // task 0 is never used, so an empty handle names nothing
}

Scheduler::~Scheduler() {
    // Frames still suspended are owned by their tasks, so they must be destroyed here. Slot 0 is
    // skipped because it never holds a task.
    for (std::uint32_t i = 1; i < tasks_.size(); ++i) {
        if (tasks_[i].kind == Kind::Routine && tasks_[i].root) tasks_[i].root.destroy();
    }
}

Scheduler& Scheduler::Current() {
    return Engine::Current().scheduler();
}

// Reuses the slot freed last, or adds one. Adding can move the whole table, so no Task reference
// may be held across this call. The generation is left as Release set it.
std::uint32_t Scheduler::Allocate(Behaviour& owner, Kind kind) {
    std::uint32_t index;
    if (!freeTasks_.empty()) {
        index = freeTasks_.back();
        freeTasks_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(tasks_.size());
        tasks_.emplace_back();
        // Room for every task to come free, so that ending one never allocates.
        freeTasks_.reserve(tasks_.capacity());
    }
    Task& t = tasks_[index];
    t.kind = kind;
    t.owner = &owner;
    t.running = false;
    t.stopRequested = false;
    Link(index);
    ++activeTasks_;
    return index;
}

// Only clears the root handle; a caller ending a routine must destroy the coroutine itself.
void Scheduler::Release(std::uint32_t index) {
    Task& t = tasks_[index];
    // Must come before the owner is cleared, as Unlink may have to move the owner's list head.
    Unlink(index);
    t.kind = Kind::Free;
    t.owner = nullptr;
    t.root = {};
    t.method = nullptr;
    t.name.clear();
    ++t.generation;  // stale heap and list entries now fail their check
    freeTasks_.push_back(index);
    --activeTasks_;
}

// Inserts at the front, so an owner's list runs from newest to oldest. Index 0 marks the end of
// the list, which works because slot 0 is never used.
void Scheduler::Link(std::uint32_t index) {
    Task& t = tasks_[index];
    std::uint32_t& head = t.owner->taskHead_;
    t.prev = 0;
    t.next = head;
    if (head) tasks_[head].prev = index;
    head = index;
}

void Scheduler::Unlink(std::uint32_t index) {
    Task& t = tasks_[index];
    // No predecessor means the task is the head, unless Forget has already detached it. In that
    // case the owner is null and the links are 0, so a second Unlink changes nothing.
    if (t.prev) {
        tasks_[t.prev].next = t.next;
    } else if (t.owner) {
        t.owner->taskHead_ = t.next;
    }
    if (t.next) tasks_[t.next].prev = t.prev;
    t.prev = t.next = 0;
}

RoutineHandle Scheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const std::uint32_t index = Allocate(owner, Kind::Routine);
    tasks_[index].root = h;
    // Must be set before the first resume, since the routine's ending and its errors go through
    // these two.
    h.promise().scheduler = this;
    h.promise().task = index;
    // Taken before Resume, because a routine that never waits is released inside it. The handle
    // then holds the old generation and correctly reads as not running.
    const RoutineHandle handle{index, tasks_[index].generation};
    Resume(index, h);
    return handle;
}

void Scheduler::Resume(std::uint32_t index, std::coroutine_handle<> h) {
    // The handle may be that of a nested routine, while the slot is that of the outermost one. The
    // slot is looked up again after the resume, as the routine may have started others and moved
    // the table.
    const std::uint32_t generation = tasks_[index].generation;
    tasks_[index].running = true;
    h.resume();
    // The routine may have finished (and its task been reused) while it ran.
    if (tasks_[index].generation != generation) return;
    Task& t = tasks_[index];
    t.running = false;
    // Carries out a Stop that came while the routine was on the stack. Destroying is possible now
    // that it is suspended.
    if (t.stopRequested) {
        t.root.destroy();
        Release(index);
    }
}

void Scheduler::Finish(std::uint32_t index) {
    // Called from the outermost routine's final suspension: its frame may be destroyed here.
    Task& t = tasks_[index];
    // Copied first, because Release clears the task's root.
    std::coroutine_handle<> root = t.root;
    Release(index);
    root.destroy();
}

// Only logs. A routine that threw still goes on to its final suspension, so one awaiting it
// continues as if it had ended normally. The owner is null after Forget.
void Scheduler::Fail(std::uint32_t index, const char* what) {
    const Task& t = tasks_[index];
    const std::string owner = t.owner ? t.owner->type().name : std::string("?");
    Log::Error("Routine of " + owner + " failed: " + what);
}

void Scheduler::Stop(RoutineHandle handle) {
    if (!handle.task || handle.task >= tasks_.size()) return;
    Task& t = tasks_[handle.task];
    // A handle to a finished routine fails here even if its slot is in use again.
    if (t.generation != handle.generation || t.kind != Kind::Routine) return;
    if (t.running) {
        t.stopRequested = true;  // it is on the stack; end it when it next waits
        return;
    }
    t.root.destroy();
    Release(handle.task);
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    if (!handle.task || handle.task >= tasks_.size()) return false;
    const Task& t = tasks_[handle.task];
    // A routine asked to stop already counts as not running, although it may still be on the
    // stack.
    return t.generation == handle.generation && t.kind == Kind::Routine && !t.stopRequested;
}

void Scheduler::StopAll(Behaviour& owner) {
    std::uint32_t i = owner.taskHead_;
    while (i) {
        // Read before Stop, which may release the slot and zero its links.
        const std::uint32_t next = tasks_[i].next;
        if (tasks_[i].kind == Kind::Routine) Stop({i, tasks_[i].generation});
        i = next;
    }
}

// Cuts every tie to the owner, so that no task refers to it afterwards.
void Scheduler::Forget(Behaviour& owner) {
    std::uint32_t i = owner.taskHead_;
    while (i) {
        const std::uint32_t next = tasks_[i].next;
        Task& t = tasks_[i];
        if (t.kind == Kind::Routine) {
            Stop({i, t.generation});
            // A routine on the stack keeps its task until it waits; detach it from the owner.
            if (tasks_[i].kind == Kind::Routine) {
                Unlink(i);
                tasks_[i].owner = nullptr;
            }
        } else {
            Release(i);
        }
        i = next;
    }
    owner.taskHead_ = 0;
}

void Scheduler::Invoke(Behaviour& owner, Method method, std::string_view name, double delay,
                       double repeatRate) {
    // A negative rate means a single call, so 0 is turned into -1.
    if (repeatRate == 0) {
        Log::Error("InvokeRepeating " + std::string(name) + ": the repeat rate must be above 0; called once");
        repeatRate = -1;
    }
    const std::uint32_t index = Allocate(owner, Kind::Invoke);
    Task& t = tasks_[index];
    t.method = method;
    t.repeatRate = repeatRate;
    t.name.assign(name);
    // A negative delay counts as 0. The entry is staged, so even a call without delay waits for
    // the next BeginFrame.
    Push(stagedScaled_, scaledNow_ + std::max(0.0, delay), index, {});
}

void Scheduler::CancelInvoke(Behaviour& owner, std::string_view name) {
    std::uint32_t i = owner.taskHead_;
    while (i) {
        const std::uint32_t next = tasks_[i].next;
        // An empty name matches every delayed call of the owner. The queued entry stays in its
        // heap and is dropped by the generation check.
        if (tasks_[i].kind == Kind::Invoke && (name.empty() || tasks_[i].name == name)) Release(i);
        i = next;
    }
}

bool Scheduler::IsInvoking(const Behaviour& owner, std::string_view name) const {
    for (std::uint32_t i = owner.taskHead_; i; i = tasks_[i].next)
        if (tasks_[i].kind == Kind::Invoke && (name.empty() || tasks_[i].name == name)) return true;
    return false;
}

// Staging keeps DrainHeap finite: a zero wait added straight to the heap would be due again within
// the same drain.
void Scheduler::BeginFrame(double scaledTime, double realTime) {
    scaledNow_ = scaledTime;
    realNow_ = realTime;
    // What was queued during the last frame becomes eligible now.
    for (const Timed& e : stagedScaled_) {
        scaled_.push_back(e);
        std::push_heap(scaled_.begin(), scaled_.end(), Later{});
    }
    stagedScaled_.clear();
    for (const Timed& e : stagedRealtime_) {
        realtime_.push_back(e);
        std::push_heap(realtime_.begin(), realtime_.end(), Later{});
    }
    stagedRealtime_.clear();
    // ResumeAfterUpdate has emptied dueNextFrame_, so the swap leaves nextFrame_ empty. It must
    // therefore run between two calls of BeginFrame.
    dueNextFrame_.swap(nextFrame_);
    conditions_.insert(conditions_.end(), stagedConditions_.begin(), stagedConditions_.end());
    stagedConditions_.clear();
}

void Scheduler::RunInvoke(const Timed& entry) {
    Task& t = tasks_[entry.task];
    Behaviour* owner = t.owner;
    const Method method = t.method;
    if (t.repeatRate > 0) {
        // The next time counts from the due time, not from now, so lateness does not add up: due
        // at 5.0 with a rate of 2, a call made at 5.3 is followed by one at 7.0. Queuing before
        // the call lets the method cancel its own repetition.
        Push(stagedScaled_, entry.when + t.repeatRate, entry.task, {});
    } else {
        Release(entry.task);
    }
    try {
        (owner->*method)();
    } catch (const std::exception& e) {
        Log::Error("Invoke on " + owner->type().name + " failed: " + e.what());
    }
}

void Scheduler::DrainHeap(std::vector<Timed>& heap, double now) {
    // Frame deltas summed in binary drift by a few ulps; a deadline that close counts as reached.
    constexpr double kTolerance = 1e-9;  // seconds
    while (!heap.empty() && heap.front().when <= now + kTolerance) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        // Copied and removed before it runs, since pop_heap has only moved the earliest entry to
        // the back.
        const Timed entry = heap.back();
        heap.pop_back();
        if (!Live(entry.task, entry.generation)) continue;
        // An entry without a coroutine handle is a delayed method call.
        if (entry.resume) {
            Resume(entry.task, entry.resume);
        } else {
            RunInvoke(entry);
        }
    }
}

void Scheduler::ResumeAfterUpdate() {
    DrainHeap(scaled_, scaledNow_);
    DrainHeap(realtime_, realNow_);
    for (const Waiting& w : dueNextFrame_)
        if (Live(w.task, w.generation)) Resume(w.task, w.resume);
    dueNextFrame_.clear();
    // Conditions are tested in place; the ones that hold resume and leave the list.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < conditions_.size(); ++i) {
        const Waiting w = conditions_[i];
        // Tested before the condition is touched, because the condition belongs to a WaitUntil
        // that normally lives in the coroutine's frame and goes with it.
        if (!Live(w.task, w.generation)) continue;
        bool holds = false;
        try {
            holds = (*w.condition)();
        } catch (const std::exception& e) {
            Fail(w.task, e.what());
            Stop({w.task, w.generation});
            continue;
        }
        if (holds) {
            Resume(w.task, w.resume);
        } else {
            // Entries still waiting are packed to the front in order. If the first and third of
            // four hold, the second and fourth move to places 0 and 1 and the list shrinks to 2.
            conditions_[keep++] = w;
        }
    }
    conditions_.resize(keep);
}

void Scheduler::ResumeAtEndOfFrame() {
    // Swapped out first, so a wait added to endOfFrame_ during the loop neither disturbs it nor
    // runs before the next call.
    resumingEndOfFrame_.swap(endOfFrame_);
    for (const Waiting& w : resumingEndOfFrame_)
        if (Live(w.task, w.generation)) Resume(w.task, w.resume);
    resumingEndOfFrame_.clear();
}

}  // namespace engine
