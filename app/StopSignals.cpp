#include "app/StopSignals.h"

#include <csignal>
#include <ctime>

namespace citydrive_app {

namespace {

volatile std::sig_atomic_t received = 0;
// Touched only by the handler, which the mask keeps from running twice at once.
timespec firstAt{};
timespec grace{};

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

void OnStopSignal(int signal) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!received) {
        firstAt = now;
        received = signal;
        return;
    }
    timespec end = firstAt;
    end.tv_sec += grace.tv_sec;
    end.tv_nsec += grace.tv_nsec;
    if (end.tv_nsec >= 1000000000L) {
        end.tv_nsec -= 1000000000L;
        ++end.tv_sec;
    }
    if (Before(now, end)) return;  // the same request, sent twice
    // The run has had its moment: end it as the signal would have. The signal is blocked while
    // this handler runs, so it lands on return.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

}  // namespace

void InstallStopHandlers(double graceSeconds) {
    const double whole = graceSeconds < 0 ? 0 : graceSeconds;
    grace.tv_sec = static_cast<time_t>(whole);
    grace.tv_nsec = static_cast<long>((whole - static_cast<double>(grace.tv_sec)) * 1e9);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Both are one request, so neither interrupts the other's handler.
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGINT);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int StopSignal() {
    return received;
}

}  // namespace citydrive_app
