/*
 * Builds the device services from the options, ties saving to application events, and tracks the
 * current platform through a global pointer that nested scopes set and restore.
 */
#include "engine/platform/Platform.h"

#include <random>
#include <stdexcept>

namespace engine {

namespace {

Platform* currentPlatform = nullptr;

std::optional<std::filesystem::path> SettingsFile(const PlatformOptions& options) {
    if (!options.saveFolder) return std::nullopt;
    return *options.saveFolder / Platform::SettingsFileName;
}

std::uint64_t SeedFor(const PlatformOptions& options) {
    if (options.randomSeed) return *options.randomSeed;
    std::random_device device;
    // Each call yields 32 bits; the shifted first value leaves the low half zero for the second.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

Platform::Platform(const PlatformOptions& options)
    : settings(SettingsFile(options)),
      culture(options.cultureName ? Culture::FromName(*options.cultureName) : Culture::FromEnvironment()),
      random(SeedFor(options)) {
    if (options.fixedTime) clock.SetFixed(*options.fixedTime);
    // The option defaults to a local network, so interfaces are read only when a caller clears it.
    if (options.reachability)
        network.SetReachability(*options.reachability);
    else
        network.UseSystemInterfaces();
    if (options.openAddresses) application.UseSystemOpener();
    // The callbacks capture this; their subscriptions are declared after the services, so they end
    // before settings is destroyed.
    saveOnPause_ = application.OnPause([this](bool paused) {
        if (paused) settings.Save();
    });
    saveOnQuit_ = application.OnQuit([this] { settings.Save(); });
}

Platform& Platform::Current() {
    if (!currentPlatform) throw std::logic_error("No platform is current: the engine that owns one is not running");
    return *currentPlatform;
}

Platform* Platform::TryCurrent() {
    return currentPlatform;
}

Platform::Scope::Scope(Platform& platform) : previous_(currentPlatform), random_(platform.random) {
    currentPlatform = &platform;
}

// Scopes must end in reverse order of creation, or a stale pointer is restored.
Platform::Scope::~Scope() {
    currentPlatform = previous_;
}

}  // namespace engine
