// A control's bound calls: the input is the list of calls of a button, then of a toggle, in a
// scene of a probe with operations of every argument kind. What loads is pressed; the input is
// also called by name through CallOperation.
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/Controls.h"
#include "fuzz/support/FuzzWorld.h"

namespace {

std::string SceneWith(const std::string& control, const std::string& field, std::string_view calls) {
    return R"({"objects": [
      {"id": "gm", "name": "GM", "components": [{"type": "Probe"}, {"type": "Animator"},
                                               {"type": "Text", "id": "label", "fields": {"text": "x"}}]},
      {"id": "other", "name": "Other", "children": [{"id": "child", "name": "Child"}]},
      {"id": "control", "name": "Control", "components": [{"type": ")" +
           control + R"(", "fields": {")" + field + R"(": )" + std::string(calls) + "}}]}]}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view calls = fuzz::AsText(data, size);
    for (const auto& [control, field] :
         {std::pair{"Button", "onClick"}, std::pair{"Toggle", "onValueChanged"}}) {
        fuzz::WriteInput("controls.json", SceneWith(control, field, calls));
        fuzz::FuzzWorld world;
        engine::Assets().Get<engine::AudioClip>("click");
        if (world.LoadScene("controls.json")) {
            engine::PressButton("Control");
            engine::PressButton("Control");
        }
    }
    fuzz::FuzzWorld world;
    engine::CallOperation(calls);
    engine::CallOperation(calls, std::string(calls));
    engine::CallOperation(calls, std::string(calls), static_cast<int>(size));
    return 0;
}
