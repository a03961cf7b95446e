/*
 * Returns views of identifiers that the build supplies as macros, so a value changes only by
 * rebuilding; AdmobAdsManager takes most of them as the defaults of its string fields.
 */
#include "game/ads/AdBuildSettings.h"

namespace game::AdBuildSettings {

std::string_view MaxSdkKey() {
    return CITYDRIVE_MAX_SDK_KEY;
}
std::string_view InterstitialAdUnitId() {
    return CITYDRIVE_INTERSTITIAL_AD_UNIT;
}
std::string_view RewardedAdUnitId() {
    return CITYDRIVE_REWARDED_AD_UNIT;
}
std::string_view MainBannerId() {
    return CITYDRIVE_BANNER_AD_UNIT;
}
// Numbers are one apart here: banner id 2 is small banner 1, id 3 small banner 2.
std::string_view MainBannerId2() {
    return CITYDRIVE_SMALL_BANNER1_AD_UNIT;
}
std::string_view MainBannerId3() {
    return CITYDRIVE_SMALL_BANNER2_AD_UNIT;
}
std::string_view MainMediumBannerId() {
    return CITYDRIVE_MEDIUM_BANNER_AD_UNIT;
}
std::string_view MainAdOpenId() {
    return CITYDRIVE_APP_OPEN_AD_UNIT;
}
std::string_view ConsentTestDeviceHashedId() {
    return CITYDRIVE_CONSENT_TEST_DEVICE_ID;
}

}  // namespace game::AdBuildSettings
