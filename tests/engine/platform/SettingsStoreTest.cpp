/*
 * A store without a path is tested as typed values in memory; a store on a path loads in its
 * constructor and writes when Save is called. The disk tests often run a first store in its own
 * scope, so that a second one can know its values from the file alone. LogCapture is created
 * before the store whose messages are counted, because loading already logs. Two kinds of bad file
 * are kept apart: one with broken content is moved aside and the store can save again, while one
 * that cannot be read or moved stays in place and saving is refused.
 */
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// With no default given, a missing number reads as zero and a missing string as empty. Reading
// does not create the key.
TEST(SettingsStoreTest, AbsentKeysReadAsTheCallersDefault) {
    SettingsStore store;
    EXPECT_EQ(store.GetInt("SelectedCar"), 0);
    EXPECT_EQ(store.GetInt("SelectedCar", 4), 4);
    EXPECT_EQ(store.GetFloat("TotalTraveled"), 0.0f);
    EXPECT_EQ(store.GetFloat("TotalTraveled", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("PlayerName"), "");
    EXPECT_EQ(store.GetString("PlayerName", "Guest"), "Guest");
    EXPECT_FALSE(store.HasKey("SelectedCar"));
}

TEST(SettingsStoreTest, WritesAreVisibleAtOnceAndReadsOfAnotherTypeGiveTheDefault) {
    SettingsStore store;
    store.SetInt("Cash", 250);
    store.SetFloat("TotalTraveled", 3.5f);
    store.SetString("MissionQueue", "3,0,4,1,2");

    EXPECT_EQ(store.GetInt("Cash"), 250);
    EXPECT_EQ(store.GetFloat("TotalTraveled"), 3.5f);
    EXPECT_EQ(store.GetString("MissionQueue"), "3,0,4,1,2");

    // Reads do not convert: the integer 250 is not handed out as 250.0f or "250". The caller gets
    // its default, as if the key were absent.
    EXPECT_EQ(store.GetFloat("Cash", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("Cash", "none"), "none");
    EXPECT_EQ(store.GetInt("TotalTraveled", 7), 7);
    EXPECT_EQ(store.GetInt("MissionQueue", 7), 7);
    EXPECT_FALSE(store.FindString("Cash").has_value());

    // A later write of another type replaces the value.
    store.SetString("Cash", "lots");
    // A key holds one value of one type, so the string has displaced the integer 250 and an
    // integer read falls back to -1.
    EXPECT_EQ(store.GetInt("Cash", -1), -1);
    EXPECT_EQ(store.GetString("Cash"), "lots");
}

TEST(SettingsStoreTest, KeysAreCaseSensitive) {
    SettingsStore store;
    store.SetInt("Cash", 1);
    EXPECT_FALSE(store.HasKey("cash"));
    EXPECT_EQ(store.GetInt("cash", 9), 9);
}

TEST(SettingsStoreTest, DeleteRemovesOneKeyAndDeleteAllEveryKey) {
    SettingsStore store;
    store.SetInt("ButtonUnlocked_0", 1);
    store.SetString("ButtonUnlockTime_0", "12/23/2026 13:05:09");
    store.SetInt("Cash", 10);

    store.DeleteKey("ButtonUnlockTime_0");
    // Deleting a key that was never stored is allowed and changes nothing.
    store.DeleteKey("NeverStored");
    EXPECT_FALSE(store.HasKey("ButtonUnlockTime_0"));
    EXPECT_EQ(store.GetString("ButtonUnlockTime_0"), "");
    EXPECT_TRUE(store.HasKey("ButtonUnlocked_0"));

    store.DeleteAll();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.GetInt("Cash"), 0);
}

TEST(SettingsStoreTest, SavedValuesAreReadByANewStoreOnTheSameFile) {
    testing_support::TempDir dir;
    const fs::path file = dir / "settings.json";
    {
        SettingsStore store(file);
        // Both ends of the 32-bit range must survive the trip through the file's text.
        store.SetInt("Cash", INT32_MAX);
        store.SetInt("Debt", INT32_MIN);
        store.SetFloat("TotalTraveled", 0.1f);
        // The smallest positive float is lost if the number is written with too few digits or
        // rounded to zero on reading.
        store.SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
        // JSON has no number for infinity or NaN, so these two values need a form of their own in
        // the file to come back.
        store.SetFloat("Far", std::numeric_limits<float>::infinity());
        store.SetFloat("Odd", std::numeric_limits<float>::quiet_NaN());
        // Quotes, a newline and a backslash need escaping in JSON, and the other characters take
        // two and four bytes in UTF-8.
        store.SetString("PlayerName", "Zoë \"the\" driver\n\\ 🚗");
        store.SetString("Empty", "");
        ASSERT_TRUE(store.Save());
    }
    LogCapture log;
    SettingsStore reopened(file);
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(reopened.size(), 8u);
    EXPECT_EQ(reopened.GetInt("Cash"), INT32_MAX);
    EXPECT_EQ(reopened.GetInt("Debt"), INT32_MIN);
    EXPECT_EQ(reopened.GetFloat("TotalTraveled"), 0.1f);
    EXPECT_EQ(reopened.GetFloat("Tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(reopened.GetFloat("Far"), std::numeric_limits<float>::infinity());
    // NaN compares unequal even to itself, so EXPECT_EQ cannot be used. The default of 0 makes a
    // lost key fail the check.
    EXPECT_TRUE(std::isnan(reopened.GetFloat("Odd", 0)));
    EXPECT_EQ(reopened.GetString("PlayerName"), "Zoë \"the\" driver\n\\ 🚗");
    // An empty string is a stored value, not an absent key. HasKey tells the two apart, where
    // GetString would give "" for both.
    EXPECT_TRUE(reopened.HasKey("Empty"));
    EXPECT_EQ(reopened.GetInt("Empty", 3), 3);
}

TEST(SettingsStoreTest, WritesThatWereNeverSavedAreNotOnDisk) {
    testing_support::TempDir dir;
    const fs::path file = dir / "settings.json";
    {
        SettingsStore store(file);
        store.SetInt("Cash", 5);
        ASSERT_TRUE(store.Save());
        // Neither the new key nor the delete is followed by a Save, and the store's destructor
        // must not write them. The reopened store therefore still finds Cash at 5.
        store.SetInt("PrivacyAccepted", 1);
        store.DeleteKey("Cash");
    }
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Cash"), 5);
    EXPECT_FALSE(reopened.HasKey("PrivacyAccepted"));
}

TEST(SettingsStoreTest, DeletesAreSavedToo) {
    testing_support::TempDir dir;
    const fs::path file = dir / "settings.json";
    {
        SettingsStore store(file);
        store.SetInt("ButtonUnlocked_1", 1);
        store.SetInt("ButtonUnlocked_2", 1);
        ASSERT_TRUE(store.Save());
        // A save with no changes writes nothing, so a delete on its own has to count as a change
        // for the next Save to reach the disk.
        store.DeleteKey("ButtonUnlocked_2");
        ASSERT_TRUE(store.Save());
    }
    SettingsStore reopened(file);
    EXPECT_TRUE(reopened.HasKey("ButtonUnlocked_1"));
    EXPECT_FALSE(reopened.HasKey("ButtonUnlocked_2"));
}

TEST(SettingsStoreTest, SaveCreatesTheFolderAndLeavesNoTempFile) {
    testing_support::TempDir dir;
    const fs::path file = dir / "save" / "nested" / "settings.json";
    SettingsStore store(file);
    store.SetInt("SelectedCar", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(fs::exists(file));
    int entries = 0;
    // Counts what is in the save folder: a temp file left beside the store would make it 2.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(SettingsStoreTest, ASaveThatCannotBeWrittenIsReportedAndKeepsTheValues) {
    testing_support::TempDir dir;
    // A regular file cannot contain another, so neither the folder nor the store can be created
    // below it. This fails for root too, unlike a denied permission.
    WriteText(dir / "blocker", "a file where the save folder should be");
    const fs::path file = dir / "blocker" / "settings.json";

    LogCapture log;
    SettingsStore store(file);
    store.SetInt("Cash", 40);
    EXPECT_FALSE(store.Save());
    // One error covers loading and saving together: a path where no store can exist yet is not
    // reported by the constructor.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(file.string()), std::string::npos);
    EXPECT_EQ(store.GetInt("Cash"), 40);
}

// The store tells how its latest save went, to whoever asks and to whoever listens, so an owner
// learns of saves made by others (at pause, at quit) without reading the log.
TEST(SettingsStoreTest, TheLatestSavesOutcomeIsKeptAndAnnounced) {
    testing_support::TempDir dir;
    WriteText(dir / "blocker", "a file where the save folder should be");
    LogCapture log;
    std::vector<bool> heard;
    // The first path fails and the second works, which gives the listener false and then true.
    // Each pass has its own store and subscription, and the subscription, declared later, is
    // destroyed first.
    for (const fs::path& file : {dir / "blocker" / "settings.json", dir / "ok" / "settings.json"}) {
        SettingsStore store(file);
        Subscription listening = store.OnSave([&](bool saved) { heard.push_back(saved); });
        // A store that has not saved yet counts as successful, so an owner that asks early sees no
        // false alarm.
        EXPECT_TRUE(store.lastSaveSucceeded()) << "nothing has failed yet";
        store.SetInt("Cash", 40);
        const bool saved = store.Save();
        EXPECT_EQ(store.lastSaveSucceeded(), saved);
        EXPECT_EQ(saved, file.parent_path().filename() == "ok");
    }
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

// The content is a C string and ends at its first zero byte, so a case cannot contain one.
struct CorruptCase {
    const char* what;
    const char* content;
};

// The cases run from bytes that are not JSON to valid JSON of the wrong shape, type or range.
// 4294967296 is 2 to the power 32, which would become 0 if it were cut to 32 bits. 1e300 fits a
// double but is far beyond the largest float, about 3.4e38.
const CorruptCase CorruptCases[] = {
    {"garbage", "\x01\x02 this is not a settings file"},
    {"empty file", ""},
    {"truncated JSON", R"({"int": {"Cash": 12, "SelectedCar": )"},
    {"not an object", R"([1, 2, 3])"},
    {"text in the int section", R"({"int": {"Cash": "12"}})"},
    {"fraction in the int section", R"({"int": {"Cash": 12.5}})"},
    {"int beyond 32 bits", R"({"int": {"Cash": 4294967296}})"},
    {"float out of range", R"({"float": {"TotalTraveled": 1e300}})"},
    {"number in the string section", R"({"string": {"PlayerName": 7}})"},
    {"section that is not an object", R"({"int": [1]})"},
    {"unknown section", R"({"int": {}, "bool": {"x": true}})"},
    {"key with two types", R"({"int": {"Cash": 1}, "string": {"Cash": "1"}})"},
};

TEST(SettingsStoreTest, AnUnreadableFileIsMovedAsideReportedAndDefaultsAreUsed) {
    for (const CorruptCase& c : CorruptCases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const fs::path file = dir / "settings.json";
        WriteText(file, c.content);

        LogCapture log;
        SettingsStore store(file);

        // A file is taken whole or not at all. In "key with two types" the integer Cash of 1 is
        // valid by itself, yet the read below gives the default 3.
        EXPECT_EQ(store.size(), 0u);
        EXPECT_EQ(store.GetInt("Cash", 3), 3);
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find(file.string()), std::string::npos) << log.errors()[0];
        EXPECT_TRUE(log.lines().empty());

        const fs::path aside = dir / "settings.json.corrupt";
        EXPECT_FALSE(fs::exists(file));
        ASSERT_TRUE(fs::exists(aside));
        // The moved file keeps its exact bytes, so a player's data can still be recovered by hand.
        EXPECT_EQ(ReadText(aside), c.content);

        // The store carries on: a save writes a good file that reads back without complaint.
        store.SetInt("Cash", 8);
        ASSERT_TRUE(store.Save());
        // Drops the error from the first load, so the last check sees just what the reopened store
        // logs.
        log.Clear();
        SettingsStore reopened(file);
        EXPECT_EQ(reopened.GetInt("Cash"), 8);
        EXPECT_TRUE(log.errors().empty());
    }
}

TEST(SettingsStoreTest, EarlierFilesMovedAsideAreKept) {
    testing_support::TempDir dir;
    const fs::path file = dir / "settings.json";
    LogCapture log;
    WriteText(file, "first broken");
    { SettingsStore store(file); }
    // The name ending in ".corrupt" is taken by now, so the second file gets "-2" and the first is
    // not overwritten.
    WriteText(file, "second broken");
    { SettingsStore store(file); }

    EXPECT_EQ(ReadText(dir / "settings.json.corrupt"), "first broken");
    EXPECT_EQ(ReadText(dir / "settings.json.corrupt-2"), "second broken");
    EXPECT_EQ(log.errors().size(), 2u);
}

// Fails one kind of call with an error, as a broken disk or a denied permission would (tests run
// as root, which no permission stops).
class FailingCalls : public FileCalls {
public:
    // Takes the kind of call to fail and the errno value to fail it with. An empty kind matches
    // nothing, so every call reaches the system.
    FailingCalls(std::string call, int error) : call_(std::move(call)), error_(error) {}

    int Open(const std::string& path, int flags, mode_t mode) override {
        return Fails("open") ? -1 : FileCalls::Open(path, flags, mode);
    }
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        return Fails("read") ? -1 : FileCalls::Read(fd, buffer, size);
    }
    int Rename(const std::string& from, const std::string& to) override {
        return Fails("rename") ? -1 : FileCalls::Rename(from, to);
    }

private:
    // Compares by content, since call_ is a std::string. errno is set on a match alone, so calls
    // that pass through keep the system's own value.
    bool Fails(const char* call) {
        if (call_ != call) return false;
        errno = error_;
        return true;
    }
    std::string call_;
    int error_;
};

TEST(SettingsStoreTest, AFileThatCannotBeReadIsLeftInPlaceAndNeverSavedOver) {
    const std::string saved = "{\"int\": {\"Cash\": 5}}";
    const struct {
        const char* what;
        bool folderInPlace;  // else a saved store that the failing call cannot read
        const char* failingCall;
        int error;
        const char* reason;
    } cases[] = {
        {"a folder in place of the file", true, "", 0, "Is a directory"},
        {"permission denied", false, "open", EACCES, "Permission denied"},
        {"a read error", false, "read", EIO, "Input/output error"},
        {"a broken file that cannot be moved aside", false, "rename", EACCES, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const fs::path file = dir / "settings.json";
        // A store tries the rename at load only for broken content, so that case needs it. The
        // other cases use a valid store, whose loss would show.
        const std::string content = std::string(c.failingCall) == "rename" ? "broken" : saved;
        if (c.folderInPlace)
            fs::create_directory(file);
        else
            WriteText(file, content);

        LogCapture log;
        FailingCalls calls(c.failingCall, c.error);
        {
            SettingsStore store(file, calls);
            EXPECT_EQ(store.size(), 0u);
            // The load logs one error that names the file, the cause and the consequence. In the
            // rename case the cause given is the broken content, not the failed move.
            ASSERT_EQ(log.errors().size(), 1u);
            const std::string error = log.errors()[0];
            EXPECT_NE(error.find(file.string()), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_NE(error.find("starting from defaults"), std::string::npos) << error;

            // Play goes on in memory; saving would lose what the file holds, so it is refused.
            store.SetInt("Cash", 9);
            EXPECT_EQ(store.GetInt("Cash"), 9);
            // The first refusal adds one error to the one from loading, which makes two. The
            // second call fails as well but stays silent, so repeated saves do not flood the log.
            EXPECT_FALSE(store.Save());
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(log.errors().size(), 2u) << "the refusal is reported once";
        }
        EXPECT_EQ(fs::exists(dir / "settings.json.corrupt"), false);
        if (c.folderInPlace) {
            EXPECT_TRUE(fs::is_directory(file));
        } else {
            EXPECT_EQ(ReadText(file), content);
        }
        // Applies to the cases where a valid store was left on disk. This store uses the real file
        // calls, as a later run would once the fault is gone.
        if (!c.folderInPlace && content == saved) {
            log.Clear();
            SettingsStore later(file);
            EXPECT_EQ(later.GetInt("Cash"), 5) << "a later run still finds the progress";
            EXPECT_TRUE(log.errors().empty());
        }
    }
}

}  // namespace
}  // namespace engine
