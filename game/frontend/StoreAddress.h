#pragma once

#include <string>
#include <string_view>

namespace game {

// The app store's host for the details page, a setting of the build (CITYDRIVE_STORE_HOST).
std::string_view StoreHost();

// "https://<host>/store/apps/details?id=<identifier>", the identifier percent-encoded so that it
// stays one query value whatever characters it holds.
std::string StoreDetailsAddress(std::string_view host, std::string_view applicationIdentifier);

// Every byte but the unreserved ones (letters, digits, '-', '.', '_', '~') as %XX.
void AppendPercentEncoded(std::string& out, std::string_view text);

}  // namespace game
