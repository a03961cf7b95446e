#include "engine/ui/ScreenCovers.h"

#include "engine/core/Engine.h"

namespace engine {

ScreenCovers& ScreenCovers::Current() {
    return Engine::Current().GetOrCreateSystem<ScreenCovers>();
}

}  // namespace engine
