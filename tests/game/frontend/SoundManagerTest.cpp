/*
 * Checks a sound manager that is reached through a static instance, outlives scene loads and plays
 * music on one source and effects on another. The fixture's scene builds a manager with both
 * sources on its own object, so loading that scene a second time produces the duplicate that has
 * to give way. Tests act through the manager and then inspect the sources: the clip and time of
 * the music source, and the list of one-shots on the effects source.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/Instantiate.h"
#include "game/frontend/SoundManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using game::SoundManager;

// A scene with one sound manager whose two sources sit on its own object.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        click = &engine::Assets().Get<AudioClip>("click");
        // Lengths are set by hand because the tests depend on them: the click has to outlast the
        // three frames between two presses, and the music has to outlast the few seconds a test
        // runs.
        click->length = 0.3f;
        music = &engine::Assets().Get<AudioClip>("theme");
        music->length = 120;
        other = &engine::Assets().Get<AudioClip>("race");
        other->length = 90;
        world.engine().scenes().Register(1, "Menu", [this](engine::Scene&) { BuildSoundManager(); });
        engine::Scenes().LoadScene(1);
        world.Frame();
    }

    // Runs on each load of scene 1. Both sources have playOnAwake off, so whatever plays was
    // started by a call on the manager.
    void BuildSoundManager() {
        GameObject& object = GameObject::Create("SoundManager");
        auto& musicSource = object.AddComponent<AudioSource>();
        musicSource.playOnAwake = false;
        musicSource.loop = true;
        auto& sfxSource = object.AddComponent<AudioSource>();
        sfxSource.playOnAwake = false;
        auto& manager = object.AddComponent<SoundManager>();
        manager.musicSource = &musicSource;
        manager.sfxSource = &sfxSource;
        manager.buttonClick = click;
        manager.rewardSound = &engine::Assets().Get<AudioClip>("reward");
        manager.cancelSound = &engine::Assets().Get<AudioClip>("cancel");
        manager.loseSound = &engine::Assets().Get<AudioClip>("lose");
    }

    // Valid once SetUp() has loaded the scene and run a frame; before that the instance may be
    // unset.
    SoundManager& Manager() { return *SoundManager::instance; }

    testing_support::TestWorld world;
    AudioClip* click = nullptr;
    AudioClip* music = nullptr;
    AudioClip* other = nullptr;
};

TEST_F(SoundManagerTest, ASceneLoadedAgainKeepsTheFirstInstanceAndItsMusic) {
    ASSERT_TRUE(SoundManager::instance);
    SoundManager* first = SoundManager::instance.get();
    // Music is started before the reload so that its position can tell a surviving source from a
    // restarted one.
    first->PlayMusic(music);
    world.RunFor(5);

    engine::Scenes().LoadScene(1);
    world.Frame();  // the load is switched in at the end of this frame
    world.Frame();  // the copy's removal takes effect at the end of the next

    EXPECT_EQ(SoundManager::instance.get(), first);
    int managers = 0;
    engine::ForEachGameObject([&](GameObject& o) {
        if (o.GetComponent<SoundManager>()) ++managers;
        return true;
    });
    EXPECT_EQ(managers, 1) << "the reloaded scene's copy removed itself";
    ASSERT_TRUE(first->musicSource);
    EXPECT_TRUE(first->musicSource->isPlaying());
    EXPECT_EQ(first->musicSource->clip.get(), music);
    // The clip ran 5 s before the load and two more frames during it, so its time is just above 5.
    // A restart would have put it back near 0.
    EXPECT_GT(first->musicSource->time(), 5.0f) << "the music went on, not restarted";
}

TEST_F(SoundManagerTest, PlayMusicStartsTheClipFromItsBeginningAndStopMusicStopsIt) {
    Manager().PlayMusic(music);
    world.RunFor(2);
    Manager().PlayMusic(other);
    AudioSource& source = *Manager().musicSource;
    EXPECT_EQ(source.clip.get(), other);
    EXPECT_TRUE(source.isPlaying());
    // Checked with no frame in between, so the time is exactly the start position. Two seconds of
    // the first clip had played, so this also shows that the position is not carried over to the
    // new clip.
    EXPECT_FLOAT_EQ(source.time(), 0);

    world.RunFor(1);
    Manager().PlayMusic(other);
    EXPECT_FLOAT_EQ(source.time(), 0) << "the same clip starts over";

    Manager().StopMusic();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SoundManagerTest, ButtonClicksInQuickSuccessionOverlapOnTheEffectsSource) {
    Manager().PlayMusic(music);
    Manager().PlayButton();
    world.Frames(3);
    Manager().PlayButton();

    const AudioSource& sfx = *Manager().sfxSource;
    // Two entries of the same clip mean that the second press was added beside the first and did
    // not replace it.
    ASSERT_EQ(sfx.playingOneShots().size(), 2u);
    EXPECT_EQ(sfx.playingOneShots()[0].clip.get(), click);
    EXPECT_EQ(sfx.playingOneShots()[1].clip.get(), click);
    EXPECT_TRUE(Manager().musicSource->isPlaying()) << "effects do not interrupt the music";
}

TEST_F(SoundManagerTest, EachEffectOperationPlaysItsOwnClipOnce) {
    struct Case {
        // A pointer to a member function, so that one loop can run the four effect calls against
        // the clip each should play.
        void (SoundManager::*play)();
        const char* clip;
    };
    const Case cases[] = {
        {&SoundManager::PlayButton, "click"},
        {&SoundManager::PlayRewardCollect, "reward"},
        {&SoundManager::PlayCancel, "cancel"},
        {&SoundManager::PlayLose, "lose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        world.RunFor(2);  // every earlier one-shot has ended
        (Manager().*c.play)();
        const auto playing = Manager().sfxSource->playingOneShots();
        ASSERT_EQ(playing.size(), 1u);
        EXPECT_EQ(playing[0].clip->name, c.clip);
    }
    Manager().PlaySFX(other);
    // The last effect from the loop may still be playing, so the newest one-shot is looked up at
    // the back of the list instead of expecting a single entry.
    EXPECT_EQ(Manager().sfxSource->playingOneShots().back().clip.get(), other);
}

TEST_F(SoundManagerTest, AMissingClipOrSourceSkipsTheSound) {
    // References to the sources are taken first, because once the manager's handles are reset the
    // sources can no longer be reached through it. The first part removes a clip and keeps the
    // source; the second removes the sources and keeps the clips, so each missing piece is tested
    // by itself.
    AudioSource& sfx = *Manager().sfxSource;
    Manager().buttonClick.Reset();
    Manager().PlayButton();
    EXPECT_EQ(sfx.oneShotsPlayed(), 0);

    AudioSource& musicSource = *Manager().musicSource;
    Manager().musicSource.Reset();
    Manager().sfxSource.Reset();
    Manager().PlayMusic(music);
    Manager().PlayLose();
    EXPECT_FALSE(musicSource.isPlaying());
    EXPECT_EQ(sfx.oneShotsPlayed(), 0);
}

}  // namespace
