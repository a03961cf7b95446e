#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;

// Object templates (cars, levels, props) by name. Templates never wake; Instantiate copies them
// into the scene.
class TemplateLibrary {
public:
    TemplateLibrary();
    ~TemplateLibrary();

    // A new, empty template root to fill in (replacing one of the same name).
    GameObject& Create(const std::string& name);
    // A template root outside the library, for a loader that adds its templates only once the
    // whole file has been read.
    static std::unique_ptr<GameObject> MakeDetached(const std::string& name);
    // Takes the root in under its name, replacing one of the same name.
    GameObject& Add(std::unique_ptr<GameObject> root);
    template <class F>
    void ForEach(F&& visit) const {
        for (const auto& [name, root] : templates_) visit(static_cast<const GameObject&>(*root));
    }
    GameObject* Find(std::string_view name) const;
    Ref<GameObject> Get(std::string_view name) const;
    std::size_t size() const { return templates_.size(); }

private:
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates_;
};

}  // namespace engine
