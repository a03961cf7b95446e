/*
 * Draws a frame's shapes by packing them into flat float arrays and handing those to OpenGL. The
 * constructor builds the programs, a cube, a cylinder and the vertex layouts, and needs a current
 * GL context, as do Draw and the destructor. DrawInstances sends a whole list of shapes in one
 * instanced call, through an instance buffer that both meshes share. Draw orders the passes: solid
 * shapes first with depth writes, then blended boxes and particles, which test depth without
 * writing it.
 */
#include "window/WorldRenderer.h"

#include <cmath>
#include <cstddef>

#include "window/GlCalls.h"
#include "window/GlProgram.h"

namespace citydrive_window {

namespace {

// Locations 0 and 1 advance per vertex and 2 to 7 per instance, as MakeMesh sets them up. The
// lower limit on scale keeps a flat shape from dividing by zero. Multiplying position by scale
// gives stripes the same size on long and short shapes. The w of a perspective position is the
// depth in front of the camera, which the fog uses.
constexpr std::string_view kVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 model0;
layout(location = 3) in vec4 model1;
layout(location = 4) in vec4 model2;
layout(location = 5) in vec4 model3;
layout(location = 6) in vec4 color;
layout(location = 7) in vec4 scaleAndStripes;
uniform mat4 viewProjection;
out vec3 worldNormal;
out vec4 shade;
out vec3 local;
out float stripes;
out float distance;
void main() {
    mat4 model = mat4(model0, model1, model2, model3);
    vec3 s = max(scaleAndStripes.xyz, vec3(1e-4));
    // The inverse transpose of rotation times scale: rotation times scale, divided by scale twice.
    worldNormal = normalize(mat3(model) * (normal / (s * s)));
    shade = color;
    local = position * s;
    stripes = scaleAndStripes.w;
    vec4 world = model * vec4(position, 1.0);
    gl_Position = viewProjection * world;
    distance = gl_Position.w;
}
)";

// The stripes value selects the look: 0 or more draws chevrons, -1 plain lighting, -2 the unlit
// colour. Light runs from 0.38 on faces turned away to 1.10 on faces square to it. Fog starts at
// depth 120 and stops growing at 367, where (367 - 120) / 380 reaches 0.65. With offset 0.2, the
// point x = 1, z = 0 gives 0.5 - 0.2 = 0.3, which is under 0.5 and so yellow.
constexpr std::string_view kFragment = R"(#version 330 core
in vec3 worldNormal;
in vec4 shade;
in vec3 local;
in float stripes;
in float distance;
uniform vec3 lightDirection;
out vec4 fragment;
void main() {
    vec3 n = normalize(worldNormal);
    float diffuse = max(dot(n, -lightDirection), 0.0);
    vec3 base = shade.rgb;
    if (stripes >= 0.0) {
        // Chevrons that run along the strip as the material's offset scrolls.
        float band = fract(local.x * 0.5 - abs(local.z) * 0.5 - stripes);
        base = band < 0.5 ? vec3(1.0, 0.85, 0.1) : base * 0.4;
    }
    vec3 lit = stripes < -1.5 ? base : base * (0.38 + 0.72 * diffuse);
    float fog = clamp((distance - 120.0) / 380.0, 0.0, 0.65);
    fragment = vec4(mix(lit, vec3(0.62, 0.76, 0.90), fog), shade.a);
}
)";

// Points shrink with depth between two limits: 12 pixels at depth 10 or nearer, 6 at 20, and 2
// from 60 on.
constexpr std::string_view kPointVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
uniform mat4 viewProjection;
out vec4 shade;
void main() {
    gl_Position = viewProjection * vec4(position, 1.0);
    gl_PointSize = clamp(120.0 / gl_Position.w, 2.0, 12.0);
    shade = color;
}
)";

constexpr std::string_view kPointFragment = R"(#version 330 core
in vec4 shade;
out vec4 fragment;
void main() { fragment = shade; }
)";

constexpr int kInstanceFloats = 24;  // model (16), colour (4), scale and look (4)
// The fragment shader separates these two at -1.5, midway, so small interpolation errors can't
// swap them. Both must stay below 0, where stripe offsets begin.
constexpr float kLit = -1;
constexpr float kGlows = -2;

