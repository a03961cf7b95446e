// A template file: it loads or fails with one ContentError; each template that loads can be
// copied into a scene.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ReflectionJson.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/StateDump.h"
#include "engine/scene/TemplateLibrary.h"
#include "fuzz/support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput("templates.json", fuzz::AsText(data, size));
    fuzz::FuzzWorld world;
    bool loaded = false;
    fuzz::ExpectOnlyContentErrors([&] {
        world.loader().LoadTemplates("templates.json");
        loaded = true;
    });
    if (!loaded) return 0;
    std::vector<const engine::GameObject*> templates;
    world.engine().templates().ForEach([&](const engine::GameObject& root) { templates.push_back(&root); });
    for (const engine::GameObject* root : templates) engine::Instantiate(*root);
    engine::JsonText(engine::DumpState());
    return 0;
}
