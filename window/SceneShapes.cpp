/*
 * Turns the engine's live objects into flat lists of posed, coloured shapes for one frame.
 * CollectSceneShapes empties the output, visits the game objects and lets CollectObject sort what
 * each one carries into boxes, cylinders, see-through boxes and particles. The camera is chosen
 * along the way, with the best depth so far carried from object to object, and a fixed view fills
 * in if none turned up. Solid and see-through boxes are told apart by alpha, apart from bare
 * triggers, which go straight to the see-through list.
 */
#include "window/SceneShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "packages/traffic/TrafficCar.h"
#include "packages/vehicle/VehicleController.h"

namespace citydrive_window {

namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

constexpr Color kSolidDefault{0.72f, 0.72f, 0.70f, 1};
constexpr Color kBodyDefault{0.85f, 0.45f, 0.15f, 1};
constexpr Color kTriggerDefault{1.0f, 0.78f, 0.1f, 0.28f};
constexpr Color kTyre{0.08f, 0.08f, 0.09f, 1};
constexpr Color kBrakeOn{1.0f, 0.05f, 0.05f, 1};
constexpr Color kBrakeOff{0.35f, 0.02f, 0.02f, 1};
constexpr Color kParticle{1.0f, 0.7f, 0.2f, 1};
constexpr float kTyreWidth = 0.26f;  // metres

// Null when the renderer is missing, disabled or has no material. For an object with a collider
// that means a default colour; for one without, no shape.
const engine::Material* MaterialOf(const engine::GameObject& object) {
    const auto* renderer = object.GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->enabled()) return nullptr;
    return renderer->sharedMaterial.get();
}

// A material that says "_FlashRate" alternates its colour with red that many times a second.
Color Shown(const engine::Material& material, double realTime) {
    // At a rate of 2, time 0.1 gives phase 0.2 and the material's own colour, time 0.3 gives 0.6
    // and red. Alpha is kept, so flashing does not move a shape between the solid and see-through
    // lists.
    const float rate = material.GetFloat("_FlashRate");
    if (rate > 0 && std::fmod(realTime * rate, 1.0) >= 0.5) return {1, 0.05f, 0.05f, material.color.a};
    return material.color;
}

float StripeOffset(const engine::Material* material) {
    if (!material || !material->HasProperty(engine::Material::kMainTexture)) return -1;
    const float x = material->mainTextureOffset().x;
    // Wrapped into 0 to 1 because a negative value means no stripes: an offset of -0.25 becomes
    // 0.75.
    return x - std::floor(x);
}

void Add(std::vector<ShapeInstance>& list, const Mat4& model, Color color, Vector3 scale,
         float stripes = -1) {
    list.push_back({model, color, scale, stripes});
}

// A unit shape scaled by `size` at `center` of the object's frame.
Mat4 PoseIn(const engine::Transform& t, Vector3 center, Vector3 size) {
    // The center goes through the whole transform, while the size takes only the object's scale,
    // as the rotation is passed separately.
    return Mat4::Pose(t.TransformPoint(center), t.rotation(), Vector3::Scale(size, t.lossyScale()));
}

void AddWheels(SceneShapes& out, const engine::Transform& t,
               const packages::vehicle::VehicleController& car) {
    // The frame has unit scale, so the wheel measures below count as metres whatever the object's
    // own scale.
    const Mat4 body = Mat4::Pose(t.position(), t.rotation(), Vector3::one());
    const float r = car.wheelRadius;
    // The wheel's center hangs half the rest length below its connection: height 0.5 and rest
    // length 0.4 give 0.3.
    const float y = car.wheelConnectionHeight - car.suspensionRestLength * 0.5f;
    // The unit cylinder stands along y, so the tyre's width goes there and its diameter on x and
    // z.
    const Vector3 scale{2 * r, kTyreWidth, 2 * r};
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        const float side = (i % 2 == 0) ? -car.axleHalfWidth : car.axleHalfWidth;
        // The right factor acts first: the cylinder is tipped onto its side, then steered about y.
        // The other way round, steering would spin it about its own axis and not show.
        const Quaternion turn =
            Quaternion::Euler(0, front ? car.steerAngle() : 0, 0) * Quaternion::Euler(0, 0, 90);
        const Vector3 at{side, y, front ? car.frontAxle : car.rearAxle};
        Add(out.cylinders, body * Mat4::Pose(at, turn, scale), kTyre, scale);
    }
}

