#pragma once

#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "window/Mat4.h"

namespace citydrive_window {

// One unit shape (a cube of edge 1 or a cylinder of diameter 1 and height 1 along y, both centred
// on the origin) posed in the world.
struct ShapeInstance {
    Mat4 model;
    engine::Color color;
    engine::Vector3 scale{1, 1, 1};  // the scale inside `model`, for the normals
    float stripeOffset = -1;         // scrolling arrow stripes at this offset; below 0 none
    bool glows = false;              // unlit: beams light themselves
};

struct ParticlePoint {
    engine::Vector3 position;  // metres
    engine::Color color;
};

struct ViewCamera {
    engine::Vector3 position;
    engine::Quaternion rotation;
    float fieldOfView = 60;  // degrees, vertical
    float nearClip = 0.3f;   // metres
    float farClip = 1000;    // metres
};

// What one frame shows of the world, read from the engine's state: solid shapes, see-through
// ones (trigger volumes, beams) and particles, seen through the active camera.
struct SceneShapes {
    std::vector<ShapeInstance> boxes;
    std::vector<ShapeInstance> cylinders;
    std::vector<ShapeInstance> clearBoxes;  // drawn after the solid ones, blended
    std::vector<ParticlePoint> particles;
    std::optional<ViewCamera> camera;

    void Clear();
};

// Reads every active object of the loaded scenes into `out`: colliders give shapes their size,
// renderers and their materials their colour, cars their wheels and brake lights, line renderers
// their beams, playing particle systems their points; the enabled camera of the highest depth
// is the view, else a fixed view of the scene's origin. `realTime` (unscaled seconds) drives what blinks.
void CollectSceneShapes(SceneShapes& out, double realTime);

}  // namespace citydrive_window
