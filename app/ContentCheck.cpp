#include "app/ContentCheck.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/SceneManager.h"

namespace citydrive_app {

namespace {

constexpr const char* kManifest = "manifest.json";

// The build indices the manifest lists; called once the manifest has loaded, so it is readable.
std::vector<int> SceneIndices(const std::filesystem::path& folder) {
    std::ifstream in(folder / kManifest, std::ios::binary);
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<int> out;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) return out;
    for (const auto& scene : doc["scenes"])
        if (scene.is_object() && scene.contains("index") && scene["index"].is_number_integer())
            out.push_back(scene["index"].get<int>());
    return out;
}

}  // namespace

void LoadContent(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw ContentProblem(folder.string() + ": no such content folder");
    try {
        engine::ContentLoader(folder).LoadManifest(kManifest);
    } catch (const std::exception& e) {
        throw ContentProblem((folder / "").string() + e.what());
    }
}

void CheckContent(const std::filesystem::path& folder, const std::function<void()>& registerComponents) {
    engine::LogCapture quiet;  // what the scenes log while waking is not part of the run
    engine::PlatformOptions options;
    options.fixedTime = engine::DateTime(2026, 1, 1);
    options.cultureName = "";
    options.randomSeed = 1;
    std::vector<int> indices;
    {
        engine::Engine scratch(options);
        registerComponents();
        LoadContent(folder);
        if (!scratch.scenes().IsRegistered(0))
            throw ContentProblem((folder / kManifest).string() + ": no scene with build index 0");
        indices = SceneIndices(folder);
    }
    // One engine per scene, so what one scene starts while waking (a load of its own) cannot get
    // in the way of the next.
    for (int index : indices) {
        engine::Engine scratch(options);
        registerComponents();
        LoadContent(folder);
        const std::size_t before = quiet.all().size();
        scratch.scenes().LoadScene(index);
        scratch.scenes().RunPendingLoads();
        if (scratch.scenes().activeBuildIndex() == index) continue;
        // The scene manager logged why the scene could not be built.
        for (std::size_t i = before; i < quiet.all().size(); ++i)
            if (quiet.all()[i].channel == engine::LogChannel::Error)
                throw ContentProblem(folder.string() + ": " + quiet.all()[i].text);
        throw ContentProblem(folder.string() + ": scene " + std::to_string(index) + " could not be built");
    }
}

}  // namespace citydrive_app
