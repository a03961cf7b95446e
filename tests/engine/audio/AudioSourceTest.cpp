/*
 * Checks how an audio source keeps time, by running a test world for set spans and reading the
 * source's state between them. The fixture gives two clips known lengths and puts one silent
 * source in a scene, so each test can work out when a sound must end. Positions are compared
 * within 0.02 s, since time moves in whole frames.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/scene/AssetLibrary.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        click = &engine::Assets().Get<AudioClip>("click");
        click->length = 0.5f;
        music = &engine::Assets().Get<AudioClip>("music");
        music->length = 2;
        world.LoadScene(0, [&](engine::Scene&) {
            auto& s = engine::GameObject::Create("Speaker").AddComponent<AudioSource>();
            // Turned off so that each test starts the music itself, at a moment it knows.
            s.playOnAwake = false;
            s.clip = music;
            source = &s;
        });
    }

    testing_support::TestWorld world;
    AudioClip* click = nullptr;
    AudioClip* music = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, OneShotsOverlapAndEachEndsAfterItsClip) {
    source->PlayOneShot(click);
    world.RunFor(0.1);
    source->PlayOneShot(click, 0.5f);
    EXPECT_EQ(source->playingOneShots().size(), 2u);
    EXPECT_FALSE(source->isPlaying()) << "one-shots do not start the source's own clip";

    // The first click runs from 0 to 0.5 s and the second from 0.1 to 0.6 s. At 0.55 s only the
    // second is left, which its volume scale of 0.5 proves; at 0.65 s both are gone.
    world.RunFor(0.45);  // the first has ended, the second has not
    ASSERT_EQ(source->playingOneShots().size(), 1u);
    EXPECT_FLOAT_EQ(source->playingOneShots()[0].volumeScale, 0.5f);
    world.RunFor(0.1);
    EXPECT_TRUE(source->playingOneShots().empty());
    EXPECT_EQ(source->oneShotsPlayed(), 2);

    // A null clip is ignored and not counted.
    source->PlayOneShot(nullptr);
    EXPECT_EQ(source->oneShotsPlayed(), 2);
}

TEST_F(AudioSourceTest, AClipPlaysOnRealTimeAndStopsAfterItsLength) {
    source->Play();
    // With game time frozen the clip must still move on: 1.5 s in it plays, and at 2.1 s it is
    // past its 2 s length.
    engine::Time::SetTimeScale(0);
    world.RunFor(1.5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1.5, 0.02);
    world.RunFor(0.6);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ALoopingClipPlaysOnFromTheStart) {
    source->loop = true;
    source->Play();
    world.RunFor(5);
    EXPECT_TRUE(source->isPlaying());
    // Five seconds are two full rounds of the 2 s clip and one second more.
    EXPECT_NEAR(source->time(), 1, 0.02);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndPlayStartsAgain) {
    source->Play();
    world.RunFor(1);
    source->Pause();
    // Longer than the second that was left, so a clip that ran on in secret would have ended by
    // now.
    world.RunFor(3);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1, 0.02);
    source->UnPause();
    world.RunFor(0.5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1.5, 0.02);
    // Unlike UnPause, Play goes back to the start even while the clip is running.
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST_F(AudioSourceTest, StopEndsTheClipAndEveryOneShot) {
    source->Play();
    source->PlayOneShot(click);
    // No frame runs before the checks, so Stop must take effect at once.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->playingOneShots().empty());
    EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabledAndDeactivationStops) {
    source->gameObject().SetActive(false);
    // Set while the object is inactive, so that the activation below is what starts the clip.
    source->playOnAwake = true;
    source->gameObject().SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeIsKeptWithinRange) {
    for (auto [set, read] : {std::pair{0.3f, 0.3f}, {1.7f, 1.0f}, {-2.0f, 0.0f}}) {
        source->SetVolume(set);
        EXPECT_FLOAT_EQ(source->volume(), read) << set;
    }
}

}  // namespace