void AddTrafficWheels(SceneShapes& out, const engine::Transform& t, Vector3 center, Vector3 size) {
    const Mat4 body = Mat4::Pose(t.position(), t.rotation(), Vector3::one());
    // The radius follows the box's height up to a limit: a box 0.8 high gets 0.32, one 1.5 high
    // gets 0.36.
    const float r = std::min(0.36f, size.y * 0.4f);
    const Vector3 scale{2 * r, kTyreWidth, 2 * r};
    for (int i = 0; i < 4; ++i) {
        // The tyre's center lies 0.4 of its width inside the box's side, so a tenth of the width
        // sticks out and stays visible.
        const float x = (i % 2 == 0 ? -1 : 1) * (size.x * 0.5f - kTyreWidth * 0.4f);
        const float z = (i < 2 ? 1 : -1) * size.z * 0.32f;
        // The center is 0.6 of the radius above the box's underside, so the tyre reaches 0.4 of
        // the radius below it.
        const Vector3 at{center.x + x, center.y - size.y * 0.5f + r * 0.6f, center.z + z};
        Add(out.cylinders, body * Mat4::Pose(at, Quaternion::Euler(0, 0, 90), scale), kTyre, scale);
    }
}

void AddBrakeLights(SceneShapes& out, const engine::Transform& t, Vector3 center, Vector3 size, bool on) {
    const Vector3 lamp{0.34f, 0.14f, 0.06f};
    for (float side : {-1.0f, 1.0f}) {
        // At unit scale the lamp's center is 0.02 behind the rear face and its half depth is 0.03,
        // so it sinks 0.01 into the body and leaves no gap.
        const Vector3 at{center.x + side * (size.x * 0.5f - 0.28f), center.y + size.y * 0.2f,
                         center.z - size.z * 0.5f - 0.02f};
        Add(out.boxes, Mat4::Pose(t.TransformPoint(at), t.rotation(), lamp), on ? kBrakeOn : kBrakeOff, lamp);
    }
}

void AddLine(SceneShapes& out, const engine::LineRenderer& line) {
    const engine::Transform& t = line.gameObject().transform();
    const int count = line.positionCount();
    // Four points make four segments when looped, the modulo below joining the last to the first,
    // and three otherwise. An empty line gives no segments.
    const int segments = line.loop ? count : count - 1;
    const engine::Material* material = line.sharedMaterial.get();
    for (int i = 0; i < segments; ++i) {
        Vector3 a = line.positions[i];
        Vector3 b = line.positions[(i + 1) % count];
        if (!line.useWorldSpace) {
            a = t.TransformPoint(a);
            b = t.TransformPoint(b);
        }
        const Vector3 along = b - a;
        const float length = along.magnitude();
        // Coinciding points give no direction to divide out or look along.
        if (length < 1e-4f) continue;
        // Each segment is one box, so it has a single width and colour, taken at its middle: the
        // second of four uses 1.5 / 4 = 0.375.
        const float f = segments > 1 ? (i + 0.5f) / segments : 0.5f;
        const float width = line.startWidth + (line.endWidth - line.startWidth) * f;
        Color color = Color::Lerp(line.startColor, line.endColor, f);
        if (material)
            color = {color.r * material->color.r, color.g * material->color.g, color.b * material->color.b,
                     color.a * material->color.a};
        const Vector3 dir = along / length;
        // LookRotation needs an up vector that is not parallel to the direction, so a nearly
        // vertical segment uses forward instead.
        const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
        const Vector3 scale{width, width, length};
        const Mat4 model = Mat4::Pose((a + b) * 0.5f, Quaternion::LookRotation(dir, up), scale);
        (color.a < 1 ? out.clearBoxes : out.boxes).push_back({model, color, scale, -1, true});
    }
}

// Points on a sphere that grows over each particle's life; the same index is always the same
// direction, so the cloud does not flicker from frame to frame.
void AddParticles(SceneShapes& out, const engine::ParticleSystem& system) {
    constexpr int kPoints = 48;
    const Vector3 origin = system.gameObject().transform().position();
    // The lower bound keeps the divisions by `life` away from zero.
    const float life = std::max(system.startLifetime, 0.1f);
    for (int i = 0; i < kPoints; ++i) {
        // The multiplication scatters neighbouring indices; the low and high 16 bits then serve as
        // two separate fractions between 0 and 1.
        std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u;
        const float u = (h & 0xffff) / 65535.0f;
        const float v = ((h >> 16) & 0xffff) / 65535.0f;
        const float theta = u * 6.2831853f;
        const float z = v * 2 - 1;
        const float ring = std::sqrt(1 - z * z);
        // Start times are staggered evenly over one lifetime: with a life of 2 at time 0, point 24
        // of 48 already has age 0.5.
        const float age = std::fmod(system.time() + i * life / kPoints, life) / life;
        const float radius = 0.3f + 3.0f * age;
        // The absolute height plus the age keeps the points at or above the origin and lifts them
        // as they grow older, while green drops towards 40% and alpha towards 0.
        out.particles.push_back(
            {origin + Vector3{ring * std::cos(theta), std::abs(z) + age, ring * std::sin(theta)} * radius,
             {kParticle.r, kParticle.g * (1 - age * 0.6f), kParticle.b, 1 - age}});
    }
}

// The search starts at the object itself, so one that carries the canvas counts as under it.
bool UnderCanvas(const engine::GameObject& object) {
    for (const engine::GameObject* o = &object; o; o = o->parent())
        if (o->GetComponent<engine::Canvas>()) return true;
    return false;
}

