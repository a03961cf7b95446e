/*
 * Compares two content operations with hand-written baselines: loading an interface scene from
 * JSON against building it in code, and releasing unused assets against a plain walk over
 * components. MenuScene and BuildMenuInCode describe the same rows, so they must change together
 * or the ratio compares different scenes.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/support/BenchEngine.h"
#include "bench/support/Ratio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Rows in each menu version; the asset benchmark creates ten times as many objects.
constexpr int kObjects = 1000;

// kObjects interface rows, each with a rectangle, a picture, a label, an animator and a button
// that plays the next row's animation.
std::string MenuScene() {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < kObjects; ++i) {
        // The remainder closes the ring: row 999 targets (999 + 1) % 1000 = row 0. Every other row
        // refers to an object that comes later in the file.
        const std::string next = "#row" + std::to_string((i + 1) % kObjects);
        // nlohmann::json turns a braced list into an object when each element is a pair starting
        // with a string, and into an array otherwise. Brace depth therefore decides the shape:
        // onClick is an array holding one object.
        objects.push_back(
            {{"id", "row" + std::to_string(i)},
             {"name", "Row" + std::to_string(i)},
             {"components",
              {{{"type", "RectTransform"}, {"fields", {{"anchoredPosition", {0, -40 * i}}}}},
               {{"type", "Image"}, {"fields", {{"sprite", "sprite:row"}, {"fillAmount", 0.5}}}},
               {{"type", "Text"}, {"fields", {{"text", "Row " + std::to_string(i)}, {"color", {1, 1, 1}}}}},
               {{"type", "Animator"}},
               {{"type", "Button"},
                {"fields",
                 {{"onClick", {{{"target", next}, {"call", "Animator.Play"}, {"arg", "Pressed"}}}}}}}}}});
    }
    return nlohmann::json{{"objects", objects}}.dump();
}

void BuildMenuInCode() {
    engine::Sprite& row = engine::Assets().Get<engine::Sprite>("row");
    std::vector<engine::GameObject*> rows;
    for (int i = 0; i < kObjects; ++i) {
        engine::GameObject& o = engine::GameObject::Create("Row" + std::to_string(i));
        o.AddComponent<engine::RectTransform>().anchoredPosition = {0, -40.0f * i};
        auto& image = o.AddComponent<engine::Image>();
        image.sprite = &row;
        image.SetFillAmount(0.5f);
        auto& text = o.AddComponent<engine::Text>();
        text.text = "Row " + std::to_string(i);
        text.color = engine::Color::white();
        o.AddComponent<engine::Animator>();
        o.AddComponent<engine::Button>();
        rows.push_back(&o);
    }
    // A second pass is needed because a row's button plays the animator of the next row, which
    // does not exist yet while the first loop runs. The listener keeps a plain pointer, which is
    // good only as long as that row lives.
    for (int i = 0; i < kObjects; ++i) {
        auto* next = rows[static_cast<std::size_t>((i + 1) % kObjects)]->GetComponent<engine::Animator>();
        rows[static_cast<std::size_t>(i)]->GetComponent<engine::Button>()->onClick.AddListener(
            [next] { next->Play("Pressed"); });
    }
}

// Loading a 1,000-object interface scene from its file, against building the same scene in code.
void BM_LoadSceneFile(benchmark::State& state) {
    // The process id keeps simultaneous runs apart, so one run's clean-up cannot delete another's
    // scene file.
    const auto dir =
        std::filesystem::temp_directory_path() / ("citydrive-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader uses it.
    std::ofstream(dir / "menu.json") << MenuScene();
    {
        // The enclosing block destroys the engine and its loaded scenes before the directory is
        // removed.
        engine::Engine e(bench_support::QuietPlatform());
        engine::ContentLoader(dir).RegisterScene(0, "FromFile", "menu.json");
        e.scenes().Register(1, "InCode", [](engine::Scene&) { BuildMenuInCode(); });
        bench_support::RunAgainstBaseline(
            state,
            [&] {
                e.scenes().LoadScene(0);
                e.scenes().RunPendingLoads();
            },
            [&] {
                e.scenes().LoadScene(1);
                e.scenes().RunPendingLoads();
            });
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadSceneFile)->UseManualTime()->Unit(benchmark::kMillisecond);

// Releasing unused assets walks every reflected reference of 10,000 objects; against a plain walk
// of the same objects' components.
void BM_UnloadUnused(benchmark::State& state) {
    engine::Engine e(bench_support::QuietPlatform());
    e.scenes().Register(0, "Pictures", [](engine::Scene&) {
        for (int i = 0; i < 10 * kObjects; ++i) {
            engine::GameObject& o = engine::GameObject::Create("Picture");
            // Names run from "0" to "49", so 10,000 pictures share 50 sprites, 200 to each. All of
            // them stay referenced by the scene, so repeated calls keep facing the same work.
            o.AddComponent<engine::Image>().sprite =
                &engine::Assets().Get<engine::Sprite>(std::to_string(i % 50));
            o.AddComponent<engine::Text>();
        }
    });
    e.scenes().LoadScene(0);
    e.scenes().RunPendingLoads();
    std::size_t seen = 0;
    bench_support::RunAgainstBaseline(
        state, [&] { benchmark::DoNotOptimize(engine::Assets().UnloadUnused()); },
        [&] {
            // Walking the roots reaches every picture, since each is created without a parent. The
            // sum gives the loop a result that the compiler must keep.
            for (const auto& root : e.scenes().activeScene().roots())
                for (const auto& c : root->components()) seen += c->type().reflection->holdsRefs();
            benchmark::DoNotOptimize(seen);
        });
}
BENCHMARK(BM_UnloadUnused)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
