#pragma once

// Content files are JSON, read through the fields that each component reflects.
//
// A scene file:      {"objects": [object, ...]}
// A template file:   {"templates": [object, ...]}   each root's name is the template's name
// A manifest:       {"assets": ["assets.json"], "templates": ["cars.json", ...],
//                     "scenes": [{"index": 0, "name": "Privacy", "file": "privacy.json"}, ...]}
// An asset file:     {"assets": {"sprite": [{"name": "icon", "size": [64, 64]}],
//                                "clip": [{"name": "click", "length": 0.2}],
//                                "material": [{"name": "Arrows", "color": [1, 1, 1]}]}}
//
// An object:
//   {"id": "gm", "name": "GameManager", "tag": "Player", "active": true,
//    "transform": {"localPosition": [0, 1, 0], "localRotation": [0, 90, 0], "localScale": [1, 1, 1]},
//    "components": [{"type": "Image", "id": "bar", "enabled": true, "fields": {"fillAmount": 0.5}}],
//    "children": [object, ...]}
// In a scene, {"instance": "template:Crate", "name": "Crate 2", "transform": {...}} places a copy
// of a template; its other keys apply to the copy (components and children are added to it).
// Every key but "name" may be left out. Components are named as registered in the component
// registry; "fields" are their reflected fields.
//
// A reference field holds one of
//   "#id"            the object or component with that id in the same file (for a component
//                    field an object id means the object's first component of the field's type)
//   "template:Name"  a template root (of this file or one loaded before)
//   "sprite:Name", "clip:Name", "material:Name"
//                    an asset, made with its defaults on first mention unless an asset file
//                    described it
//   null             nothing
// A control's calls: "onClick": [{"target": "#gm", "call": "GameManager.StartMission"},
//                                {"target": "#menu", "call": "MainMenuManager.SelectMission", "arg": 2},
//                                {"target": "#fade", "call": "FadeInOut.FadeCanvas", "arg": [1, 0.5]},
//                                {"target": "#sound", "call": "SoundManager.PlaySFX", "arg": "clip:Click"}]
// (a reference argument must exist when the file is read; see Controls.h). An Animator's clips
// hold the same calls with a time: "events": [{"time": 0.5, "target": "#gm", "call": ...}].
//
// A file that cannot be used (larger or deeper than the bounds below included) throws one
// ContentError naming the file, the object and the field;
// nothing of a broken file is kept (a broken scene leaves the running one in place).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/ParsedContent.h"
#include "engine/scene/SceneManager.h"

namespace engine {

struct CompiledScene;

class ContentLoader {
public:
    // Bounds on what a file may hold, checked before it is parsed or built, so that every walk
    // over what it made (reading fields, copying templates, the frame, teardown) stays shallow.
    // The shipped files are well under a megabyte and a dozen levels deep.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;
    static constexpr std::size_t kMaxNesting = 256;      // arrays and objects in the JSON
    static constexpr std::size_t kMaxObjectDepth = 100;  // objects inside objects
    // Files are named relative to `root`; a name that leads outside it is refused. A file already
    // in `parsed` is not read again, and what this loader reads goes there (a store of its own
    // when none is given), so loaders that share it read each file once.
    explicit ContentLoader(std::filesystem::path root, std::shared_ptr<ParsedContent> parsed = nullptr);

    const std::filesystem::path& root() const { return root_; }

    // A factory that builds the scene from its file as parsed: read the first time a loader
    // sharing this one's parsed files needs it, and kept for the later loads (the city is loaded
    // again after every level).
    SceneFactory SceneFactoryFor(std::string file) const;
    void RegisterScene(int buildIndex, std::string name, std::string file) const;

    // Adds (or replaces) the file's templates in the engine's template library.
    void LoadTemplates(std::string_view file) const;
    // Gives the file's assets their values, making the ones not yet known.
    void LoadAssets(std::string_view file) const;

    // Loads the manifest's asset and template files in order, then registers its scenes.
    void LoadManifest(std::string_view file) const;

private:
    std::filesystem::path Resolve(std::string_view file) const;
    // Builds the objects of a scene file into the scene being loaded (built objects wake only
    // once the whole scene is there): from `compiled` when it was noted from the same parsed file,
    // else from the file, noting it into `compiled`.
    void BuildScene(std::string_view file, std::shared_ptr<const CompiledScene>& compiled) const;

    std::filesystem::path root_;
    std::shared_ptr<ParsedContent> parsed_;
};

}  // namespace engine
