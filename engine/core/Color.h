/*
 * A colour value type usable in constant expressions; a default one is opaque black, and blending
 * treats all four channels alike.
 */
#pragma once

namespace engine {

// Linear RGBA, each channel 0..1 (not clamped: effects may overshoot on purpose).
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }

    constexpr bool operator==(const Color&) const = default;

    // Clamps t to 0..1, so the result does not run past either colour, but leaves the channels
    // themselves unclamped. Black to white at 0.25 gives {0.25, 0.25, 0.25, 1}.
    static constexpr Color Lerp(Color a, Color b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

}  // namespace engine
