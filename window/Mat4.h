/*
 * Builds the float matrices that take points from a shape's own frame to the world, to a camera's
 * view and to clip space. The factories fill the array directly, one column after another, and the
 * product and point transform read it through at(). Vectors are columns, so in a product the right
 * factor acts first.
 */
#pragma once

#include <array>
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace citydrive_window {

// A 4x4 matrix in column-major order, as OpenGL reads it.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Row 1, column 3 is m[13], the y of the translation.
    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, column);
                r.at(row, column) = sum;
            }
        return r;
    }

    // Takes p with w = 1 and drops the resulting w, so it suits poses and views but not a
    // perspective matrix.
    engine::Vector3 TransformPoint(engine::Vector3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }

    // Translation, rotation, then scale applied first: a unit shape made into a posed one.
    static Mat4 Pose(engine::Vector3 position, engine::Quaternion rotation, engine::Vector3 scale) {
        const engine::Vector3 x = rotation * engine::Vector3::right() * scale.x;
        const engine::Vector3 y = rotation * engine::Vector3::up() * scale.y;
        const engine::Vector3 z = rotation * engine::Vector3::forward() * scale.z;
        Mat4 r;
        // Scale (2, 1, 1) without rotation at (5, 0, 0) sends (0.5, 0, 0) to (6, 0, 0).
        r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
        return r;
    }

    // World to view for a camera at `position` turned by `rotation`. The engine looks down +z
    // (left-handed), OpenGL's view down -z, so the view's z is the camera's backward axis.
    static Mat4 View(engine::Vector3 position, engine::Quaternion rotation) {
        const engine::Vector3 right = rotation * engine::Vector3::right();
        const engine::Vector3 up = rotation * engine::Vector3::up();
        const engine::Vector3 back = rotation * engine::Vector3::back();
        Mat4 r;
        // Laying the axes out as rows inverts the rotation, as they are perpendicular and of unit
        // length. The last column then brings the camera's own position to the origin.
        r.m = {right.x,
               up.x,
               back.x,
               0,
               right.y,
               up.y,
               back.y,
               0,
               right.z,
               up.z,
               back.z,
               0,
               -engine::Vector3::Dot(right, position),
               -engine::Vector3::Dot(up, position),
               -engine::Vector3::Dot(back, position),
               1};
        return r;
    }

    static Mat4 Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane) {
        // Dividing by 360 halves the angle as well as turning it into radians: 90 degrees gives
        // tan 45 = 1, so f is 1.
        const float f = 1.0f / std::tan(verticalFovDegrees * 3.14159265f / 360.0f);
        Mat4 r;
        // The -1 makes w the distance ahead of the camera. After the division by w, the near plane
        // lands at depth -1 and the far plane at 1, so the two must differ.
        r.m = {f / aspect,
               0,
               0,
               0,
               0,
               f,
               0,
               0,
               0,
               0,
               (farPlane + nearPlane) / (nearPlane - farPlane),
               -1,
               0,
               0,
               2 * farPlane * nearPlane / (nearPlane - farPlane),
               0};
        return r;
    }
};

}  // namespace citydrive_window
