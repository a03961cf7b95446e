/*
 * Passes the form and its dismissal handler to the service, which does the checks and the marking
 * as shown.
 */
#include "packages/ads/ConsentForm.h"

#include <utility>

#include "packages/ads/ConsentService.h"

namespace packages::ads {

void ConsentForm::Show(Dismissed onDismissed) {
    service_.ShowForm(*this, std::move(onDismissed));
}

}  // namespace packages::ads
