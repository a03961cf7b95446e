#pragma once

#include <string>
#include <string_view>

namespace packages::ads {

enum class AdErrorCode {
    Unknown,
    NoFill,
    NoNetwork,
    Timeout,
    InvalidRequest,
    InternalError,
    NotInitialized,
    NotReady,
    AlreadyShowing,
    AdExpired,
    AdAlreadyUsed,
    DisplayFailed,
};

// The readable name of a code, as the SDKs print it: "NoFill", "NoNetwork".
std::string_view ErrorCodeName(AdErrorCode code);

// A failed load or show, from either ad SDK. `message` is the text an SDK gives for the failure;
// it never holds an SDK key or an ad unit identifier.
struct AdError {
    AdErrorCode code = AdErrorCode::Unknown;
    std::string message;

    std::string_view CodeName() const { return ErrorCodeName(code); }
    const std::string& GetMessage() const { return message; }

    static AdError For(AdErrorCode code);
};

}  // namespace packages::ads
