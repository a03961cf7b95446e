#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace game {

// Shows the coin balance on the label of its own object, read afresh every frame.
class CoinsText : public engine::Behaviour {
public:
    engine::Ref<engine::Text> displaytext;  // found on this object when first started

    static void Reflect(engine::Reflector<CoinsText>& r) { r.Field("displaytext", &CoinsText::displaytext); }

    void Start() override;
    void Update() override;
};

}  // namespace game
