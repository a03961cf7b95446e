#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "game/frontend/SoundManager.h"
#include "tests/support/AdTestWorld.h"
#include "tests/support/TestWorld.h"
#include "window/SoundOutput.h"

namespace {

using citydrive_window::SoundOutput;
using engine::AudioClip;
using engine::AudioSource;

constexpr int kChunk = 4410;  // a tenth of a second

bool Silent(const std::vector<float>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0; });
}

class SoundOutputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    void SetUp() override {
        engine::ContentLoader(CITYDRIVE_SOURCE_DIR "/content").LoadAssets("assets/clips.json");
        world.LoadScene(0, [&](engine::Scene&) {
            auto& s = engine::GameObject::Create("Speaker").AddComponent<AudioSource>();
            s.playOnAwake = false;
            source = &s;
        });
    }

    AudioClip& Clip(const char* name) { return engine::Assets().Get<AudioClip>(name); }

    testing_support::TestWorld world;
    SoundOutput sound{CITYDRIVE_CLIP_FOLDER};
    AudioSource* source = nullptr;
};

TEST_F(SoundOutputTest, EachShippedClipLoadsWithItsDescribedLength) {
    for (const char* name : {"ButtonClick", "Cancel", "Lose", "RewardCollect", "Music"}) {
        const AudioClip& clip = Clip(name);
        const std::vector<float>& samples = sound.Samples(clip);
        const double seconds = static_cast<double>(samples.size()) / sound.rate();
        EXPECT_NEAR(seconds, clip.length, 0.01) << name;
        // Near silence at both ends: a looping clip then joins itself without a click.
        ASSERT_FALSE(samples.empty()) << name;
        EXPECT_LT(std::abs(samples.front()), 0.01f) << name;
        EXPECT_LT(std::abs(samples.back()), 0.01f) << name;
    }
}

TEST_F(SoundOutputTest, APlayingSourceMixesItsClip) {
    EXPECT_TRUE(Silent(sound.MixChunk(world.engine(), kChunk))) << "nothing plays yet";

    source->PlayOneShot(&Clip("ButtonClick"));
    world.Frame();
    EXPECT_FALSE(Silent(sound.MixChunk(world.engine(), kChunk)));
}

TEST_F(SoundOutputTest, AClipWithoutAFileIsSilentAndNamedOnce) {
    AudioClip& missing = Clip("NoSuchClip");
    missing.file = "NoSuchClip.wav";
    engine::LogCapture log;
    source->clip = &missing;
    source->loop = true;
    source->Play();
    for (int i = 0; i < 3; ++i) {
        world.Frame();
        EXPECT_TRUE(Silent(sound.MixChunk(world.engine(), kChunk)));
    }
    EXPECT_EQ(log.Count("Sound clip NoSuchClip has no playable file: it stays silent"), 1u);
}

// Two chunks in a row play on from each other: the second starts where the first ended, however
// little of the first the device has taken by then (it takes whole blocks, not frames). Each
// sound keeps its own place: the music and two one-shots on another source.
TEST_F(SoundOutputTest, ChunksInARowAreContinuous) {
    source->clip = &Clip("Music");
    source->loop = true;
    source->Play();
    world.RunFor(1);
    auto& effects = engine::GameObject::Create("Effects").AddComponent<AudioSource>();
    effects.PlayOneShot(&Clip("RewardCollect"));
    effects.PlayOneShot(&Clip("Lose"), 0.5f);
    world.Frame();
    ASSERT_EQ(effects.playingOneShots().size(), 2u);
    SoundOutput alone{CITYDRIVE_CLIP_FOLDER};
    const std::vector<float> whole = alone.MixChunk(world.engine(), 2 * kChunk);
    const std::vector<float> first = sound.MixChunk(world.engine(), kChunk);
    ASSERT_FALSE(Silent(first));
    world.Frame();
    const std::vector<float> second = sound.MixChunk(world.engine(), kChunk);
    std::vector<float> joined = first;
    joined.insert(joined.end(), second.begin(), second.end());
    EXPECT_EQ(joined, whole);
}

// A click pressed while another still sounds: both are heard, each from its own start.
TEST_F(SoundOutputTest, OverlappingClicksBothSound) {
    source->PlayOneShot(&Clip("ButtonClick"));
    const std::vector<float> one = SoundOutput(CITYDRIVE_CLIP_FOLDER).MixChunk(world.engine(), kChunk);
    ASSERT_FALSE(Silent(one));
    constexpr int kFrames = 3;
    world.Frames(kFrames);
    source->PlayOneShot(&Clip("ButtonClick"));
    const std::vector<float> two = sound.MixChunk(world.engine(), kChunk);
    const int later =
        static_cast<int>(std::lround(kFrames * testing_support::TestWorld::kFrame * sound.rate()));
    float worst = 0;
    for (int i = 0; i + later < kChunk; ++i)
        worst = std::max(worst, std::abs(two[i] - (one[i] + one[i + later])));
    EXPECT_LT(worst, 1e-3f) << "the second click over the rest of the first";
}

// The splash's sound manager starts its music by itself, and it plays on through the menu and
// the city: one instance, looping, never started over by a scene load.
class ShippedMusic : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    void SetUp() override {
        citydrive_app::RegisterGameComponents();
        engine::ContentLoader(CITYDRIVE_SOURCE_DIR "/content").LoadManifest("manifest.json");
    }

    // How many sources play the music clip now.
    static int MusicPlayers() {
        int n = 0;
        engine::ForEachGameObject([&](engine::GameObject& o) {
            for (const AudioSource* s : o.GetComponents<AudioSource>())
                n += s->isPlaying() && s->clip && s->clip->name == "Music" ? 1 : 0;
            return true;
        });
        return n;
    }

    testing_support::AdTestWorld world;
    SoundOutput sound{CITYDRIVE_CLIP_FOLDER};
};

TEST_F(ShippedMusic, StartsOnTheSplashAndPlaysOnThroughEveryScene) {
    world.engine().scenes().LoadScene(testing_support::AdTestWorld::kSplashScene);
    world.Frame();
    const engine::Ref<game::SoundManager> manager = game::SoundManager::instance;
    ASSERT_TRUE(manager);
    const engine::Ref<AudioSource> music = manager->musicSource;
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(MusicPlayers(), 1);
    EXPECT_FALSE(Silent(sound.MixChunk(world.engine(), kChunk)));
    const double startedAt = world.time().realtime - music->time();
    const double length = music->clip->length;

    for (int scene : {1, 2, 1}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        world.engine().scenes().LoadScene(scene);
        world.RunFor(length + 1);
        EXPECT_EQ(game::SoundManager::instance.get(), manager.get());
        ASSERT_TRUE(music);
        EXPECT_TRUE(music->isPlaying());
        EXPECT_EQ(MusicPlayers(), 1);
        // Where the clip would be had it looped on undisturbed since the splash.
        const double drift = std::fmod(std::abs(music->time() - (world.time().realtime - startedAt)), length);
        EXPECT_LT(std::min(drift, length - drift), 0.05) << "the music started over";
        EXPECT_FALSE(Silent(sound.MixChunk(world.engine(), kChunk)));
    }
}

}  // namespace
