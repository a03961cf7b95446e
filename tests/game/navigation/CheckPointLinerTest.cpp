#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "game/navigation/CheckPointLiner.h"
#include "tests/game/navigation/GuidanceScene.h"

using engine::GameObject;
using engine::Vector3;
using game::CheckPointLiner;
using navigation_test::GuidanceScene;

namespace {

// Moves its object along +x during Update, before the beam is drawn.
class Mover : public engine::Behaviour {
public:
    void Update() override {
        engine::Vector3 p = transform().localPosition();
        p.x += step;
        transform().SetLocalPosition(p);
    }
    float step = 0;
};

// A checkpoint marker at the origin with its beam, foot and top points, particles, fade value
// and icon, as the scene sets them up.
class Beam : public ::testing::Test {
protected:
    void SetUp() override {
        // Built inactive, so that the beam wakes with its references set.
        marker = &GameObject::Create("Checkpoint marker");
        marker->SetActive(false);
        GameObject& foot = GameObject::Create("Foot", marker);
        foot.transform().SetLocalPosition({0, 0.2f, 0});
        top = &GameObject::Create("Top", marker).transform();
        line = &marker->AddComponent<engine::LineRenderer>();
        particle = &marker->AddComponent<engine::ParticleSystem>();
        group = &marker->AddComponent<engine::CanvasGroup>();
        icon = &GameObject::Create("Icon", marker).AddComponent<engine::SpriteRenderer>();
        icon->color = {0.2f, 0.4f, 0.6f, 1};
        liner = &marker->AddComponent<CheckPointLiner>();
        liner->line = line;
        liner->pos1 = &foot.transform();
        liner->pos2 = top;
        liner->min = 2;
        liner->max = 30;
        liner->particle = particle;
        liner->canvasAlpha = group;
        liner->image = icon;
        marker->SetActive(true);
    }

