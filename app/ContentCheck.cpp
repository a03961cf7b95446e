/*
 * Builds a content folder in throwaway engines and reports component references left empty.
 * BuildAndScan does the work: one engine loads the manifest and scans the templates, then a fresh
 * engine for each listed scene loads it and scans its objects. ReferenceScan writes reflected
 * fields as JSON and collects the nulls. Content that cannot be built ends the run with a
 * ContentProblem, while empty references are gathered and returned. FindEmptyReferences hands back
 * the raw list; CheckContent first drops those on the allowed list and joins the rest into one
 * message.
 */
#include "app/ContentCheck.h"

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/ReflectionJson.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ParsedContent.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"

namespace citydrive_app {

namespace {

constexpr const char* kManifest = "manifest.json";

// Fields that the game fills at run time, or leaves empty on purpose; everything else the shipped
// content wires.
constexpr std::array kAllowedEmpty = {
    AllowedEmptyReference{"GameManager", "trafficContainer",
                          "looked up by name 1 s after start; set in the scene it would hide the traffic "
                          "for a mission asked for from the menu too"},
    AllowedEmptyReference{"GameManager", "playerCar", "the car spawned at start"},
    AllowedEmptyReference{"MissionManager", "resetCarPosition", "the last checkpoint the car entered"},
    AllowedEmptyReference{"MissionManager", "currentLevelInstance", "the level copied in when one starts"},
    AllowedEmptyReference{"CheckPointLiner", "target", "absent means the player's car"},
    AllowedEmptyReference{"CheckPointDirection", "playerTransform", "taken from the game manager's car"},
    AllowedEmptyReference{"RacingModeCheckPoint", "target", "the player's racer, found while racing"},
    AllowedEmptyReference{"RacingModeCheckPoint", "raceManager", "the active race manager, found at start"},
    AllowedEmptyReference{"RacingCarManager", "carController",
                          "the controller on its own car, taken at start"},
    AllowedEmptyReference{"PlayerCarManager", "travelRewardHandler",
                          "the scene's distance display, found at start"},
    AllowedEmptyReference{"CollisionDetector", "rb", "the car's own body, taken at start"},
    AllowedEmptyReference{"Loading_Instertial", "ShowingAd", "no step of its sequence uses it"},
    AllowedEmptyReference{"RewardedButton", "currentHighlightObject",
                          "optional: the selector ring already marks the current step"},
    AllowedEmptyReference{"CarCamera", "target",
                          "follows the player's car, or the racer a race points it at"},
    AllowedEmptyReference{"CoinsText", "displaytext", "the label on its own object, found at start"},
    AllowedEmptyReference{"FadeInOut", "myImage", "the image on its own object, taken at start"},
    AllowedEmptyReference{"BreakableManager", "currentActiveObject",
                          "the loose copy shown, once a prop broke"},
    AllowedEmptyReference{"BreakableManager", "lastStaticObject", "the prop broken last, once one broke"},
    AllowedEmptyReference{"VehicleController", "program",
                          "the computer driver a race gives its opponents; the player drives the others"},
};

// Fixed time and seed give scenes that read the clock or draw random numbers while waking the same
// start on each run.
engine::PlatformOptions ScratchOptions() {
    engine::PlatformOptions options;
    options.fixedTime = engine::DateTime(2026, 1, 1);
    options.cultureName = "";
    options.randomSeed = 1;
    return options;
}

// The build indices the manifest lists; called once the manifest has loaded, so it is readable.
std::vector<int> SceneIndices(const std::filesystem::path& folder) {
    std::ifstream in(folder / kManifest, std::ios::binary);
    // With exceptions turned off, a parse failure yields a discarded value, which is not an
    // object, so the check below returns an empty list.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<int> out;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) return out;
    for (const auto& scene : doc["scenes"])
        if (scene.is_object() && scene.contains("index") && scene["index"].is_number_integer())
            out.push_back(scene["index"].get<int>());
    return out;
}

// Recurses up to the root first, so a wheel under a body under a car reads "Car/Body/Wheel".
std::string ObjectPath(const engine::GameObject& o) {
    return o.parent() ? ObjectPath(*o.parent()) + "/" + o.name : o.name;
}

// A reference is written as its target's name, or null when it is empty.
void CollectNulls(const nlohmann::json& value, const std::string& path, std::vector<std::string>& out) {
    // Paths grow on the way down: a field "slots" holding [null, {"icon": null}] gives "slots[0]"
    // and "slots[1].icon". Values that are neither null, array nor object add nothing.
    if (value.is_null()) {
        out.push_back(path);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            CollectNulls(value[i], path + "[" + std::to_string(i) + "]", out);
    } else if (value.is_object()) {
        for (const auto& [key, member] : value.items()) CollectNulls(member, path + "." + key, out);
    }
}

// What one engine's scan finds; the engine's own component types hold drawing data (pictures,
// materials, clips), which is not wiring, so only the game's and its packages' types are read.
class ReferenceScan {
public:
    explicit ReferenceScan(std::set<std::string> engineTypes) : engineTypes_(std::move(engineTypes)) {}

