/*
 * Turns ad error codes into text in two forms: a short name for each code, and a ready-made
 * AdError holding the code with a full sentence. Both are switches over AdErrorCode with no
 * default branch, so a value outside the enum falls through to whatever follows the switch.
 */
#include "packages/ads/AdError.h"

namespace packages::ads {

// The view points at a string literal, so it stays valid for the whole run and the caller need not
// copy it.
std::string_view ErrorCodeName(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::Unknown:
            return "Unknown";
        case AdErrorCode::NoFill:
            return "NoFill";
        case AdErrorCode::NoNetwork:
            return "NoNetwork";
        case AdErrorCode::Timeout:
            return "Timeout";
        case AdErrorCode::InvalidRequest:
            return "InvalidRequest";
        case AdErrorCode::InternalError:
            return "InternalError";
        case AdErrorCode::NotInitialized:
            return "NotInitialized";
        case AdErrorCode::NotReady:
            return "NotReady";
        case AdErrorCode::AlreadyShowing:
            return "AlreadyShowing";
        case AdErrorCode::AdExpired:
            return "AdExpired";
        case AdErrorCode::AdAlreadyUsed:
            return "AdAlreadyUsed";
        case AdErrorCode::DisplayFailed:
            return "DisplayFailed";
    }
    // Reached only by a value outside the enum, such as one cast from an integer; it then reads
    // the same as AdErrorCode::Unknown.
    return "Unknown";
}

// The ad classes call this when they detect a failure themselves, as AppOpenAd::Show does for an
// expired ad, or when a failed load result carries no error of its own.
AdError AdError::For(AdErrorCode code) {
    // The message starts empty and stays empty for a code that matches no case, though CodeName()
    // would still give "Unknown".
    AdError error{code, {}};
    switch (code) {
        case AdErrorCode::NoFill:
            error.message = "No ad to show.";
            break;
        case AdErrorCode::NoNetwork:
            error.message = "No network is reachable.";
            break;
        case AdErrorCode::Timeout:
            error.message = "The ad request timed out.";
            break;
        case AdErrorCode::InvalidRequest:
            error.message = "The ad request was invalid: no ad unit.";
            break;
        case AdErrorCode::InternalError:
            error.message = "Internal error.";
            break;
        case AdErrorCode::NotInitialized:
            error.message = "The SDK is not initialised yet.";
            break;
        case AdErrorCode::NotReady:
            error.message = "No ad is ready to show.";
            break;
        case AdErrorCode::AlreadyShowing:
            error.message = "Another full-screen ad is showing.";
            break;
        case AdErrorCode::AdExpired:
            error.message = "The ad has expired.";
            break;
        case AdErrorCode::AdAlreadyUsed:
            error.message = "The ad has already been shown.";
            break;
        case AdErrorCode::DisplayFailed:
            error.message = "The ad failed to display.";
            break;
        case AdErrorCode::Unknown:
            error.message = "Unknown error.";
            break;
    }
    return error;
}

}  // namespace packages::ads
