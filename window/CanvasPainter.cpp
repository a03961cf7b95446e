/*
 * Paints a laid-out interface into an ImGui draw list in one pass, in the order of the layout, so
 * later elements cover earlier ones. Controls get a face, a border and a state tint, other enabled
 * images are filled, and texts go on top of their own element. A control without a text of its own
 * is captioned from its object name; that caption waits on a stack until the pass leaves the
 * control's subtree, so the control's child pictures cannot hide it. This relies on the layout
 * listing a control's descendants directly after it.
 */
#include "window/CanvasPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace citydrive_window {

namespace {

constexpr engine::Color kButtonFace{0.96f, 0.55f, 0.10f, 1};
constexpr engine::Color kToggleFace{0.18f, 0.22f, 0.30f, 1};
constexpr float kCaptionSize = 24;  // layer pixels

// Clamping is needed because a tint can push a channel past 1: the button face's red of 0.96 times
// the hover tint 1.15 is 1.104, which becomes 255.
ImU32 ToImGui(engine::Color c, float alpha) {
    auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha));
}

engine::Color Tinted(engine::Color c, float by) {
    return {c.r * by, c.g * by, c.b * by, c.a};
}

void FillImage(ImDrawList& list, const engine::Image& image, const engine::ScreenRect& r, ImU32 color) {
    const ImVec2 min{r.x, r.y}, max{r.x + r.width, r.y + r.height};
    if (image.type != engine::ImageType::Filled) {
        list.AddRectFilled(min, max, color);
        return;
    }
    // The 0.2 below is a share of the longer side: 100 x 85 differs by 15, under 20, and is drawn
    // as a dial, while 100 x 75 becomes a bar.
    const float fill = image.fillAmount();
    // A square filled image is a dial that fills clockwise from the top; a long one a bar.
    if (std::abs(r.width - r.height) < 0.2f * std::max(r.width, r.height)) {
        const ImVec2 center{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        const float radius = std::min(r.width, r.height) * 0.5f;
        // The mask keeps the colour's three low bytes and puts a fixed alpha in the top byte,
        // giving a faint full ring as the track under the filled arc.
        list.AddCircle(center, radius * 0.85f, (color & 0x00ffffffu) | 0x40000000u, 48, radius * 0.18f);
        if (fill > 0) {
            // Screen y grows downward, so minus a quarter turn is the top and growing angles run
            // clockwise; a fill of 0.25 ends at the right.
            const float start = -3.14159265f * 0.5f;
            list.PathArcTo(center, radius * 0.85f, start, start + fill * 6.2831853f, 48);
            list.PathStroke(color, ImDrawFlags_None, radius * 0.18f);
        }
        return;
    }
    list.AddRectFilled(min, max, (color & 0x00ffffffu) | 0x50000000u);
    list.AddRectFilled(min, {r.x + r.width * fill, r.y + r.height}, color);
}

}  // namespace

// Looks at direct children only and returns the first active one with an enabled text. An empty
// text counts too, and then the control gets no caption from its name.
const engine::Text* CanvasPainter::OwnLabel(const engine::GameObject& control) {
    for (const auto& child : control.children())
        if (const auto* text = child->GetComponent<engine::Text>();
            child->activeSelf() && text && text->enabled())
            return text;
    return nullptr;
}

std::string CanvasPainter::CaptionOf(const engine::GameObject& control) {
    if (const engine::Text* label = OwnLabel(control)) return label->text;
    if (const auto* text = control.GetComponent<engine::Text>(); text && text->enabled()) return text->text;
    return CaptionOf(control.name);
}

std::string CanvasPainter::CaptionOf(const std::string& objectName) {
    std::string name = objectName;
    // The suffixes are tried once each in this order, so MusicToggleButton loses both and gives
    // MUSIC. A name that is nothing but a suffix stays whole, which keeps the caption from being
    // empty.
    for (const char* suffix : {"Button", "Toggle"}) {
        const std::size_t n = std::char_traits<char>::length(suffix);
        if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0) name.resize(name.size() - n);
    }
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // A space goes in only where a capital follows a lowercase letter: FootPause becomes FOOT
        // PAUSE, but HUDPanel stays one word, HUDPANEL.
        const bool wordStart =
            i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(name[i - 1]));
        if (name[i] == '_') {
            out += ' ';
            continue;
        }
        if (wordStart) out += ' ';
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

