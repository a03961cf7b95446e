// A manifest: beside it lie a scene, a template file and an asset file it may name; it loads or
// fails with one ContentError.
#include <cstdint>
#include <fstream>

#include "fuzz/support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput("manifest.json", fuzz::AsText(data, size));
    std::ofstream(fuzz::WorkFolder() / "scene.json") << R"({"objects": [{"name": "A"}]})";
    std::ofstream(fuzz::WorkFolder() / "templates.json") << R"({"templates": [{"name": "T"}]})";
    std::ofstream(fuzz::WorkFolder() / "assets.json") << R"({"assets": {"clip": [{"name": "c"}]}})";
    fuzz::FuzzWorld world;
    fuzz::ExpectOnlyContentErrors([&] { world.loader().LoadManifest("manifest.json"); });
    return 0;
}
