#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace game {

// Writes the application's version on the label of its own object.
class VersionDisplay : public engine::Behaviour {
public:
    std::string textBeforeVersionCode = "Version: ";

    static void Reflect(engine::Reflector<VersionDisplay>& r) {
        r.Field("textBeforeVersionCode", &VersionDisplay::textBeforeVersionCode);
    }

    void Start() override;

private:
    engine::Ref<engine::Text> versionText;  // found when first started
};

}  // namespace game
