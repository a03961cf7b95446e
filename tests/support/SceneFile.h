#pragma once

#include <string>
#include <string_view>

#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

// Writes `text` into `dir` as the scene file of scene `buildIndex` called `name`, loads that scene
// and runs the frame that brings it in.
void LoadSceneFile(TestWorld& world, const TempDir& dir, int buildIndex, const std::string& name,
                   std::string_view text);

}  // namespace testing_support