    // Scans this object alone; children are left to the caller or to Hierarchy. `where` becomes
    // the start of each finding's location.
    void Object(const engine::GameObject& o, const std::string& where) {
        for (const auto& component : o.components()) {
            const engine::ComponentType& type = component->type();
            if (engineTypes_.contains(type.name) || !type.reflection) continue;
            for (const engine::FieldInfo& field : type.reflection->fields()) {
                if (!field.visit) continue;  // holds no references
                std::vector<std::string> paths;
                // Self turns the component into the pointer its reflected fields are read through.
                // One field can yield several paths when it is a list or a nested structure.
                CollectNulls(engine::WriteField(field, type.Self(*component)), field.name, paths);
                for (std::string& path : paths)
                    found.push_back({where + ": \"" + ObjectPath(o) + "\"", type.name, std::move(path)});
            }
        }
    }

    void Hierarchy(const engine::GameObject& root, const std::string& where) {
        Object(root, where);
        for (const auto& child : root.children()) Hierarchy(*child, where);
    }

    // Grows over all calls on this scan; BuildAndScan takes it once the walk is done.
    std::vector<EmptyReference> found;

private:
    std::set<std::string> engineTypes_;
};

// Reads the registry as it stands at the call, so what the names mean depends on when it is
// called.
std::set<std::string> RegisteredNames() {
    const std::vector<std::string> names = engine::Components().names();
    return {names.begin(), names.end()};
}

bool Allowed(const EmptyReference& r) {
    // Cuts the path back to the field itself, so "slots[1].icon" is matched as "slots" and one
    // allowed entry covers everything nested under it. Without a dot or bracket the search returns
    // npos and the whole name is kept.
    const std::string_view topField = std::string_view(r.field).substr(0, r.field.find_first_of(".["));
    for (const AllowedEmptyReference& a : kAllowedEmpty)
        if (a.type == r.type && a.field == topField) return true;
    return false;
}

// Builds every scene and reads every template of `folder`, throwing ContentProblem for one that
// cannot be built, and returns the empty references found on the way.
std::vector<EmptyReference> BuildAndScan(const std::filesystem::path& folder,
                                         const std::function<void()>& registerComponents,
                                         std::shared_ptr<engine::ParsedContent> parsed) {
    // Every engine below reads the same files: parsed once for all of them.
    if (!parsed) parsed = std::make_shared<engine::ParsedContent>();
    // Declared ahead of the engines, so it outlives them, and read again below to find out why a
    // scene failed.
    engine::LogCapture quiet;  // what the scenes log while waking is not part of the run
    const engine::PlatformOptions options = ScratchOptions();
    std::vector<int> indices;
    std::set<std::string> engineTypes;
    std::vector<EmptyReference> templates;
    {
        engine::Engine scratch(options);
        // Must come before registerComponents: taken afterwards, the set would also hold the
        // game's types and the scan would skip them all.
        engineTypes = RegisteredNames();
        registerComponents();
        LoadContent(folder, parsed);
        // Checked before any scene is built, so a manifest without a scene 0 fails early.
        if (!scratch.scenes().IsRegistered(0))
            throw ContentProblem((folder / kManifest).string() + ": no scene with build index 0");
        indices = SceneIndices(folder);
        ReferenceScan scan(engineTypes);
        scratch.templates().ForEach(
            [&](const engine::GameObject& root) { scan.Hierarchy(root, "template \"" + root.name + "\""); });
        // Templates are scanned in this engine alone, so they are not reported again for each
        // scene. The findings own their strings and stay valid after the engine is gone.
        templates = std::move(scan.found);
    }
    std::vector<EmptyReference> out;
    // One engine per scene, so what one scene starts while waking (a load of its own) cannot get
    // in the way of the next.
    for (int index : indices) {
        engine::Engine scratch(options);
        // Runs once for each engine, that is once more than there are scenes, so the callback must
        // bear repeated calls.
        registerComponents();
        LoadContent(folder, parsed);
        // Marks where this scene's log entries begin, so an error left by an earlier scene is not
        // blamed on this one.
        const std::size_t before = quiet.all().size();
        scratch.scenes().LoadScene(index);
        scratch.scenes().RunPendingLoads();
        // A failed load shows by the active scene not being the requested one. The first error
        // logged since the mark becomes the message, with a general text when there is none.
        if (scratch.scenes().activeBuildIndex() != index) {
            // The scene manager logged why the scene could not be built.
            for (std::size_t i = before; i < quiet.all().size(); ++i)
                if (quiet.all()[i].channel == engine::LogChannel::Error)
                    throw ContentProblem(folder.string() + ": " + quiet.all()[i].text);
            throw ContentProblem(folder.string() + ": scene " + std::to_string(index) +
                                 " could not be built");
        }
        ReferenceScan scan(engineTypes);
        const std::string where = scratch.scenes().activeScene().name();
        engine::ForEachGameObject(
            [&](engine::GameObject& o) {
                // Object rather than Hierarchy, because the walk reaches the children itself and
                // going down here would report them twice.
                scan.Object(o, where);
                return true;
            },
            true);
        out.insert(out.end(), scan.found.begin(), scan.found.end());
    }
    // Findings come in manifest order of the scenes, with the templates last.
    out.insert(out.end(), templates.begin(), templates.end());
    return out;
}

}  // namespace

std::string EmptyReference::Text() const {
    return where + ", " + type + "." + field;
}

// The table has static storage, so the span stays valid for the whole run.
std::span<const AllowedEmptyReference> AllowedEmptyReferences() {
    return kAllowedEmpty;
}

// Takes no engine as argument; BuildAndScan creates one and registers the components before
// calling this.
void LoadContent(const std::filesystem::path& folder, const std::shared_ptr<engine::ParsedContent>& parsed) {
    std::error_code ec;
    // The error_code overload reports a path that cannot be examined as false instead of throwing
    // a filesystem error, so callers get a ContentProblem here too.
    if (!std::filesystem::is_directory(folder, ec))
        throw ContentProblem(folder.string() + ": no such content folder");
    try {
        engine::ContentLoader(folder, parsed).LoadManifest(kManifest);
    } catch (const std::exception& e) {
        // Joining an empty path adds the trailing separator, so folder "content" gives "content/"
        // directly followed by the loader's text. Catching std::exception turns parse and file
        // errors alike into the one type.
        throw ContentProblem((folder / "").string() + e.what());
    }
}

std::vector<EmptyReference> FindEmptyReferences(const std::filesystem::path& folder,
                                                const std::function<void()>& registerComponents) {
    // The null makes BuildAndScan create its own parse cache, shared by its engines and dropped
    // afterwards. Allowed references stay in this list.
    return BuildAndScan(folder, registerComponents, nullptr);
}

// An empty result means nothing unexpected was left empty. Two findings A and B give "folder:
// references left empty: A; B"; a ContentProblem from the build passes through to the caller.
std::string CheckContent(const std::filesystem::path& folder, const std::function<void()>& registerComponents,
                         const std::shared_ptr<engine::ParsedContent>& parsed) {
    std::string unwired;
    for (const EmptyReference& r : BuildAndScan(folder, registerComponents, parsed)) {
        if (Allowed(r)) continue;
        unwired += unwired.empty() ? "" : "; ";
        unwired += r.Text();
    }
    return unwired.empty() ? unwired : folder.string() + ": references left empty: " + unwired;
}

}  // namespace citydrive_app
