#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Animator.h"
#include "packages/uianim/PanelAnimation.h"

namespace game {

// A fixed sequence on a loading screen, in real time so it runs while the game is paused: the
// screen's animations are held and a loading child shows for 2.6 seconds, then they come back.
// Hiding the object part way stops the sequence where it is.
class Loading_Instertial : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "Loading_Instertial";

    engine::Ref<engine::GameObject> ShowingAd;  // set by scenes; the sequence leaves it alone
    engine::Ref<engine::GameObject> LoadingScreens;
    engine::Ref<engine::GameObject> LoadingChild;             // shown while the sequence runs
    engine::Ref<engine::Animator> Ani;                        // held while the sequence runs
    engine::Ref<engine::GameObject> Ani_Scripted;             // hidden while the sequence runs
    engine::Ref<packages::uianim::PanelAnimation> aniscript;  // held while the sequence runs

    static void Reflect(engine::Reflector<Loading_Instertial>& r);

    void OnEnable() override;

private:
    engine::Routine Sequence();
    void HoldAnimations(bool held) const;

    engine::RoutineHandle sequence_;
};

}  // namespace game