    GuidanceScene scene;
    GameObject* marker = nullptr;
    engine::Transform* top = nullptr;
    engine::LineRenderer* line = nullptr;
    engine::ParticleSystem* particle = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::SpriteRenderer* icon = nullptr;
    CheckPointLiner* liner = nullptr;
};

// Everything is the scene's to set: a marker placed without settings holds zeros and nothing.
TEST(BeamDefaults, AFreshMarkerHoldsOnlyZerosAndAbsentReferences) {
    GuidanceScene scene;
    const CheckPointLiner& fresh = GameObject::Create("Bare marker").AddComponent<CheckPointLiner>();
    EXPECT_FALSE(fresh.line || fresh.pos1 || fresh.pos2 || fresh.target || fresh.particle ||
                 fresh.canvasAlpha || fresh.image);
    EXPECT_EQ(fresh.min, 0);
    EXPECT_EQ(fresh.max, 0);
    EXPECT_EQ(fresh.height, 0);
    EXPECT_EQ(fresh.imageColor, engine::Color(0, 0, 0, 0));
}

TEST_F(Beam, WakingMakesTwoPointsAndKeepsTheIconColour) {
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(liner->imageColor, engine::Color(0.2f, 0.4f, 0.6f, 1));
}

TEST_F(Beam, WithoutACarItStaysAtItsStartingHeightAndDrawsNothing) {
    scene.world.Frames(10);
    EXPECT_EQ(liner->height, 30);
    EXPECT_FALSE(liner->target);
    EXPECT_EQ(line->GetPosition(0), Vector3::zero());
    EXPECT_EQ(line->GetPosition(1), Vector3::zero());
}

struct HeightStep {
    float carDistance;  // metres from the marker
    float height;       // metres, expected after the frame
};

// With min 2 and max 30 the height is a tenth of the distance while that lies strictly
// between the bounds, and otherwise stays where it last was.
TEST_F(Beam, TheHeightFollowsTheCarWithinItsBoundsAndKeepsItsLastValueOutside) {
    GameObject& car = scene.GiveCar({0, 0, 150});
    const std::vector<HeightStep> steps = {{150, 15}, {400, 15},    {10, 15},    {20, 15},  {50, 5},
                                           {300, 5},  {299, 29.9f}, {19, 29.9f}, {21, 2.1f}};
    for (const HeightStep& s : steps) {
        car.transform().SetPosition({0, 0, s.carDistance});
        scene.world.Frame();
        EXPECT_NEAR(liner->height, s.height, 1e-4f) << "car " << s.carDistance << " m away";
        EXPECT_EQ(top->localPosition(), Vector3(0, liner->height, 0));
    }
    EXPECT_EQ(&liner->target->gameObject(), &car);
}

struct LowerBoundCase {
    float min;          // metres
    float carDistance;  // metres: exactly ten times min
};

class BeamAtItsLowerBound : public Beam, public ::testing::WithParamInterface<LowerBoundCase> {};

// A tenth of the distance that equals the bound is not above it, so the height stays at max.
TEST_P(BeamAtItsLowerBound, ACarAtExactlyTenTimesMinLeavesTheHeight) {
    liner->min = GetParam().min;
    scene.GiveCar({0, 0, GetParam().carDistance});
    scene.world.Frame();
    EXPECT_EQ(liner->height, 30) << "min " << GetParam().min;
}

INSTANTIATE_TEST_SUITE_P(Cases, BeamAtItsLowerBound,
                         ::testing::Values(LowerBoundCase{1.3f, 13}, LowerBoundCase{2.1f, 21},
                                           LowerBoundCase{0.9f, 9}, LowerBoundCase{4.2f, 42}));

TEST_F(Beam, TheTopRisesAlongItsParentsUpAxisAndTheLineRunsFootToTop) {
    marker->transform().SetPosition({5, 1, 5});
    marker->transform().SetRotation(engine::Quaternion::Euler(0, 0, 90));  // its up axis along world -x
    scene.GiveCar({5, 1, 155});
    scene.world.Frame();
    const Vector3 topAt = line->GetPosition(1);
    EXPECT_NEAR(topAt.x, 5 - 15, 1e-3f);
    EXPECT_NEAR(topAt.y, 1, 1e-3f);
    const Vector3 footAt = line->GetPosition(0);
    EXPECT_NEAR(footAt.x, 5 - 0.2f, 1e-3f);
}

TEST_F(Beam, ItIsDrawnAfterEverythingHasMovedInTheFrame) {
    GameObject& car = scene.GiveCar({0, 0, 100});
    car.AddComponent<Mover>().step = 50;  // along x, in Update
    scene.world.Frame();
    // The car stood at (50, 0, 100) by the time the beam was drawn.
    EXPECT_NEAR(liner->height, Vector3(50, 0, 100).magnitude() / 10, 1e-3f);
}

TEST_F(Beam, ASetTargetIsUsedInsteadOfTheCar) {
    scene.GiveCar({0, 0, 100});
    GameObject& other = GameObject::Create("Waypoint");
    other.transform().SetPosition({0, 0, 40});
    liner->target = &other.transform();
    scene.world.Frame();
    EXPECT_NEAR(liner->height, 4, 1e-4f);
}

TEST_F(Beam, ALostTargetIsReplacedByTheCurrentCar) {
    GameObject& first = scene.GiveCar({0, 0, 100});
    scene.world.Frame();
    engine::Destroy(first);
    scene.world.Frame();
    scene.GiveCar({0, 0, 70});
    scene.world.Frame();
    EXPECT_NEAR(liner->height, 7, 1e-4f);
}

struct AlphaCase {
    float alpha;
    float width;  // metres
};

class BeamAlpha : public Beam, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(BeamAlpha, TheFadeValueSetsTheWidthAndTheIconAlpha) {
    scene.GiveCar({0, 0, 100});
    group->alpha = GetParam().alpha;
    scene.world.Frame();
    EXPECT_NEAR(line->startWidth, GetParam().width, 1e-6f);
    EXPECT_NEAR(line->endWidth, GetParam().width, 1e-6f);
    EXPECT_NEAR(icon->color.a, GetParam().alpha, 1e-6f);
    EXPECT_EQ(icon->color.r, 0.2f);
    EXPECT_EQ(icon->color.g, 0.4f);
    EXPECT_EQ(icon->color.b, 0.6f);
    EXPECT_EQ(liner->imageColor.a, icon->color.a);
}

INSTANTIATE_TEST_SUITE_P(Cases, BeamAlpha,
                         ::testing::Values(AlphaCase{0.6f, 0.3f}, AlphaCase{1, 0.5f}, AlphaCase{0, 0}));

TEST_F(Beam, EndAnimationShowsTheMarkerAtOnceAndPlaysTheParticles) {
    group->alpha = 0.2f;
    particle->Stop();
    liner->EndAnimation();
    EXPECT_EQ(group->alpha, 1);
    EXPECT_TRUE(particle->isPlaying());
}

TEST_F(Beam, StartAnimationFadesOutOverOneSecondOfGameTimeAndEndsAtZero) {
    scene.GiveCar({0, 0, 100});
    scene.world.Frame();
    particle->Play();
    liner->StartAnimation();
    EXPECT_FALSE(particle->isPlaying());
    EXPECT_LT(group->alpha, 1);  // the first step is taken at once
    scene.world.RunFor(0.5);
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    EXPECT_NEAR(line->startWidth, group->alpha * 0.5f, 1e-6f);
    EXPECT_NEAR(icon->color.a, group->alpha, 1e-6f);
    scene.world.RunFor(0.6);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(line->startWidth, 0);
    EXPECT_EQ(icon->color.a, 0);
}

// Showing the marker half way through its fade-out does not cancel the fade-out: it writes its
// own value again on the next frame and still ends at 0.
TEST_F(Beam, AFadeStartedWhileAnotherRunsGoesAlongsideIt) {
    liner->StartAnimation();
    scene.world.RunFor(0.5);
    liner->EndAnimation();
    EXPECT_EQ(group->alpha, 1);
    scene.world.Frame();
    EXPECT_NEAR(group->alpha, 0.5f, 0.03f);
    scene.world.RunFor(0.6);
    EXPECT_EQ(group->alpha, 0);
}

TEST_F(Beam, AFadeStandsStillWhileThePausedGameDoes) {
    liner->StartAnimation();
    const float started = group->alpha;
    engine::Time::SetTimeScale(0);
    scene.world.RunFor(3);
    EXPECT_EQ(group->alpha, started);
    engine::Time::SetTimeScale(1);
    scene.world.RunFor(1.1);
    EXPECT_EQ(group->alpha, 0);
}

TEST_F(Beam, AFadeRunsToItsTargetFromWhereverItStarts) {
    group->alpha = 0.2f;
    liner->StartCoroutine(liner->FadeCanvas(0.8f, 0.5f));
    scene.world.RunFor(0.25);
    EXPECT_NEAR(group->alpha, 0.5f, 0.03f);
    scene.world.RunFor(0.3);
    EXPECT_EQ(group->alpha, 0.8f);
}

TEST_F(Beam, ToggleUIChangesNothing) {
    group->alpha = 0.4f;
    marker->SetActive(true);
    liner->ToggleUI(false);
    liner->ToggleUI(true);
    EXPECT_EQ(group->alpha, 0.4f);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_TRUE(icon->gameObject().activeSelf());
}

}  // namespace
