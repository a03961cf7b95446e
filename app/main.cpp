// citydrive: runs the game headless from scene 0, printing the engine log. Progress is kept in
// the save folder, so a later run continues where this one stopped.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/DemoComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/SceneManager.h"

namespace {

struct Options {
    double seconds = 25;  // game time to run, seconds
    std::filesystem::path saveFolder = "save";
    std::filesystem::path contentFolder = CITYDRIVE_CONTENT_DIR;
};

void Usage() {
    std::fputs("usage: citydrive [--seconds S] [--save FOLDER] [--content FOLDER]\n", stderr);
}

bool Parse(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            const std::string_view v = argv[++i];
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out.seconds);
            if (ec != std::errc() || end != v.data() + v.size() || out.seconds <= 0) return false;
        } else if (arg == "--save" && i + 1 < argc) {
            out.saveFolder = argv[++i];
        } else if (arg == "--content" && i + 1 < argc) {
            out.contentFolder = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }
    engine::PlatformOptions platform;
    platform.saveFolder = options.saveFolder;
    engine::Engine engine(platform);
    citydrive_app::RegisterDemoComponents();
    try {
        engine::ContentLoader(options.contentFolder).LoadManifest("manifest.json");
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return 1;
    }
    engine.scenes().LoadScene(0);
    engine.Frame(0);  // the load happens at the end of the first frame

    const double frame = engine::Engine::kDefaultFrameDelta;
    while (engine.time().time < options.seconds && !engine.platform().application.quitRequested())
        engine.Frame(frame);
    engine.platform().application.Quit();  // saves the settings
    return 0;
}
