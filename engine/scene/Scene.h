#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// The root objects of one loaded scene. The engine keeps one more scene, "DontDestroyOnLoad",
// for objects that survive scene loads.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* FindRoot(std::string_view name) const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Transform;
    friend class Engine;
    friend class Instantiator;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