// Splits a quad into two triangles along the diagonal from corner 0 to corner 2. The corners must
// go round the edge in order. Appends six vertices of position and normal, 36 floats.
void Face(std::vector<float>& v, const float n[3], const float corners[4][3]) {
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int i : kOrder) {
        v.insert(v.end(), corners[i], corners[i] + 3);
        v.insert(v.end(), n, n + 3);
    }
}

// A unit cube centred on the origin, so an instance's scale is its full size. Corners are repeated
// for each face because each face needs its own normal: 6 faces of 6 vertices make 36.
std::vector<float> CubeVertices() {
    std::vector<float> v;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            float n[3] = {0, 0, 0};
            n[axis] = sign;
            // Taking the next two axes cyclically makes u cross w point along the positive axis.
            // The negative face therefore swaps them below to keep its winding outward.
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            float corners[4][3];
            const float us[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
            const float ws[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
            for (int c = 0; c < 4; ++c) {
                corners[c][axis] = 0.5f * sign;
                // Counter-clockwise seen from outside either way round.
                corners[c][u] = sign > 0 ? us[c] : ws[c];
                corners[c][w] = sign > 0 ? ws[c] : us[c];
            }
            Face(v, n, corners);
        }
    }
    return v;
}

// Radius 0.5 and height 1 along y, centred on the origin. Each slice adds 12 vertices: two side
// triangles and one for each cap, so 14 sides give 168.
std::vector<float> CylinderVertices(int sides) {
    std::vector<float> v;
    auto put = [&](float x, float y, float z, float nx, float ny, float nz) {
        v.insert(v.end(), {x, y, z, nx, ny, nz});
    };
    for (int i = 0; i < sides; ++i) {
        const float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides;
        const float x0 = 0.5f * std::cos(a0), z0 = 0.5f * std::sin(a0);
        const float x1 = 0.5f * std::cos(a1), z1 = 0.5f * std::sin(a1);
        const float nx0 = std::cos(a0), nz0 = std::sin(a0), nx1 = std::cos(a1), nz1 = std::sin(a1);
        // Side normals follow the angle of their own edge, so neighbouring slices agree there and
        // the wall shades as a smooth curve.
        put(x0, -0.5f, z0, nx0, 0, nz0);
        put(x1, 0.5f, z1, nx1, 0, nz1);
        put(x1, -0.5f, z1, nx1, 0, nz1);
        put(x0, -0.5f, z0, nx0, 0, nz0);
        put(x0, 0.5f, z0, nx0, 0, nz0);
        put(x1, 0.5f, z1, nx1, 0, nz1);
        // The caps repeat the rim points with vertical normals to keep a hard edge. They take the
        // two rim points in opposite orders, so both wind counter-clockwise seen from outside.
        put(0, 0.5f, 0, 0, 1, 0);
        put(x1, 0.5f, z1, 0, 1, 0);
        put(x0, 0.5f, z0, 0, 1, 0);
        put(0, -0.5f, 0, 0, -1, 0);
        put(x0, -0.5f, z0, 0, -1, 0);
        put(x1, -0.5f, z1, 0, -1, 0);
    }
    return v;
}

}  // namespace

