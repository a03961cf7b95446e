// An asset file: it loads or fails with one ContentError and changes nothing.
#include <cstdint>

#include "engine/scene/AssetLibrary.h"
#include "fuzz/support/FuzzWorld.h"

// Hands the input to the asset loader as a file and checks that a failed load leaves the library
// at its earlier size. The ContentError is thrown on after that check, so ExpectOnlyContentErrors
// still sees how the load ended.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput("assets.json", fuzz::AsText(data, size));
    fuzz::FuzzWorld world;
    engine::AssetLibrary& assets = engine::Assets();
    fuzz::ExpectOnlyContentErrors([&] {
        const std::size_t before = assets.size();
        try {
            world.loader().LoadAssets("assets.json");
        } catch (const engine::ContentError&) {
            if (assets.size() != before) fuzz::Fail("a broken asset file made assets");
            throw;
        }
    });
    assets.UnloadUnused();
    return 0;
}
