// A scene file: it loads, or fails with one ContentError; what loads can be written out. The
// shipped templates and the test assets are there first, so that the seed scenes load.
#include <cstdint>

#include "engine/core/ReflectionJson.h"
#include "engine/scene/StateDump.h"
#include "fuzz/support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput("scene.json", fuzz::AsText(data, size));
    fuzz::FuzzWorld world;
    world.LoadSharedContent();
    if (world.LoadScene("scene.json")) engine::JsonText(engine::DumpState());
    return 0;
}
