#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Culture.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/Network.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/SystemInfo.h"

namespace engine {

struct PlatformOptions {
    // The folder of the settings file; none keeps the settings in memory only.
    std::optional<std::filesystem::path> saveFolder;
    // A culture name ("en-US"); none takes it from the environment.
    std::optional<std::string> cultureName;
    // A fixed local time; none follows the system clock.
    std::optional<DateTime> fixedTime;
    // A set reachability; none reads the system's interfaces.
    std::optional<NetworkReachability> reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    // none seeds the generator unpredictably.
    std::optional<std::uint64_t> randomSeed;
    // Start xdg-open for opened addresses instead of only recording them.
    bool openAddresses = false;
};

// One of each device service for one running engine. The settings are saved whenever the
// application pauses or quits.
class Platform {
public:
    static constexpr const char* SettingsFileName = "settings.json";

    explicit Platform(const PlatformOptions& options = {});
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    SettingsStore settings;
    LocalClock clock;
    Culture culture;
    Network network;
    Application application;
    SystemInfo systemInfo;
    Screen screen;
    Random random;

    // The platform of the running engine. Throws std::logic_error when none is current.
    static Platform& Current();
    static Platform* TryCurrent();

    // Makes a platform current (and its generator the shared one) for its lifetime; nests.
    class Scope {
    public:
        explicit Scope(Platform& platform);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Platform* previous_;
        Random::ScopedShared random_;
    };

private:
    Subscription saveOnPause_;
    Subscription saveOnQuit_;
};

}  // namespace engine
