/*
 * Supplies the component that scene tests load from content and then inspect. Reflect ties its
 * fields and operations to the names content uses. Setting a field changes the component itself,
 * while an operation leaves the matching field alone and only appends a text line to calls, so a
 * test can tell which operation ran, in what order and with what arguments. RegisterProbe has to
 * run before a scene that names the component is loaded.
 */
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"

namespace scene_test {

enum class Mood { Calm, Angry };

}  // namespace scene_test

// Specialized before Probe reflects its mood field, since a specialization must be declared ahead
// of any use that would instantiate the template. It sits outside scene_test because it belongs to
// engine.
template <>
struct engine::EnumNames<scene_test::Mood> {
    // Indexed by enumerator value: Calm is 0 and Angry is 1, so names must follow the order of
    // Mood and grow with it.
    static constexpr std::array<std::string_view, 2> names{"Calm", "Angry"};
};

namespace scene_test {

// A component with a field of every kind content can set, and operations of every argument
// kind that note how they were called.
class Probe : public engine::Behaviour {
public:
    int count = 0;
    float speed = 0;  // metres per second
    bool flag = false;
    std::string text;
    Mood mood = Mood::Calm;
    engine::Vector2 offset;
    engine::Color tint = engine::Color::white();
    std::vector<float> targets;
    engine::Ref<engine::GameObject> other;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Sprite> icon;
    engine::Ref<engine::GameObject> prefab;
    engine::Ref<Probe> peer;

    // Field names here are the keys read from and written to JSON, so renaming one also means
    // changing the test data and the tests that look it up.
    static void Reflect(engine::Reflector<Probe>& r) {
        r.Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("flag", &Probe::flag)
            .Field("text", &Probe::text)
            .Field("mood", &Probe::mood)
            .Field("offset", &Probe::offset)
            .Field("tint", &Probe::tint)
            .Field("targets", &Probe::targets)
            .Field("other", &Probe::other)
            .Field("label", &Probe::label)
            .Field("icon", &Probe::icon)
            .Field("prefab", &Probe::prefab)
            .Field("peer", &Probe::peer)
            .Operation("Go", &Probe::Go)
            .Operation("SetCount", &Probe::SetCount)
            .Operation("SetSpeed", &Probe::SetSpeed)
            .Operation("SetFlag", &Probe::SetFlag)
            .Operation("SetText", &Probe::SetText)
            .Operation("Fade", &Probe::Fade)
            .Operation("PlayClip", &Probe::PlayClip)
            .Operation("Follow", &Probe::Follow)
            .Operation("ShowOn", &Probe::ShowOn)
            .Operation("SetMood", &Probe::SetMood);
    }

    // Copies count at the moment of waking, which shows whether content had already set the field
    // by then.
    void Awake() override { countAtAwake = count; }

    void Go() { calls.push_back("Go()"); }
    void SetCount(int v) { calls.push_back("SetCount(" + std::to_string(v) + ")"); }
    // std::to_string prints a float with six decimals, so 2.5 is noted as "SetSpeed(2.500000)".
    void SetSpeed(float v) { calls.push_back("SetSpeed(" + std::to_string(v) + ")"); }
    void SetFlag(bool v) { calls.push_back(std::string("SetFlag(") + (v ? "true" : "false") + ")"); }
    void SetText(std::string v) { calls.push_back("SetText(" + v + ")"); }
    void Fade(float alpha, float duration) {
        calls.push_back("Fade(" + std::to_string(alpha) + ", " + std::to_string(duration) + ")");
    }
    // An empty reference is noted as "none" instead of being dereferenced.
    void PlayClip(engine::Ref<engine::AudioClip> clip) {
        calls.push_back("PlayClip(" + (clip ? clip->name : std::string("none")) + ")");
    }
    void Follow(engine::Ref<engine::GameObject> target) {
        // Kept besides the note, so a test can compare the object itself and not just its name.
        followed = target;
        calls.push_back("Follow(" + (target ? target->name : std::string("none")) + ")");
    }
    void ShowOn(engine::Ref<engine::Text> caption, int times) {
        calls.push_back("ShowOn(" + (caption ? caption->text : std::string("none")) + ", " +
                        std::to_string(times) + ")");
    }

    // Notes the number, not the name: Angry gives "SetMood(1)".
    void SetMood(Mood m) { calls.push_back("SetMood(" + std::to_string(static_cast<int>(m)) + ")"); }

    engine::Ref<engine::GameObject> followed;
    // Stays -1 until Awake runs, which sets it apart from a count of 0.
    int countAtAwake = -1;
    std::vector<std::string> calls;
};

inline void RegisterProbe() {
    engine::Components().RegisterComponent<Probe>();
}

}  // namespace scene_test
