#pragma once

#include <string>

namespace packages::ads {

enum class ConsentErrorCode { Internal, Network, InvalidOperation, Timeout };

// A failure of the consent service; `message` is the text written to the error log.
struct FormError {
    ConsentErrorCode errorCode = ConsentErrorCode::Internal;
    std::string message;
};

}  // namespace packages::ads
