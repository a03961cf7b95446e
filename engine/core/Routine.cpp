#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Scheduler.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A nested routine hands control back to the one awaiting it; the outermost one ends its task.
    if (auto c = h.promise().continuation) return c;
    Scheduler::Current().Finish(h.promise().task);
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Scheduler::Current().Fail(task, e.what());
    } catch (...) {
        Scheduler::Current().Fail(task, "unknown error");
    }
}

bool RoutineHandle::running() const {
    return task && Scheduler::Current().IsRunning(*this);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    Scheduler::Current().WaitScaled(h.promise().task, h, seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    Scheduler::Current().WaitRealtime(h.promise().task, h, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    Scheduler::Current().WaitNextFrame(h.promise().task, h);
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    Scheduler::Current().WaitEndOfFrame(h.promise().task, h);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    Scheduler::Current().WaitCondition(h.promise().task, h, &condition);
}

}  // namespace engine