void CollectObject(SceneShapes& out, engine::GameObject& object, double realTime, float& bestDepth) {
    const engine::Transform& t = object.transform();
    if (const auto* camera = object.GetComponent<engine::Camera>(); camera && camera->enabled()) {
        // The first camera is taken whatever its depth, even a negative one; after that a tie goes
        // to the one visited later.
        if (!out.camera || camera->depth >= bestDepth) {
            bestDepth = camera->depth;
            out.camera = ViewCamera{t.position(), t.rotation(), camera->fieldOfView, camera->nearClipPlane,
                                    camera->farClipPlane};
        }
    }
    if (const auto* line = object.GetComponent<engine::LineRenderer>(); line && line->enabled())
        AddLine(out, *line);
    if (const auto* particles = object.GetComponent<engine::ParticleSystem>();
        particles && particles->enabled() && particles->IsAlive())
        AddParticles(out, *particles);

    const engine::Material* material = MaterialOf(object);
    const auto* box = object.GetComponent<engine::BoxCollider>();
    const auto* car = object.GetComponent<packages::vehicle::VehicleController>();
    // An object gives at most one collider shape: an enabled box wins over a capsule, and a
    // capsule over a sphere. A disabled collider lets the next kind have its turn.
    if (box && box->enabled()) {
        if (box->isTrigger() && !material) {
            // A bare trigger is a volume one drives into: seen through.
            Add(out.clearBoxes, PoseIn(t, box->center(), box->size()),
                material ? material->color : kTriggerDefault, Vector3::Scale(box->size(), t.lossyScale()));
        } else {
            // Without a material, the colour tells bodies that can move from fixed scenery by the
            // attached rigidbody.
            const Color color = material ? Shown(*material, realTime)
                                         : (box->attachedRigidbody() ? kBodyDefault : kSolidDefault);
            const Vector3 scale = Vector3::Scale(box->size(), t.lossyScale());
            Add(color.a < 1 ? out.clearBoxes : out.boxes, PoseIn(t, box->center(), box->size()), color, scale,
                StripeOffset(material));
            if (car && car->enabled()) {
                AddWheels(out, t, *car);
                // Either brake lights the lamps, but only above 0.05, so a trace of input leaves
                // them dark.
                AddBrakeLights(out, t, box->center(), box->size(),
                               car->brakeInput() > 0.05f || car->handbrakeInput() > 0.05f);
            } else if (object.GetComponent<packages::traffic::TrafficCar>()) {
                AddTrafficWheels(out, t, box->center(), box->size());
                AddBrakeLights(out, t, box->center(), box->size(), false);
            }
        }
        return;
    }
    if (const auto* capsule = object.GetComponent<engine::CapsuleCollider>(); capsule && capsule->enabled()) {
        const Vector3 size{2 * capsule->radius(), capsule->height(), 2 * capsule->radius()};
        const Vector3 scale = Vector3::Scale(size, t.lossyScale());
        Add(out.cylinders, PoseIn(t, capsule->center(), size), material ? material->color : kBodyDefault,
            scale);
        return;
    }
    if (const auto* sphere = object.GetComponent<engine::SphereCollider>(); sphere && sphere->enabled()) {
        const Vector3 size = Vector3::one() * (2 * sphere->radius());
        // A sphere goes into the cylinder list, with its diameter as both width and height.
        Add(out.cylinders, PoseIn(t, sphere->center(), size), material ? material->color : kSolidDefault,
            Vector3::Scale(size, t.lossyScale()));
        return;
    }
    // A renderer without a collider is a unit cube of its object's scale (street surfaces, lamps).
    if (material && !UnderCanvas(object)) {
        // The flashing colour is worked out first, as its alpha picks the list.
        const Color color = Shown(*material, realTime);
        const Vector3 scale = t.lossyScale();
        Add(color.a < 1 ? out.clearBoxes : out.boxes, Mat4::Pose(t.position(), t.rotation(), scale), color,
            scale, StripeOffset(material));
    }
}

}  // namespace

// The camera has to be reset too, since its absence is what lets the next frame's first camera in
// and triggers the fallback view. Clearing the vectors keeps their capacity for reuse.
void SceneShapes::Clear() {
    boxes.clear();
    cylinders.clear();
    clearBoxes.clear();
    particles.clear();
    camera.reset();
}

void CollectSceneShapes(SceneShapes& out, double realTime) {
    out.Clear();
    float bestDepth = 0;
    engine::ForEachGameObject([&](engine::GameObject& object) {
        CollectObject(out, object, realTime, bestDepth);
        return true;
    });
    // A scene without a camera (the menu's showroom) is seen from in front of its origin.
    if (!out.camera) {
        // The view direction is target minus eye, aimed 0.4 above the origin.
        const Vector3 eye{-4.2f, 2.2f, -5.6f};
        out.camera = ViewCamera{eye, Quaternion::LookRotation(Vector3{0, 0.4f, 0} - eye), 50, 0.3f, 200};
    }
}

}  // namespace citydrive_window
