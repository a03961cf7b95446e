#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/ContentLoader.h"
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
    for (const char* name : {"ButtonClick", "Cancel", "Lose", "RewardCollect"}) {
        const AudioClip& clip = Clip(name);
        const double seconds = static_cast<double>(sound.Samples(clip).size()) / sound.rate();
        EXPECT_NEAR(seconds, clip.length, 0.01) << name;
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

}  // namespace
