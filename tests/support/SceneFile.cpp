/*
 * Takes a scene from text to a loaded state through the real content loader.
 */
#include "tests/support/SceneFile.h"

#include <fstream>

#include "engine/scene/ContentLoader.h"
#include "engine/scene/SceneManager.h"

namespace testing_support {

void LoadSceneFile(TestWorld& world, const TempDir& dir, int buildIndex, const std::string& name,
                   std::string_view text) {
    const std::string file = name + ".json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(dir / file) << text;
    engine::ContentLoader(dir.path()).RegisterScene(buildIndex, name, file);
    engine::Scenes().LoadScene(buildIndex);
    world.Frame();
}

}  // namespace testing_support
