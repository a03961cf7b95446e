#pragma once

#include <vector>

#include "window/SceneShapes.h"

namespace citydrive_window {

// Draws SceneShapes with OpenGL 3.3: instanced unit cubes and cylinders lit by one directional
// light and an ambient term, blended volumes after the solid world, particles as points.
class WorldRenderer {
public:
    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Clears the frame to the sky and draws `shapes` into a viewport of that size.
    void Draw(const SceneShapes& shapes, int width, int height);

private:
    struct Mesh {
        unsigned vao = 0;
        unsigned vertices = 0;
        int count = 0;
    };
    Mesh MakeMesh(const std::vector<float>& positionsAndNormals);
    void DrawInstances(const Mesh& mesh, const std::vector<ShapeInstance>& instances);

    unsigned program_ = 0;
    unsigned pointProgram_ = 0;
    unsigned instanceBuffer_ = 0;
    unsigned pointVao_ = 0;
    unsigned pointBuffer_ = 0;
    int viewProjection_ = -1;
    int lightDirection_ = -1;
    int pointViewProjection_ = -1;
    Mesh cube_;
    Mesh cylinder_;
    std::vector<float> staging_;  // reused instance data
};

}  // namespace citydrive_window
