#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"
#include "game/vehicle/BreakableType.h"

namespace game {

class BreakableObject;

// Swaps a static prop the car hits for the loose physics copy of its kind, keeping at most one
// broken prop in the world: breaking another puts the last one back intact. The loose copies
// are objects already placed in the scene; they are moved and shown, never made or destroyed.
class BreakableManager : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "BreakableManager";
    // The push a freshly broken copy gets: along world forward and up, whatever hit it.
    static constexpr engine::Vector3 kBreakImpulse{0, 2, 12};  // newton seconds

    struct BreakablePrefab {
        BreakableType type = BreakableType::Pole;
        engine::Ref<engine::GameObject> prefab;  // a scene object with a physics body

        static void Reflect(engine::Reflector<BreakablePrefab>& r);
    };

    static inline engine::Ref<BreakableManager> Instance;

    std::vector<BreakablePrefab> prefabs;
    std::map<BreakableType, engine::Ref<engine::GameObject>> prefabDictionary;
    engine::Ref<engine::GameObject> currentActiveObject;
    engine::Ref<BreakableObject> lastStaticObject;

    static void Reflect(engine::Reflector<BreakableManager>& r);

    void Awake() override;

    void HandleBreak(BreakableObject* staticObj);
};

}  // namespace game