WorldRenderer::WorldRenderer() {
    program_ = LinkProgram(kVertex, kFragment);
    pointProgram_ = LinkProgram(kPointVertex, kPointFragment);
    viewProjection_ = glGetUniformLocation(program_, "viewProjection");
    lightDirection_ = glGetUniformLocation(program_, "lightDirection");
    pointViewProjection_ = glGetUniformLocation(pointProgram_, "viewProjection");
    // Must exist before the MakeMesh calls, which tie this buffer into each mesh's vertex array.
    glGenBuffers(1, &instanceBuffer_);
    cube_ = MakeMesh(CubeVertices());
    cylinder_ = MakeMesh(CylinderVertices(14));

    glGenVertexArrays(1, &pointVao_);
    glGenBuffers(1, &pointBuffer_);
    glBindVertexArray(pointVao_);
    glBindBuffer(GL_ARRAY_BUFFER, pointBuffer_);
    glEnableVertexAttribArray(0);
    // A particle is 7 floats: position, then colour from the fourth float on. Draw packs them in
    // the same order.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

WorldRenderer::~WorldRenderer() {
    for (Mesh* mesh : {&cube_, &cylinder_}) {
        glDeleteVertexArrays(1, &mesh->vao);
        glDeleteBuffers(1, &mesh->vertices);
    }
    glDeleteVertexArrays(1, &pointVao_);
    glDeleteBuffers(1, &pointBuffer_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteProgram(program_);
    glDeleteProgram(pointProgram_);
}

// Builds a vertex array that reads from two buffers. Each glVertexAttribPointer call remembers the
// buffer bound at that moment, so the mesh's own data is set up first and the shared instance
// buffer is bound after it.
WorldRenderer::Mesh WorldRenderer::MakeMesh(const std::vector<float>& data) {
    Mesh mesh;
    mesh.count = static_cast<int>(data.size() / 6);
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (int i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(2 + i);
        // Six groups of four floats fill one instance. For i = 4, the colour, this gives location
        // 6 at float 16, just past the matrix.
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                              reinterpret_cast<void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
        // Advances these attributes once per instance instead of once per vertex.
        glVertexAttribDivisor(2 + i, 1);
    }
    glBindVertexArray(0);
    return mesh;
}

// Uses whatever program, blending and depth state the caller has set.
void WorldRenderer::DrawInstances(const Mesh& mesh, const std::vector<ShapeInstance>& instances) {
    if (instances.empty()) return;
    staging_.clear();
    for (const ShapeInstance& s : instances) {
        // The 16 matrix values go out in stored order and the shader reads each four as a column,
        // so the order must match kInstanceFloats and the locations in kVertex.
        staging_.insert(staging_.end(), s.model.m.begin(), s.model.m.end());
        // The last value carries the stripes' offset, or below 0 how the shape is lit.
        const float look = s.glows ? kGlows : (s.stripeOffset >= 0 ? s.stripeOffset : kLit);
        // Glow wins over stripes: a glowing shape with offset 0.3 is sent as -2 and shows no
        // chevrons.
        staging_.insert(staging_.end(),
                        {s.color.r, s.color.g, s.color.b, s.color.a, s.scale.x, s.scale.y, s.scale.z, look});
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Replaces the buffer's whole contents, so the several calls in a frame can share it: draws
    // already issued keep the data they were given.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)), staging_.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(mesh.vao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.count, static_cast<GLsizei>(instances.size()));
}

void WorldRenderer::Draw(const SceneShapes& shapes, int width, int height) {
    glViewport(0, 0, width, height);
    // The same colour as the shader's fog, so distant shapes fade towards the sky. Change both
    // together.
    glClearColor(0.62f, 0.76f, 0.90f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Comes after the clear, so a scene without a camera still shows sky. It also keeps a zero
    // height out of the aspect ratio.
    if (!shapes.camera || width <= 0 || height <= 0) return;
    const ViewCamera& c = *shapes.camera;
    const Mat4 viewProjection =
        Mat4::Perspective(c.fieldOfView, static_cast<float>(width) / static_cast<float>(height), c.nearClip,
                          c.farClip) *
        Mat4::View(c.position, c.rotation);

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, viewProjection.m.data());
    // The direction the light travels, mostly downward. The shader negates it to compare with
    // normals, which need it at unit length.
    const engine::Vector3 light = engine::Vector3{0.35f, -1.0f, 0.55f}.normalized();
    glUniform3f(lightDirection_, light.x, light.y, light.z);
    DrawInstances(cube_, shapes.boxes);
    DrawInstances(cylinder_, shapes.cylinders);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so solid shapes hide what lies behind them, but a see-through box
    // drawn first can't block a box or particle drawn later.
    glDepthMask(GL_FALSE);
    DrawInstances(cube_, shapes.clearBoxes);

    if (!shapes.particles.empty()) {
        // The staging memory can be reused here because DrawInstances has already copied its
        // contents into the GL buffer.
        staging_.clear();
        for (const ParticlePoint& p : shapes.particles)
            staging_.insert(staging_.end(), {p.position.x, p.position.y, p.position.z, p.color.r, p.color.g,
                                             p.color.b, p.color.a});
        glUseProgram(pointProgram_);
        glUniformMatrix4fv(pointViewProjection_, 1, GL_FALSE, viewProjection.m.data());
        // Without this, OpenGL ignores the gl_PointSize that the point shader writes.
        glEnable(GL_PROGRAM_POINT_SIZE);
        glBindVertexArray(pointVao_);
        glBindBuffer(GL_ARRAY_BUFFER, pointBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)),
                     staging_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(shapes.particles.size()));
    }
    // glClear obeys the depth mask, so leaving it off would keep this frame's depths at the next
    // clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace citydrive_window
