#pragma once

#include <string_view>

namespace game::AdBuildSettings {

// Identifiers the build gives the ad manager (CMake cache variables). They are kept out of scene
// files and never written to a log line.
std::string_view MaxSdkKey();
std::string_view InterstitialAdUnitId();
std::string_view RewardedAdUnitId();
std::string_view MainBannerId();
std::string_view MainBannerId2();
std::string_view MainBannerId3();
std::string_view MainMediumBannerId();
std::string_view MainAdOpenId();
// The consent service's hashed test device: 32 upper-case hexadecimal digits.
std::string_view ConsentTestDeviceHashedId();

}  // namespace game::AdBuildSettings
