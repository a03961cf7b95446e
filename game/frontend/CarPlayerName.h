#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// Shows the saved player name and, on the scene's "BadgeImage" object, the saved badge picture,
// each time it is enabled.
class CarPlayerName : public engine::Behaviour {
public:
    static constexpr const char* BadgeObjectName = "BadgeImage";

    engine::Ref<engine::Text> Player_name;
    engine::Ref<engine::Image> showimage;                  // declared slot; the badge goes on "BadgeImage"
    std::vector<engine::Ref<engine::Sprite>> bagesimages;  // by "PlayerPic"

    static void Reflect(engine::Reflector<CarPlayerName>& r) {
        r.Field("Player_name", &CarPlayerName::Player_name)
            .Field("showimage", &CarPlayerName::showimage)
            .Field("bagesimages", &CarPlayerName::bagesimages);
    }

    void OnEnable() override;
};

}  // namespace game
