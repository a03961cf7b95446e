/*
 * Turns the object trees under enabled canvases into one flat list of screen rectangles in draw
 * order, and answers from that list what a click reaches. LayOutInterface gathers the outermost
 * canvases, sorts them and has one LayoutBuilder walk each tree in layer pixels, converting to
 * screen pixels as each element is stored. ControlAt reads the list backwards, so the last drawn
 * wins; CoveringName reads forwards from the control to find what is drawn over it. Both rely on
 * that order. The elements hold plain object pointers, so a layout is of use only while its
 * objects live.
 */
#include "engine/ui/InterfaceLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCovers.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// Layer pixels, y upwards from the parent's bottom-left, as RectTransforms are written.
struct LayerRect {
    float x = 0, y = 0, width = 0, height = 0;
};

constexpr float kRowWidth = 420;   // layer pixels
constexpr float kRowHeight = 64;   // layer pixels
constexpr float kRowSpacing = 14;  // layer pixels

// Asks only whether the component is there, so a disabled button, toggle or label still holds its
// row.
bool TakesARow(const GameObject& o) {
    return o.GetComponent<Button>() || o.GetComponent<Toggle>() || o.GetComponent<Text>();
}

// The anchors span a part of the parent, sizeDelta is added to that span, and the pivot fixes
// where the result sits. In a parent 800 wide at x 0, anchors 0 and 1 with sizeDelta -20 and a
// centred pivot give width 780 and x = 400 - 390 = 10.
LayerRect Place(const RectTransform& r, const LayerRect& parent) {
    const float minX = parent.x + parent.width * r.anchorMin.x,
                maxX = parent.x + parent.width * r.anchorMax.x;
    const float minY = parent.y + parent.height * r.anchorMin.y,
                maxY = parent.y + parent.height * r.anchorMax.y;
    LayerRect out;
    out.width = maxX - minX + r.sizeDelta.x;
    out.height = maxY - minY + r.sizeDelta.y;
    const float pivotX = minX + (maxX - minX) * r.pivot.x + r.anchoredPosition.x;
    const float pivotY = minY + (maxY - minY) * r.pivot.y + r.anchoredPosition.y;
    out.x = pivotX - out.width * r.pivot.x;
    out.y = pivotY - out.height * r.pivot.y;
    return out;
}

class LayoutBuilder {
public:
    LayoutBuilder(std::vector<LaidOutElement>& out, float screenHeight)
        : out_(out), screenHeight_(screenHeight) {}

    void Layer(GameObject& root, const Canvas& canvas, int screenWidth, int screenHeight) {
        const Vector2 reference = canvas.referenceResolution;
        // Set afresh for each layer, because one builder serves all roots and a canvas without a
        // reference size must not inherit the previous scale.
        scale_ = 1;
        if (reference.x > 0 && reference.y > 0) {
            const float match = std::clamp(canvas.matchWidthOrHeight, 0.0f, 1.0f);
            const float logWidth = std::log2(screenWidth / reference.x);
            const float logHeight = std::log2(screenHeight / reference.y);
            // Blending the logarithms makes opposite ratios cancel: a screen twice as wide and
            // half as high as the reference, at match 0.5, gives 2^0 = 1, where a plain mean would
            // give 1.25.
            scale_ = std::exp2(logWidth + (logHeight - logWidth) * match);
        }
        // Dividing by the scale makes the root rectangle cover exactly the whole screen once
        // ToScreen multiplies it back.
        const LayerRect full{0, 0, screenWidth / scale_, screenHeight / scale_};
        Object(root, full, 1, true);
    }

private:
    // Alpha and blocks are passed by value, so a group affects its own object and what lies below
    // it, but not its siblings.
    void Object(GameObject& o, const LayerRect& rect, float alpha, bool blocks) {
        if (const auto* group = o.GetComponent<CanvasGroup>(); group && group->enabled()) {
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
            blocks = blocks && group->blocksRaycasts;
        }
        // Stored before the children are visited, which is what puts each parent ahead of them in
        // the draw order.
        out_.push_back({&o, ToScreen(rect), alpha, scale_, blocks});

        int rows = 0;
        for (const auto& child : o.children())
            if (child->activeSelf() && !child->GetComponent<RectTransform>() && TakesARow(*child)) ++rows;
        // The height is needed before the first row can be placed, as the column is centred. Three
        // rows take 3 * 64 + 2 * 14 = 220, so the top lies 110 above the middle; max keeps an
        // empty column at 0 instead of -14.
        const float columnHeight = rows * kRowHeight + std::max(rows - 1, 0) * kRowSpacing;
        float rowTop = rect.y + rect.height * 0.5f + columnHeight * 0.5f;
        for (const auto& child : o.children()) {
            if (!child->activeSelf()) continue;
            // A disabled canvas hides its part of the layer while its objects stay active.
            if (const auto* canvas = child->GetComponent<Canvas>(); canvas && !canvas->enabled()) continue;
            LayerRect childRect = rect;
            if (const auto* placed = child->GetComponent<RectTransform>()) {
                childRect = Place(*placed, rect);
            } else if (TakesARow(*child)) {
                const float width = std::min(kRowWidth, rect.width);
                // A rectangle's y is its bottom edge, hence the row height taken off rowTop. A
                // single row in an 800 by 600 parent at the origin starts from rowTop 332 and
                // lands at x 190, y 268.
                childRect = {rect.x + (rect.width - width) * 0.5f, rowTop - kRowHeight, width, kRowHeight};
                rowTop -= kRowHeight + kRowSpacing;
            }
            Object(*child, childRect, alpha, blocks);
        }
    }

