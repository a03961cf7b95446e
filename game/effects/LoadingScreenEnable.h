#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

namespace game {

// A slide show of three background pictures, one step every `delay` seconds of game time.
class LoadingScreenEnable : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "LoadingScreenEnable";
    static constexpr std::size_t kSlides = 3;

    std::vector<engine::Ref<engine::Image>> backgrounds;  // the first three are shown in turn
    float delay = 3;                                      // seconds of game time per step

    static void Reflect(engine::Reflector<LoadingScreenEnable>& r);

    void OnEnable() override;

    engine::Routine PlayLoading();

private:
    void SetSlideActive(std::size_t index, bool active) const;

    engine::RoutineHandle playing_;
};

}  // namespace game
