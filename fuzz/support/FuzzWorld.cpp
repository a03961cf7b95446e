/*
 * Gives the fuzz targets a work folder, a fresh engine for each input and one way to stop on a
 * fault. WriteInput puts the input on disk and the world's loader reads it from there. Since
 * WriteInput empties the folder first, any companion files must be written after it. Fail aborts
 * the process, so a broken check ends the run as a crash.
 */
#include "fuzz/support/FuzzWorld.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/GameComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/Probe.h"
#include "tests/support/TestWorld.h"

namespace fuzz {

namespace {

constexpr int FuzzSceneIndex = 9;

}  // namespace

const std::filesystem::path& WorkFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "citydrive-fuzz-XXXXXX").string();
        // mkdtemp fills in the X's within pattern itself, so the path is built from it only after
        // the call.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no work folder from " + pattern);
        // Removed at exit, with whatever the last input left.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(WorkFolder(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void WriteInput(std::string_view name, std::string_view text) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(WorkFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    std::ofstream out(WorkFolder() / name, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) Fail("the input could not be written to the work folder");
}

// A view of the caller's bytes, not a copy; zero bytes inside the input are kept because the size
// is given.
std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

void Fail(std::string_view what) {
    // The length is passed along because a string_view need not end in a zero byte.
    std::fprintf(stderr, "fuzz fault: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

// log_ is declared before engine_, so the capture is already running when the engine is built.
FuzzWorld::FuzzWorld() : engine_(testing_support::TestWorld::DefaultOptions()) {
    citydrive_app::RegisterGameComponents();
    scene_test::RegisterProbe();
}

void FuzzWorld::LoadSharedContent() {
    const std::filesystem::path source = CITYDRIVE_SOURCE_DIR;
    engine::ContentLoader(source / "content").LoadManifest("manifest.json");
    engine::ContentLoader(source / "tests/game/frontend/data").LoadAssets("assets.json");
}

bool FuzzWorld::LoadScene(std::string_view file) {
    // The scene manager reports any exception of a broken scene as a log line; the fuzzer wants
    // to see those that are not ContentErrors.
    engine::SceneFactory build = loader().SceneFactoryFor(std::string(file));
    // The factory is captured by copy, as the registered callback can outlive this call.
    engine_.scenes().Register(FuzzSceneIndex, "Fuzz", [build](engine::Scene& scene) {
        try {
            build(scene);
        } catch (const engine::ContentError&) {
            // A ContentError is an allowed outcome, so it goes on to the scene manager.
            throw;
        } catch (const std::exception& e) {
            Fail(std::string("an exception other than ContentError escaped: ") + e.what());
        }
    });
    engine_.scenes().LoadScene(FuzzSceneIndex);
    engine_.scenes().RunPendingLoads();
    // No exception arrives here for a broken scene, so the active index is what tells whether the
    // load succeeded.
    return engine_.scenes().activeBuildIndex() == FuzzSceneIndex;
}

}  // namespace fuzz
