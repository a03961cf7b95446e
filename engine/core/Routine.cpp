#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Scheduler.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A nested routine hands control back to the one awaiting it; the outermost one ends its task.
    if (auto c = h.promise().continuation) return c;
    h.promise().scheduler->Finish(h.promise().task);
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        scheduler->Fail(task, e.what());
    } catch (...) {
        scheduler->Fail(task, "unknown error");
    }
}

bool RoutineHandle::running() const {
    return task && Scheduler::Current().IsRunning(*this);
}

}  // namespace engine
