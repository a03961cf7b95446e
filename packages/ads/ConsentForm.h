#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "packages/ads/FormError.h"

namespace packages::ads {

class ConsentService;

// A loaded consent form, handed to ConsentService::LoadForm's completion. It can be shown once;
// its dismissal (with an error or none) comes once the user has answered.
class ConsentForm {
public:
    using Dismissed = std::function<void(const std::optional<FormError>&)>;

    void Show(Dismissed onDismissed);
    bool wasShown() const { return shown_; }

private:
    friend class ConsentService;
    explicit ConsentForm(ConsentService& service) : service_(service) {}

    ConsentService& service_;
    bool shown_ = false;
};

}  // namespace packages::ads