void CanvasPainter::Paint(ImDrawList& list, const std::vector<engine::LaidOutElement>& layout,
                          const engine::GameObject* hovered, const engine::GameObject* pressed) {
    captions_.clear();
    for (const engine::LaidOutElement& e : layout) {
        const engine::GameObject& o = *e.object;
        // A control's caption goes over its own pictures but under whatever follows them.
        while (!captions_.empty() &&
               !(o.parent() && engine::IsWithin(*o.parent(), *captions_.back().control)))
            PaintCaption(list);
        const engine::ScreenRect& r = e.rect;
        // Skipped only after the loop above, so even an invisible element ends the captions of
        // controls it lies outside.
        if (e.alpha <= 0.003f) continue;
        const auto* image = o.GetComponent<engine::Image>();
        const auto* button = o.GetComponent<engine::Button>();
        const auto* toggle = o.GetComponent<engine::Toggle>();
        const auto* text = o.GetComponent<engine::Text>();
        const engine::Selectable* control = button ? static_cast<const engine::Selectable*>(button) : toggle;
        // A disabled control is treated as a plain element: its image, if enabled, is drawn
        // through FillImage, without border, tint or caption.
        if (control && !control->enabled()) control = nullptr;

        if (control) {
            // An unusable control is dimmed whatever the pointer does, and pressed wins over
            // hovered.
            const bool usable = control->IsInteractable();
            float tint = 1;
            if (!usable)
                tint = 0.55f;
            else if (&o == pressed)
                tint = 0.75f;
            else if (&o == hovered)
                tint = 1.15f;
            engine::Color face =
                image && image->enabled() ? image->color : (toggle ? kToggleFace : kButtonFace);
            face = Tinted(face, tint);
            const float rounding = std::min(r.height * 0.3f, 14.0f * e.scale);
            list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, ToImGui(face, e.alpha), rounding);
            list.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height},
                         ToImGui({1, 1, 1, usable ? 0.55f : 0.2f}, e.alpha), rounding, 0, 2.0f * e.scale);
            if (toggle) {
                // The box is half the control's height and inset by a quarter: at height 40 it is
                // 20 wide, 10 from the left and top, with a mark 12 wide when on.
                const float box = r.height * 0.5f;
                const ImVec2 min{r.x + r.height * 0.25f, r.y + r.height * 0.25f};
                list.AddRect(min, {min.x + box, min.y + box}, ToImGui(engine::Color::white(), e.alpha), 3, 0,
                             2);
                if (toggle->isOn())
                    list.AddRectFilled({min.x + box * 0.2f, min.y + box * 0.2f},
                                       {min.x + box * 0.8f, min.y + box * 0.8f},
                                       ToImGui({0.3f, 0.9f, 0.4f, 1}, e.alpha), 2);
            }
            // Queued rather than drawn, since child pictures may still follow. Any text component
            // on the control itself, even a disabled one, rules the caption out.
            if (!OwnLabel(o) && !text)
                captions_.push_back({&o, r, usable ? e.alpha : e.alpha * 0.6f, e.scale});
        } else if (image && image->enabled()) {
            FillImage(list, *image, r, ToImGui(image->color, e.alpha));
        }

        if (text && text->enabled() && !text->text.empty()) {
            float size = std::max(4.0f, text->fontSize * e.scale);
            // Never narrower than one font size, so a very thin rectangle still leaves room to
            // wrap.
            float wrap = std::max(r.width, size);
            // A control's caption keeps to its lines and shrinks to fit the control rather than
            // spill over its neighbours.
            float alpha = e.alpha;
            if (o.parent() && engine::IsControl(*o.parent())) {
                if (!o.parent()->GetComponent<engine::Selectable>()->IsInteractable()) alpha *= 0.6f;
                // A wrap width of 0 turns wrapping off in ImGui; only line breaks in the text
                // itself remain.
                wrap = 0;
                const ImVec2 natural = font_->CalcTextSizeA(size, 1e9f, 0, text->text.c_str());
                // Shrinks but never enlarges: a text 300 wide in a control 200 wide gets 180 / 300
                // = 0.6, so size 24 becomes 14.4. The inner maximum avoids dividing by zero for a
                // text with no width.
                const float fit = std::min({1.0f, r.width * 0.9f / std::max(natural.x, 1.0f),
                                            r.height * 0.9f / std::max(natural.y, 1.0f)});
                size *= fit;
            }
            const ImVec2 extent = font_->CalcTextSizeA(size, 1e9f, wrap, text->text.c_str());
            // Text wider than its rectangle starts at the left edge, while text taller than it
            // spills equally above and below.
            const ImVec2 at{r.x + std::max(0.0f, (r.width - extent.x) * 0.5f),
                            r.y + (r.height - extent.y) * 0.5f};
            // A dark edge keeps light labels readable over the bright world.
            list.AddText(font_, size, {at.x + 1.5f * e.scale, at.y + 1.5f * e.scale},
                         ToImGui({0, 0, 0, text->color.a * 0.6f}, alpha), text->text.c_str(), nullptr, wrap);
            list.AddText(font_, size, at, ToImGui(text->color, alpha), text->text.c_str(), nullptr, wrap);
        }
    }
    while (!captions_.empty()) PaintCaption(list);
}

void CanvasPainter::PaintCaption(ImDrawList& list) {
    // Copied because pop_back destroys the entry. Taking the last one first paints a nested
    // control's caption before that of the control around it.
    const Caption c = captions_.back();
    captions_.pop_back();
    text_ = CaptionOf(c.control->name);
    const engine::ScreenRect& r = c.rect;
    float size = std::min(kCaptionSize * c.scale, r.height * 0.55f);
    // A long name shrinks to fit its control rather than spill over its neighbours.
    const float natural = font_->CalcTextSizeA(size, 1e9f, 0, text_.c_str()).x;
    // At scale 1 and height 40 the size starts at 22; a name 150 wide in a control 100 wide then
    // drops to 22 * 90 / 150 = 13.2.
    if (natural > r.width * 0.9f) size *= r.width * 0.9f / natural;
    const ImVec2 extent = font_->CalcTextSizeA(size, 1e9f, 0, text_.c_str());
    list.AddText(font_, size, {r.x + (r.width - extent.x) * 0.5f, r.y + (r.height - extent.y) * 0.5f},
                 ToImGui(engine::Color::white(), c.alpha), text_.c_str());
}

}  // namespace citydrive_window
