#pragma once

namespace packages::ads {

// A banner size in density-independent units. An adaptive size picks its height from its width
// and the screen's orientation; the full-width form takes its width from the screen when the
// banner is created.
struct AdSize {
    static constexpr int FullWidth = -1;

    int width = 320;  // density-independent units, or FullWidth
    int height = 50;  // density-independent units; 0 until an adaptive size is resolved
    bool adaptive = false;

    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    static AdSize AnchoredAdaptive(int width) { return {width, 0, true}; }
    static AdSize FullWidthAdaptive() { return {FullWidth, 0, true}; }

    // The size on a screen of `screenWidth` x `screenHeight` density-independent units.
    AdSize ResolvedFor(int screenWidth, int screenHeight) const;

    friend bool operator==(const AdSize&, const AdSize&) = default;
};

}  // namespace packages::ads
