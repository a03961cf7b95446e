#pragma once

#include <string>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

class Canvas;
class GameObject;

// A rectangle on the screen in pixels, from the top-left corner, y downwards.
struct ScreenRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// One object of an interface layer where it lands on the screen.
struct LaidOutElement {
    GameObject* object = nullptr;
    ScreenRect rect;
    float alpha = 1;           // the product of the canvas groups above it
    float scale = 1;           // screen pixels per layer pixel
    bool blocksClicks = true;  // no canvas group above it turns raycasts off
};

// Where every object of the active, enabled canvases lands on a screen of that size, in the order
// they are drawn: canvases by sorting order (then scene order), each parent before its children.
// A RectTransform places its object within its parent's rectangle (anchors, pivot, size); an
// object without one fills its parent, except buttons, toggles and labels, which take the next
// row of a centred column so that content without a layout still shows every control.
std::vector<LaidOutElement> LayOutInterface(int screenWidth, int screenHeight);

// An enabled Button or Toggle: what a click can press.
bool IsControl(const GameObject& o);
// A laid-out image that takes the clicks over it (a panel that covers what is drawn before it).
bool CatchesClicks(const LaidOutElement& e);
// Whether o is ancestor or lies below it.
bool IsWithin(const GameObject& o, const GameObject& ancestor);

// The control a click at `point` reaches: the last-drawn active control whose rectangle holds the
// point, unless an image that catches clicks is drawn over it there or something outside the
// scenes covers the point on the platform's screen (ScreenCovers). Null when there is none.
GameObject* ControlAt(const std::vector<LaidOutElement>& layout, Vector2 point);

// Whether a press of `control` would be caught first by something drawn over its centre: an image
// that catches clicks or an overlay from outside the scenes (ScreenCovers: a full-screen ad, a
// banner). Returns the name of what covers it,
// or "" when nothing does.
std::string CoveringName(const GameObject& control, int screenWidth, int screenHeight);

}  // namespace engine
