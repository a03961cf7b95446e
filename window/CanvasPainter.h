#pragma once

#include <string>
#include <vector>

#include "engine/ui/InterfaceLayout.h"

struct ImDrawList;
struct ImFont;

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace citydrive_window {

// Paints the laid-out interface layers: images (colour, fill amount), buttons and toggles with
// their hover, pressed and disabled tints, labels, each faded by its canvas groups.
class CanvasPainter {
public:
    explicit CanvasPainter(ImFont* font) : font_(font) {}

    // `hovered` and `pressed` are the controls under the pointer and held down, if any.
    void Paint(ImDrawList& list, const std::vector<engine::LaidOutElement>& layout,
               const engine::GameObject* hovered, const engine::GameObject* pressed);

    // What a control shows: the text of its own label (an active child with a Text, as content
    // gives its buttons), else its own text, else a caption made of its name.
    static std::string CaptionOf(const engine::GameObject& control);
    // The caption made of a name: without "Button", in words.
    static std::string CaptionOf(const std::string& objectName);
    // The first active child label of a control, drawn as its caption; null when it has none.
    static const engine::Text* OwnLabel(const engine::GameObject& control);

private:
    struct Caption {
        const engine::GameObject* control;
        engine::ScreenRect rect;
        float alpha;
        float scale;
    };
    void PaintCaption(ImDrawList& list);

    ImFont* font_;
    std::vector<Caption> captions_;  // controls whose children are being painted; reused
    std::string text_;               // reused
};

}  // namespace citydrive_window
