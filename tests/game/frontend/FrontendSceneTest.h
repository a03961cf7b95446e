#pragma once

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/frontend/FrontendComponents.h"
#include "tests/support/AdTestWorld.h"
#include "tests/support/TempDir.h"

namespace frontendtest {

// An ad test world saving into a folder of its own, with the frontend components registered and
// the scene the tested one moves on to standing in as a single object of that scene's name.
class FrontendSceneTest : public ::testing::Test {
protected:
    FrontendSceneTest(int nextScene, const char* nextSceneName) {
        game::RegisterFrontendComponents(engine::Components());
        world.engine().scenes().Register(nextScene, nextSceneName, [nextSceneName](engine::Scene&) {
            engine::GameObject::Create(nextSceneName);
        });
    }

    // The settings as the next run would read them from disk.
    engine::SettingsStore OnDisk() { return engine::SettingsStore(dir / engine::Platform::SettingsFileName); }

    testing_support::TempDir dir;
    testing_support::AdTestWorld world{testing_support::TestWorld::SavingIn(dir.path())};
};

}  // namespace frontendtest
