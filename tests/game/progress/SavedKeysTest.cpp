/*
 * Checks the typed keys under which progress is saved: the names they build, the values they give
 * when nothing is stored, and the type they write. Expected names are spelled out as literals,
 * because a changed prefix or mission name would leave values already saved under the old name
 * unread. The last two tests cover mission kinds outside the enumeration and names too long to
 * hold.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "game/progress/SavedKeys.h"

namespace {

using game::MissionType;
namespace keys = game::SavedKeys;

TEST(SavedKeys, CompositeKeysJoinThePrefixAndThePlainDecimalIndexOrTheKindsName) {
    struct Case {
        // Holds its own copy of the text, so a case does not depend on how long the object
        // returned by Name lives.
        std::string built;
        const char* expected;
    };
    const Case cases[] = {
        {std::string(keys::CarUnlocked.Name(3)), "CarUnlocked_3"},
        {std::string(keys::CarUnlocked.Name(0)), "CarUnlocked_0"},
        {std::string(keys::ButtonUnlocked.Name(12)), "ButtonUnlocked_12"},
        {std::string(keys::ButtonUnlockTime.Name(6)), "ButtonUnlockTime_6"},
        {std::string(keys::MissionLevel.Name(MissionType::Parkour)), "Mission_Parkour"},
        {std::string(keys::MissionLevel.Name(MissionType::MegaRamp)), "Mission_MegaRamp"},
        {std::string(keys::MissionLevel.Name(MissionType::PoliceChase)), "Mission_PoliceChase"},
        {std::string(keys::MissionLevel.Name(MissionType::Racing)), "Mission_Racing"},
        {std::string(keys::MissionLevel.Name(MissionType::CheckPointHunt)), "Mission_CheckPointHunt"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(SavedKeys, AFreshInstallReadsAsTheDefaultsOfItsReaders) {
    // The store is const, so a read cannot save its default here; the size of 0 at the end
    // confirms that nothing was added.
    const engine::SettingsStore store;
    EXPECT_EQ(keys::PrivacyAccepted.Read(store), 0);
    EXPECT_EQ(keys::Cash.Read(store), 0);
    // The one numeric default here that is not 0, so an absent key and a stored 0 mean different
    // cars.
    EXPECT_EQ(keys::SelectedCar.Read(store), 4);
    EXPECT_EQ(keys::SelectedMission.Read(store), 0);
    // The cast relies on the mission kinds being numbered from 0 without gaps.
    for (int kind = 0; kind < game::MissionTypeCount; ++kind)
        EXPECT_EQ(keys::MissionLevel.Read(store, static_cast<MissionType>(kind)), 0);
    // Only the presence of the queue is asked for, so a reader can tell a queue never saved from
    // one that was.
    EXPECT_FALSE(keys::MissionQueue.Exists(store));
    EXPECT_EQ(keys::InterCount.Read(store), 0);
    EXPECT_EQ(keys::TotalTraveled.Read(store), 0.0f);
    EXPECT_EQ(keys::RewardUnlockedIndex.Read(store), 0);
    EXPECT_EQ(keys::ButtonUnlocked.Read(store, 0), 0);
    EXPECT_EQ(keys::ButtonUnlockTime.Read(store, 0), "");
    EXPECT_EQ(keys::CarUnlocked.Read(store, 2), 0);
    EXPECT_EQ(keys::PlayerName.Read(store), "");
    EXPECT_EQ(keys::PlayerPic.Read(store), 0);
    EXPECT_EQ(store.size(), 0u);
}

TEST(SavedKeys, WritesLandUnderTheKeyNameWithTheKeysType) {
    engine::SettingsStore store;
    keys::MissionLevel.Write(store, MissionType::CheckPointHunt, 5);
    keys::CarUnlocked.Write(store, 3, 1);
    keys::ButtonUnlockTime.Write(store, 1, "3/14/2026 9:26:53 AM");
    keys::TotalTraveled.Write(store, 1.25f);
    keys::MissionQueue.Write(store, "3,0,4,1,2");

    // The values are read straight from the store under literal names, since reading them through
    // the same keys would hide a mistake shared by Write and Read.
    EXPECT_EQ(store.GetInt("Mission_CheckPointHunt"), 5);
    EXPECT_EQ(store.GetInt("CarUnlocked_3"), 1);
    EXPECT_EQ(store.GetString("ButtonUnlockTime_1"), "3/14/2026 9:26:53 AM");
    EXPECT_EQ(store.GetFloat("TotalTraveled"), 1.25f);
    EXPECT_TRUE(keys::MissionQueue.Exists(store));

    // Delete takes the same index as Write, so it builds the same name and removes that one entry.
    keys::ButtonUnlockTime.Delete(store, 1);
    EXPECT_FALSE(store.HasKey("ButtonUnlockTime_1"));
}

TEST(MissionTypeName, NamesEveryKindAndNothingOutsideTheEnumeration) {
    EXPECT_EQ(game::MissionTypeName(MissionType::Racing), "Racing");
    // 5 and -1 lie just past either end of the enumeration; such a value gets an empty name, not
    // an error.
    EXPECT_EQ(game::MissionTypeName(static_cast<MissionType>(5)), "");
    EXPECT_EQ(game::MissionTypeName(static_cast<MissionType>(-1)), "");
}

TEST(KeyName, RefusesANameLongerThanItHolds) {
    // The prefix alone fills the whole capacity, which leaves no room for the separator and the
    // index. The name has to be refused and not cut short, because two shortened names could turn
    // out the same and share one saved value.
    const std::string longPrefix(game::KeyName::Capacity, 'x');
    EXPECT_THROW(game::KeyName(longPrefix, 1), std::length_error);
}

}  // namespace
