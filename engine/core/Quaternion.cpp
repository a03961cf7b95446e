/*
 * Builds rotations from Euler angles, an axis and angle, or a viewing direction, and converts,
 * measures and blends them. Euler() and eulerAngles() are a pair that must agree on the order of
 * the three turns. RotateTowards() gets its fraction from Angle() and leaves the blending to
 * Slerp(). The blend expects unit quaternions, while Angle() and eulerAngles() normalise their
 * input themselves.
 */
#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330.
    if (d < 0) d += 360.0f;
    // Rounding can leave 360 itself after the wrap of a tiny negative value.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const Quaternion qx = AngleAxis(xDegrees, Vector3::right());
    const Quaternion qy = AngleAxis(yDegrees, Vector3::up());
    const Quaternion qz = AngleAxis(zDegrees, Vector3::forward());
    // The rightmost factor acts on a vector first; reordering the product would break
    // eulerAngles(), which inverts exactly this one.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    // A quaternion holds the sine and cosine of half the angle, so a 90 degree turn stores those
    // of 45 degrees.
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-8f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const Quaternion q = normalized();
    const float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex;
    float ey;
    float ez;
    // Near x = 90 or -90 degrees (within about 0.8) the y and z turns share one axis and can't be
    // told apart. z is set to 0 and y takes the combined turn: Euler(90, 30, 10) comes back as
    // (90, 20, 0).
    if (std::abs(sinX) >= 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRadToDeg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRadToDeg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // Looking straight along `up`: pick any right vector perpendicular to forward.
        r = Vector3::Cross(std::abs(f.x) < 0.9f ? Vector3::right() : Vector3::forward(), f);
    }
    r = r.normalized();
    // f and r are perpendicular unit vectors, so u already has length 1.
    const Vector3 u = Vector3::Cross(f, r);
    // Rows of the rotation matrix whose columns are r, u, f.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by s, four times one component of q, and is chosen so that this
    // component is not near zero. No turn has trace 3, so s = 4 and w = 1; a half turn about y has
    // trace -1 and takes the m11 branch, where s = 4 and y = 1.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping b makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero and the divisions below would lose
    // precision or fail, so a straight blend, normalised again, stands in.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(d);
    const float sa = std::sin((1 - t) * theta) / std::sin(theta);
    const float sb = std::sin(t * theta) / std::sin(theta);
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, and the cap at 1 keeps a rounding excess from
    // making acos return NaN.
    const float d = std::min(std::abs(Dot(a.normalized(), b.normalized())), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Angle() reports differences below about 0.16 degrees as 0, so this snaps to the target and
    // also avoids dividing by zero.
    if (angle == 0) return to;
    // With 90 degrees to go and maxDegrees 30, t is 1/3; a negative maxDegrees is clamped to 0 by
    // Slerp() and leaves `from` in place.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine
