#pragma once

#include <cstddef>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

// One link of a chain of local poses.
struct LocalPoseRef {
    const Vector3& position;
    const Quaternion& rotation;
    const Vector3& scale;
};

// The world pose of a chain of `depth` local poses, `linkAt(0)` the object's own and the last the
// root's: the position composed from the object up, rotation and scale from the root down, each in
// the order of Transform's own accessors (another order rounds differently). The one place this
// arithmetic is written, so that every world pose made from a chain rounds alike.
template <class LinkAt>
void ComposeWorldPose(std::size_t depth, const LinkAt& linkAt, Vector3& position, Quaternion& rotation,
                      Vector3& scale) {
    Vector3 p = linkAt(0).position;
    for (std::size_t i = 1; i < depth; ++i) {
        const LocalPoseRef link = linkAt(i);
        p = link.position + link.rotation * Vector3::Scale(link.scale, p);
    }
    const LocalPoseRef root = linkAt(depth - 1);
    Quaternion r = root.rotation;
    Vector3 s = root.scale;
    for (std::size_t i = depth - 1; i-- > 0;) {
        const LocalPoseRef link = linkAt(i);
        r = r * link.rotation;
        s = Vector3::Scale(s, link.scale);
    }
    position = p;
    rotation = r;
    scale = s;
}

}  // namespace engine
