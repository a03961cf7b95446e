/*
 * Builds the web address of an application's store page from a host and an identifier, escaping
 * just the identifier.
 */
#include "game/frontend/StoreAddress.h"

#ifndef CITYDRIVE_STORE_HOST
#error "CITYDRIVE_STORE_HOST comes from the build"
#endif

namespace game {

std::string_view StoreHost() {
    return CITYDRIVE_STORE_HOST;
}

std::string StoreDetailsAddress(std::string_view host, std::string_view applicationIdentifier) {
    std::string out = "https://";
    out += host;
    out += "/store/apps/details?id=";
    AppendPercentEncoded(out, applicationIdentifier);
    return out;
}

void AppendPercentEncoded(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        // Unsigned, so a byte such as 0xC3 shifts to 12 and not to a negative index into kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            // A slash, 0x2F, splits into 2 and 15 and comes out as %2F.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

}  // namespace game
