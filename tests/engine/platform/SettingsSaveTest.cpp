/*
 * The tests run real saves into a temporary folder and check both the order of the file calls and
 * what is left on disk. RecordingCalls stands between a store and the system: it forwards calls,
 * keeps a list of steps, and can make one kind of call fail on demand. The store must go through
 * that object for its whole life, so each test builds the recorder before the store. The last test
 * puts the save under a real kernel limit instead, in a forked child, and the parent judges the
 * result by exit status and by the files left behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileCalls.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

// Binary mode keeps the bytes unchanged, so two results are equal exactly when the files are. A
// file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A directory iterator gives no fixed order, so the names are sorted to make the result comparable
// with a literal list.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Passes every call to the system and notes the ones that decide what reaches the disk, with
// paths relative to the test's folder and each save's temp file as "<file>.tmp". Can fail one
// kind of call instead.
class RecordingCalls : public FileCalls {
public:
    explicit RecordingCalls(fs::path root) : root_(std::move(root)) {}

    Calls calls;
    std::string failing;  // the kind of call that fails with EIO
    std::string createdTemp;

    int Open(const std::string& path, int flags, mode_t mode) override {
        const int fd = FileCalls::Open(path, flags, mode);
        // Write and Sync get just a descriptor, so its name is remembered here. The system reuses
        // descriptor numbers after a close, and a later open then overwrites the old name. Opened
        // folders are named too, which is how "fsync ." can appear.
        if (fd >= 0) names_[fd] = Name(path);
        return fd;
    }
    int CreateUnique(std::string& pathTemplate, int flags) override {
        // Returns before the system is asked, so a failed create leaves no file behind.
        if (Fails("create")) return -1;
        const int fd = FileCalls::CreateUnique(pathTemplate, flags);
        if (fd >= 0) {
            // The base call fills in the template through the reference, so the real name is known
            // only after it returns.
            createdTemp = pathTemplate;
            names_[fd] = Name(pathTemplate);
            calls.push_back("create " + names_[fd]);
        }
        return fd;
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        if (Fails("write")) return -1;
        // Several writes of one file count as one step.
        const std::string step = "write " + names_[fd];
        if (calls.empty() || calls.back() != step) calls.push_back(step);
        return FileCalls::Write(fd, data, size);
    }
    int Sync(int fd) override {
        if (Fails("fsync")) return -1;
        calls.push_back("fsync " + names_[fd]);
        return FileCalls::Sync(fd);
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (Fails("rename")) return -1;
        calls.push_back("rename " + Name(from) + " -> " + Name(to));
        return FileCalls::Rename(from, to);
    }
    int MakeFolder(const std::string& path, mode_t mode) override {
        // The step is noted on success alone, so a folder that already exists adds no "mkdir".
        const int result = FileCalls::MakeFolder(path, mode);
        if (result == 0) calls.push_back("mkdir " + Name(path));
        return result;
    }

private:
    // Sets errno as a failed system call would, since the store's log message is built from it.
    // With an empty "failing" no kind matches and the calls go through.
    bool Fails(const std::string& call) {
        if (failing != call) return false;
        errno = EIO;
        return true;
    }
    std::string Name(const std::string& path) const {
        // For root /t, the path /t/save/settings.json.tmp-AbC123 becomes "save/settings.json.tmp":
        // the random ending is cut so that lists from different saves compare equal. The root
        // itself becomes ".". The path is handled as text, so the file need not exist.
        std::string name = fs::path(path).lexically_relative(root_).string();
        if (const auto temp = name.find(".tmp-"); temp != std::string::npos) name.resize(temp + 4);
        return name;
    }

    fs::path root_;
    std::map<int, std::string> names_;
};

TEST(SettingsSaveTest, ASaveWritesSyncsAndRenamesItsTempFileThenSyncsTheFolder) {
    testing_support::TempDir dir;
    RecordingCalls recorder(dir.path());
    SettingsStore store(dir / "save" / "game" / "settings.json", recorder);

    store.SetInt("Cash", 10);
    ASSERT_TRUE(store.Save());
    // The folders made by the first save are durable only once their parents are synced.
    EXPECT_EQ(
        recorder.calls,
        (Calls{"mkdir save", "fsync .", "mkdir save/game", "fsync save", "create save/game/settings.json.tmp",
               "write save/game/settings.json.tmp", "fsync save/game/settings.json.tmp",
               "rename save/game/settings.json.tmp -> save/game/settings.json", "fsync save/game"}));

    // The folders exist by now, so the second save has no mkdir steps and no syncs of the parents.
    recorder.calls.clear();
    store.SetInt("Cash", 11);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(recorder.calls,
              (Calls{"create save/game/settings.json.tmp", "write save/game/settings.json.tmp",
                     "fsync save/game/settings.json.tmp",
                     "rename save/game/settings.json.tmp -> save/game/settings.json", "fsync save/game"}));

    recorder.calls.clear();
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(recorder.calls.empty()) << "nothing changed, nothing written";
}

TEST(SettingsSaveTest, ASaveThatFailsPartWayLeavesTheOldFileAndNoTempFile) {
    for (const char* failing : {"create", "write", "fsync", "rename"}) {
        SCOPED_TRACE(failing);
        testing_support::TempDir dir;
        const fs::path file = dir / "settings.json";
        {
            SettingsStore store(file);
            store.SetInt("Cash", 10);
            ASSERT_TRUE(store.Save());
        }
        const std::string before = ReadText(file);

        RecordingCalls recorder(dir.path());
        SettingsStore store(file, recorder);
        store.SetInt("Cash", 20);
        // Set after the value is stored, so the failure hits the save. For "fsync" the first sync
        // is the temp file's, which comes before the rename, so the old file is still untouched.
        recorder.failing = failing;
        LogCapture log;
        EXPECT_FALSE(store.Save());
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find("Input/output error"), std::string::npos) << log.errors()[0];
        EXPECT_EQ(ReadText(file), before);
        EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"settings.json"});

        // The values stay, and the next save that works writes them.
        recorder.failing.clear();
        // No value was set since the failed save, yet this one must write: a failed save leaves
        // the store's changes pending.
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(SettingsStore(file).GetInt("Cash"), 20);
    }
}

// A process whose file size limit stops the save half-way through its temp file.
TEST(SettingsSaveTest, ASaveCutShortByTheFileSizeLimitKeepsTheOldFileWhole) {
    testing_support::TempDir dir;
    const fs::path file = dir / "settings.json";
    {
        SettingsStore store(file);
        store.SetString("PlayerName", "old");
        ASSERT_TRUE(store.Save());
    }
    const std::string before = ReadText(file);

    // The size limit holds for a whole process, so it is set in a child and the test runner keeps
    // its own. The child leaves through _exit, which skips destructors and exit handlers belonging
    // to the parent's test.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes past the limit fail with EFBIG instead of killing the process.
        ::signal(SIGXFSZ, SIG_IGN);
        // The value below is 64 KiB, 16 times this limit, so the temp file cannot be completed.
        const rlimit limit{4096, 4096};
        // Status 10 sets a failed setup apart from status 1, a save that reported failure.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        SettingsStore store(file);
        store.SetString("PlayerName", std::string(64 * 1024, 'n'));
        ::_exit(store.Save() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by SIGXFSZ would stop the test here.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the save that could not be written reports failure";

    EXPECT_EQ(ReadText(file), before);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"settings.json"});
    LogCapture log;
    EXPECT_EQ(SettingsStore(file).GetString("PlayerName"), "old");
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace engine