    ScreenRect ToScreen(const LayerRect& r) const {
        // Flips y by measuring the rectangle's top edge down from the top of the screen: at scale
        // 2 on a screen 600 high, y 0 with height 50 gives 600 - 100 = 500.
        return {r.x * scale_, screenHeight_ - (r.y + r.height) * scale_, r.width * scale_, r.height * scale_};
    }

    std::vector<LaidOutElement>& out_;
    float screenHeight_;
    float scale_ = 1;
};

}  // namespace

// Only enabled() is asked, not interactable, so a control that refuses presses is still found.
bool IsControl(const GameObject& o) {
    const auto* button = o.GetComponent<Button>();
    const auto* toggle = o.GetComponent<Toggle>();
    return (button && button->enabled()) || (toggle && toggle->enabled());
}

bool CatchesClicks(const LaidOutElement& e) {
    const auto* image = e.object->GetComponent<Image>();
    return e.blocksClicks && image && image->enabled() && image->raycastTarget;
}

bool IsWithin(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

std::vector<LaidOutElement> LayOutInterface(int screenWidth, int screenHeight) {
    struct Root {
        GameObject* object;
        const Canvas* canvas;
        int sequence;
    };
    std::vector<Root> roots;
    ForEachGameObject([&](GameObject& o) {
        const auto* canvas = o.GetComponent<Canvas>();
        // A canvas inside another is part of that layer.
        if (canvas && canvas->enabled()) {
            bool nested = false;
            // A disabled canvas further up counts as well, so a canvas below it does not become a
            // layer of its own.
            for (const GameObject* p = o.parent(); p && !nested; p = p->parent())
                nested = p->GetComponent<Canvas>() != nullptr;
            if (!nested) roots.push_back({&o, canvas, static_cast<int>(roots.size())});
        }
        return true;
    });
    // The sort must be stable: canvases of equal sortingOrder keep the order in which they were
    // gathered.
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    std::vector<LaidOutElement> out;
    LayoutBuilder builder(out, static_cast<float>(screenHeight));
    for (const Root& r : roots) builder.Layer(*r.object, *r.canvas, screenWidth, screenHeight);
    return out;
}

GameObject* ControlAt(const std::vector<LaidOutElement>& layout, Vector2 point) {
    const Engine* engine = Engine::CurrentOrNull();
    const Platform* platform = Platform::TryCurrent();
    // Without a current engine or platform the covers are skipped and the layout alone decides.
    if (engine && platform)
        if (const auto* covers = engine->FindSystem<ScreenCovers>();
            covers && !covers->ShowingAt(point, platform->screen.width, platform->screen.height).empty())
            return nullptr;
    for (auto it = layout.rbegin(); it != layout.rend(); ++it) {
        if (!it->blocksClicks || !it->rect.Contains(point)) continue;
        // Tested before the image, so a control is hit over its whole rectangle even when it has
        // no image.
        if (IsControl(*it->object)) return it->object;
        if (CatchesClicks(*it)) {
            // An image inside a control is part of it.
            for (GameObject* p = it->object->parent(); p; p = p->parent())
                if (IsControl(*p)) return p;
            return nullptr;
        }
    }
    return nullptr;
}

std::string CoveringName(const GameObject& control, int screenWidth, int screenHeight) {
    if (const std::string_view cover = ScreenCovers::Current().Showing(); !cover.empty())
        return std::string(cover);
    const std::vector<LaidOutElement> layout = LayOutInterface(screenWidth, screenHeight);
    auto self = std::find_if(layout.begin(), layout.end(),
                             [&](const LaidOutElement& e) { return e.object == &control; });
    // A control that was not laid out, such as one that is inactive, also gives an empty name.
    if (self == layout.end()) return {};
    const Vector2 center = self->rect.center();
    if (const std::string_view cover = ScreenCovers::Current().ShowingAt(center, screenWidth, screenHeight);
        !cover.empty())
        return std::string(cover);
    for (auto it = self + 1; it != layout.end(); ++it) {
        // What lies below the control, such as its label or icon, is part of it and does not cover
        // it.
        if (IsWithin(*it->object, control)) continue;
        if (CatchesClicks(*it) && it->rect.Contains(center)) return it->object->name;
    }
    return {};
}

}  // namespace engine
