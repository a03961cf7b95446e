#include "app/StopSignals.h"

#include <csignal>

namespace citydrive_app {

namespace {

volatile std::sig_atomic_t received = 0;

void OnStopSignal(int signal) {
    received = signal;
}

}  // namespace

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The default comes back after the first one, so a stuck run can still be stopped.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int StopSignal() {
    return received;
}

}  // namespace citydrive_app
