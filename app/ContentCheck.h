#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ParsedContent;
}

namespace citydrive_app {

// Content that cannot be played; the message names the file and what is wrong in it.
class ContentProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An object or asset reference that content left empty on a component of the game or of its
// packages, in a built scene or in a template.
struct EmptyReference {
    std::string where;  // the scene or template and the object's path: City: "Canvas/FadePanel"
    std::string type;   // the component type
    std::string field;  // the field, with the index or record field inside it: levels[0].levelPrefab
    std::string Text() const;
};

// A field that may stay empty in the shipped content, and why.
struct AllowedEmptyReference {
    std::string_view type;
    std::string_view field;  // the field's own name, whatever index or record field is empty in it
    std::string_view reason;
};
std::span<const AllowedEmptyReference> AllowedEmptyReferences();

// Every empty reference of the content in `folder`, allowed or not, scenes in build order and then
// the templates.
std::vector<EmptyReference> FindEmptyReferences(const std::filesystem::path& folder,
                                                const std::function<void()>& registerComponents);

// Loads the manifest in `folder` and builds every scene it lists on a scratch engine with an
// in-memory store, so a broken file is found before the run starts (and before anything is
// saved). `registerComponents` registers the component types content may name on the current
// engine. Throws ContentProblem for a broken file or a manifest without scene 0. Returns the
// references left empty that AllowedEmptyReferences does not name, as one line naming each (empty
// when there are none): play skips what such a reference would do, so a run may go on, but the
// shipped content must have none. The files it reads stay in `parsed`, when given, for the run
// that follows (which then reads nothing again, and finds every scene already parsed).
std::string CheckContent(const std::filesystem::path& folder, const std::function<void()>& registerComponents,
                         const std::shared_ptr<engine::ParsedContent>& parsed = nullptr);

// Loads the manifest of `folder` into the current engine, reading only the files that `parsed`
// (when given) does not hold yet. Throws ContentProblem.
void LoadContent(const std::filesystem::path& folder,
                 const std::shared_ptr<engine::ParsedContent>& parsed = nullptr);

}  // namespace citydrive_app
