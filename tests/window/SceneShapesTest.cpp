/*
 * Checks how scene objects turn into the simple shapes the window draws, and how control names
 * turn into captions. Each scene test builds objects in a fresh world, collects the shapes and
 * compares their size, colour and place. The tests step a frame before collecting, except for the
 * line renderer, whose shape is read straight after it is set up.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/AssetLibrary.h"
#include "packages/vehicle/PlayerInput.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/support/TestWorld.h"
#include "window/CanvasPainter.h"
#include "window/SceneShapes.h"

namespace {

using citydrive_window::CollectSceneShapes;
using citydrive_window::SceneShapes;
using engine::GameObject;
using engine::Vector3;

// Colours the library's own material and returns a reference to it, so boxes given its address
// share that colour.
engine::Material& NamedMaterial(const char* name, engine::Color color) {
    auto& m = engine::Assets().Get<engine::Material>(name);
    m.color = color;
    return m;
}

// Makes an object with a collider, and a renderer only when a material is given. A null material
// therefore leaves a bare collider, which is how the checkpoint below differs from the crate.
GameObject& Box(const char* name, Vector3 at, Vector3 size, engine::Material* material,
                bool trigger = false) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetLocalPosition(at);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    if (material) o.AddComponent<engine::MeshRenderer>().sharedMaterial = material;
    return o;
}

// Three boxes cover the choices: a solid with a material, a trigger without one and a trigger with
// one. Only the bare trigger is expected among the see-through boxes, so the material decides and
// not the trigger flag.
TEST(SceneShapes, CollidersGiveShapesTheirSizeAndMaterialsTheirColour) {
    testing_support::TestWorld world;
    engine::Material& brick = NamedMaterial("Brick", {0.8f, 0.5f, 0.4f, 1});
    Box("Building", {10, 6, 0}, {40, 12, 40}, &brick);
    Box("Checkpoint", {0, 2, 30}, {14, 4, 14}, nullptr, true);
    Box("Crate", {0, 0.5f, 5}, {1, 1, 1}, &brick, true);
    world.Frame();
    SceneShapes shapes;
    CollectSceneShapes(shapes, 0);
    ASSERT_EQ(shapes.boxes.size(), 2u) << "the building and the crate, a trigger with a material";
    EXPECT_EQ(shapes.boxes[0].color, brick.color);
    EXPECT_EQ(shapes.boxes[0].scale, (Vector3{40, 12, 40}));
    // The shape's model maps a unit cube centred on the origin, so this is a corner: x is 10 + 40
    // / 2 = 30 and y is 6 + 12 / 2 = 12.
    const Vector3 top = shapes.boxes[0].model.TransformPoint({0.5f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(top.x, 30);
    EXPECT_FLOAT_EQ(top.y, 12);
    ASSERT_EQ(shapes.clearBoxes.size(), 1u) << "the bare trigger, seen through";
    EXPECT_LT(shapes.clearBoxes[0].color.a, 1);
    EXPECT_TRUE(shapes.camera.has_value()) << "a scene without a camera still has a view";
}

TEST(SceneShapes, TheEnabledCameraOfTheHighestDepthIsTheView) {
    testing_support::TestWorld world;
    // Each camera's depth is also its x position, so the view's position tells which camera was
    // chosen.
    for (auto [name, depth, enabled] :
         {std::tuple{"Low", 0.0f, true}, {"High", 2.0f, true}, {"Off", 5.0f, false}}) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetLocalPosition({depth, 1, 0});
        auto& camera = o.AddComponent<engine::Camera>();
        camera.depth = depth;
        camera.SetEnabled(enabled);
    }
    world.Frame();
    SceneShapes shapes;
    CollectSceneShapes(shapes, 0);
    ASSERT_TRUE(shapes.camera.has_value());
    // Off has the greatest depth, 5, but is disabled, so High wins over Low and x is 2.
    EXPECT_EQ(shapes.camera->position.x, 2);
}

TEST(SceneShapes, ACarHasFourWheelsAndBrakeLightsThatShowTheBrake) {
    testing_support::TestWorld world;
    engine::Material& red = NamedMaterial("CarRed", {0.8f, 0.1f, 0.1f, 1});
    GameObject& car = Box("Car", {0, 1, 0}, {1.8f, 1, 4.2f}, &red);
    car.AddComponent<engine::Rigidbody>();
    car.AddComponent<packages::vehicle::VehicleController>();
    struct Case {
        const char* name;
        float brake, handbrake;
        bool lit;
    };
    // The cases run in order on the same car. The last repeats the first after the lamps have been
    // lit, which shows that they go dark again.
    for (const Case c : {Case{"no brake", 0, 0, false}, Case{"the brake", 1, 0, true},
                         Case{"the handbrake", 0, 1, true}, Case{"the brake let go", 0, 0, false}}) {
        SCOPED_TRACE(c.name);
        packages::vehicle::VehicleInputs inputs;
        inputs.brake = c.brake;
        inputs.handbrake = c.handbrake;
        packages::vehicle::PlayerInput::Set(inputs);
        // The frame lets the car take up the new inputs before its shapes are collected.
        world.Frame();
        SceneShapes shapes;
        CollectSceneShapes(shapes, 0);
        EXPECT_EQ(shapes.cylinders.size(), 4u);
        // The loop below relies on this order: the body at index 0, the lamps at 1 and 2.
        ASSERT_EQ(shapes.boxes.size(), 3u) << "the body and two lamps";
        for (std::size_t lamp : {1u, 2u}) {
            // The bounds leave a gap from 0.5 to 0.9. The body's red of 0.8 falls inside it, so a
            // body taken for a lamp would fail in either state.
            if (c.lit)
                EXPECT_GT(shapes.boxes[lamp].color.r, 0.9f) << "lit by the brake";
            else
                EXPECT_LT(shapes.boxes[lamp].color.r, 0.5f) << "dark without the brake";
        }
    }
}

TEST(SceneShapes, ALineRendererIsABeamOfItsColourAndWidth) {
    testing_support::TestWorld world;
    auto& line = GameObject::Create("Beam").AddComponent<engine::LineRenderer>();
    line.positions = {{0, 0, 0}, {0, 10, 0}};
    line.SetWidth(2, 2);
    line.startColor = line.endColor = {0.2f, 0.9f, 1, 0.5f};
    SceneShapes shapes;
    CollectSceneShapes(shapes, 0);
    ASSERT_EQ(shapes.clearBoxes.size(), 1u);
    EXPECT_TRUE(shapes.clearBoxes[0].glows);
    // The beam's length lies along the box's z axis: width 2 both ways, and 10 from end to end.
    EXPECT_EQ(shapes.clearBoxes[0].scale, (Vector3{2, 2, 10}));
    // The box's centre lands halfway between the two points, at y = (0 + 10) / 2 = 5.
    const Vector3 middle = shapes.clearBoxes[0].model.TransformPoint({0, 0, 0});
    EXPECT_NEAR(middle.y, 5, 1e-4);
}

TEST(CanvasPainter, AControlWithoutALabelShowsItsNameInWords) {
    // The cases cover a dropped "Button" or "Toggle" ending, words split at capitals and an
    // underscore turned into a space. "Button" alone keeps its word, as dropping it would leave no
    // caption.
    const std::pair<const char*, const char*> cases[] = {
        {"PlayButton", "PLAY"}, {"FreeCoinsButton", "FREE COINS"}, {"Url_Open", "URL OPEN"},
        {"Button", "BUTTON"},   {"MusicToggle", "MUSIC"},
    };
    for (auto [name, caption] : cases)
        EXPECT_EQ(citydrive_window::CanvasPainter::CaptionOf(name), caption) << name;
}

}  // namespace
