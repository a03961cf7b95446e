#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "engine/core/JsonNesting.h"
#include "engine/core/Log.h"
#include "engine/platform/FileCalls.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Sections of the file, one per value type: {"int": {...}, "float": {...}, "string": {...}}.
constexpr const char* IntSection = "int";
constexpr const char* FloatSection = "float";
constexpr const char* StringSection = "string";

// The file exists but could not be read: it is left where it is and never saved over.
struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file was read and is not a valid store: it is moved aside.
struct Corrupt : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// Closes a descriptor on every way out, keeping errno as the failing call left it.
class FileHandle {
public:
    FileHandle(FileCalls& calls, int fd) : calls_(calls), fd_(fd) {}
    ~FileHandle() {
        if (fd_ < 0) return;
        const int error = errno;
        calls_.Close(fd_);
        errno = error;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int fd() const { return fd_; }
    // Closes now; false (errno set) when the close reports an error.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return calls_.Close(fd) == 0;
    }

private:
    FileCalls& calls_;
    int fd_;
};

std::string TooLarge() {
    return "larger than " + std::to_string(SettingsStore::kMaxFileBytes >> 20) + " MiB";
}

// Reads the whole file. nullopt when it does not exist; Unreadable when it exists but cannot be
// read; Corrupt when it is larger than a store can be.
std::optional<std::string> ReadFile(FileCalls& calls, const fs::path& path) {
    // Non-blocking, so that a pipe in place of the file is refused rather than waited on.
    FileHandle file(calls, calls.Open(path.string(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;  // nothing saved yet
        throw Unreadable(ErrnoText(errno));
    }
    struct stat info {};
    if (calls.Stat(file.fd(), info) != 0) throw Unreadable(ErrnoText(errno));
    if (S_ISDIR(info.st_mode)) throw Unreadable(ErrnoText(EISDIR));
    if (!S_ISREG(info.st_mode)) throw Unreadable("not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > SettingsStore::kMaxFileBytes) throw Corrupt(TooLarge());
    std::string text;
    char chunk[16384];
    for (;;) {
        const ssize_t n = calls.Read(file.fd(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Unreadable(ErrnoText(errno));
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        // It may grow while it is read.
        if (text.size() > SettingsStore::kMaxFileBytes) throw Corrupt(TooLarge());
    }
    return text;
}

Json FloatToJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return static_cast<double>(value);
}

float FloatFromJson(const std::string& key, const Json& json) {
    if (json.is_string()) {
        const auto& text = json.get_ref<const std::string&>();
        if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (text == "Infinity") return std::numeric_limits<float>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    } else if (json.is_number()) {
        const double value = json.get<double>();
        if (std::fabs(value) <= std::numeric_limits<float>::max()) return static_cast<float>(value);
    }
    throw Corrupt("\"" + key + "\" is not a float");
}

std::int32_t IntFromJson(const std::string& key, const Json& json) {
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        const bool fits = json.is_number_unsigned() ? json.get<std::uint64_t>() <= INT32_MAX
                                                    : value >= INT32_MIN && value <= INT32_MAX;
        if (fits) return static_cast<std::int32_t>(value);
    }
    throw Corrupt("\"" + key + "\" is not a 32-bit integer");
}

// The values of a file that was read; Corrupt when it is not a store.
SettingsStore::Value ValueFromJson(const std::string& section, const std::string& key, const Json& json) {
    if (section == IntSection) return IntFromJson(key, json);
    if (section == FloatSection) return FloatFromJson(key, json);
    if (!json.is_string()) throw Corrupt("\"" + key + "\" is not a text");
    return json.get<std::string>();
}

fs::path AsidePath(const fs::path& file) {
    fs::path aside = file;
    aside += ".corrupt";
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) && n < 10000; ++n) {
        aside = file;
        aside += ".corrupt-" + std::to_string(n);
    }
    return aside;
}

bool WriteAll(FileCalls& calls, int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = calls.Write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// A stop signal that arrives while a save writes is delivered once the save has installed its
// file or given up, so a forced exit never leaves a half-written temp file.
class StopSignalsHeld {
public:
    StopSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// The name Save gives its temp file: the file's name, ".tmp-" and mkostemp's six letters or digits.
constexpr std::string_view TempInfix = ".tmp-";
constexpr std::size_t TempUniqueLength = 6;

bool IsTempName(const std::string& fileName, const std::string& name) {
    const std::string prefix = fileName + std::string(TempInfix);
    if (name.size() != prefix.size() + TempUniqueLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// False with errno set when the folder could not be synced.
bool SyncFolder(FileCalls& calls, const fs::path& folder) {
    FileHandle handle(calls, calls.Open(folder.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.fd() < 0) return false;
    if (calls.Sync(handle.fd()) != 0) return false;
    return handle.Close();
}

// Makes the folder and any missing parents. A folder made here is durable only once its parent's
// entry is on disk, so each parent is synced after its new entry. False with errno set on failure.
bool MakeFolders(FileCalls& calls, const fs::path& folder) {
    if (calls.MakeFolder(folder.string(), 0755) != 0) {
        if (errno == EEXIST) return true;
        const fs::path parent = FolderOf(folder);
        if (errno != ENOENT || parent == folder || folder == ".") return false;
        if (!MakeFolders(calls, parent)) return false;
        if (calls.MakeFolder(folder.string(), 0755) != 0) return errno == EEXIST;
    }
    return SyncFolder(calls, FolderOf(folder));
}

}  // namespace

SettingsStore::SettingsStore(std::optional<std::filesystem::path> file, FileCalls& calls)
    : file_(std::move(file)), calls_(&calls) {
    if (file_) Load();
}

std::optional<SettingsStore::Map> SettingsStore::Read(FileCalls& calls, const fs::path& path) {
    const std::optional<std::string> text = ReadFile(calls, path);
    if (!text) return std::nullopt;
    return Parse(*text);
}

void SettingsStore::Load() {
    const fs::path& path = *file_;
    try {
        if (auto read = Read(*calls_, path)) values_ = std::move(*read);
    } catch (const Unreadable& reason) {
        // Nothing is known about what it holds, so it must survive this run untouched.
        keptUnread_ = true;
        Log::Error("Settings file \"" + path.string() + "\" could not be read (" + reason.what() +
                   "); it is left as it is and not saved over, starting from defaults");
    } catch (const Corrupt& reason) {
        const fs::path aside = AsidePath(path);
        const bool moved = calls_->Rename(path.string(), aside.string()) == 0;
        std::string line =
            "Settings file \"" + path.string() + "\" could not be read (" + reason.what() + "); ";
        if (moved) {
            line += "kept as \"" + aside.filename().string() + "\"";
        } else {
            keptUnread_ = true;  // still in place: a save would overwrite it
            line += "it could not be moved aside (" + ErrnoText(errno) + ") and is not saved over";
        }
        line += ", starting from defaults";
        Log::Error(line);
    }
}

std::optional<SettingsStore::Values> SettingsStore::ReadSaved(const fs::path& file, FileCalls& calls) {
    try {
        const std::optional<Map> read = Read(calls, file);
        if (!read) return std::nullopt;
        return Values(read->begin(), read->end());
    } catch (const Unreadable&) {
        return std::nullopt;
    } catch (const Corrupt&) {
        return std::nullopt;
    }
}

int SettingsStore::RemoveStaleTempFiles(const fs::path& file) {
    const std::string fileName = file.filename().string();
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(FolderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTempName(fileName, it->path().filename().string())) continue;
        std::error_code statError;
        if (!fs::is_regular_file(it->symlink_status(statError)) || statError) continue;
        if (fs::remove(it->path(), statError)) ++removed;
    }
    return removed;
}

SettingsStore::Map SettingsStore::Parse(const std::string& text) {
    if (JsonNestingDepth(text, kMaxNesting) > kMaxNesting)
        throw Corrupt("nested deeper than " + std::to_string(kMaxNesting) + " levels");
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) throw Corrupt("not valid JSON");
    if (!root.is_object()) throw Corrupt("not a JSON object");
    Map loaded;
    for (const auto& [section, entries] : root.items()) {
        if (section != IntSection && section != FloatSection && section != StringSection)
            throw Corrupt("unknown section \"" + section + "\"");
        if (!entries.is_object()) throw Corrupt("section \"" + section + "\" is not an object");
        for (const auto& [key, json] : entries.items()) {
            if (!loaded.emplace(key, ValueFromJson(section, key, json)).second)
                throw Corrupt("\"" + key + "\" is stored with two types");
        }
    }
    return loaded;
}

void SettingsStore::Set(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
        dirty_ = true;
        return;
    }
    // NaN never equals itself, so a stored NaN is rewritten each time; that only costs a save.
    if (it->second == value) return;
    it->second = std::move(value);
    dirty_ = true;
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool SettingsStore::Save() {
    lastSaveSucceeded_ = Write();
    saved_.Raise(lastSaveSucceeded_);
    return lastSaveSucceeded_;
}

bool SettingsStore::Write() {
    if (!file_ || !dirty_) {
        if (!file_) dirty_ = false;
        return true;
    }
    const fs::path& path = *file_;
    const fs::path folder = FolderOf(path);

    Json root = {
        {IntSection, Json::object()}, {FloatSection, Json::object()}, {StringSection, Json::object()}};
    for (const auto& [key, value] : values_) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            root[IntSection][key] = *i;
        else if (const auto* f = std::get_if<float>(&value))
            root[FloatSection][key] = FloatToJson(*f);
        else
            root[StringSection][key] = std::get<std::string>(value);
    }
    // Texts that are not valid UTF-8 are written with replacement characters rather than failing.
    const std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    auto fail = [&](const std::string& reason) {
        Log::Error("Settings file \"" + path.string() + "\" could not be saved (" + reason + ")");
        return false;
    };
    if (keptUnread_) {
        if (!refusalReported_) fail("it could not be read at start and is kept as it is");
        refusalReported_ = true;
        return false;
    }
    const StopSignalsHeld held;
    if (!MakeFolders(*calls_, folder)) return fail(ErrnoText(errno));

    // A name of its own for each save: two runs saving into one folder at once must not write
    // into each other's temp file, so each rename installs one whole state.
    std::string temp = path.string() + std::string(TempInfix) + std::string(TempUniqueLength, 'X');
    FileHandle file(*calls_, calls_->CreateUnique(temp, O_CLOEXEC));
    if (file.fd() < 0) return fail(ErrnoText(errno));
    auto failRemovingTemp = [&](int error) {
        calls_->Unlink(temp);
        return fail(ErrnoText(error));
    };
    if (!WriteAll(*calls_, file.fd(), text) || calls_->Sync(file.fd()) != 0 || !file.Close())
        return failRemovingTemp(errno);
    if (calls_->Rename(temp, path.string()) != 0) return failRemovingTemp(errno);
    // The rename is durable only once the folder's entry is on disk too.
    ++flushCount_;
    if (!SyncFolder(*calls_, folder)) {
        Log::Error("Settings folder \"" + folder.string() + "\" could not be synced (" + ErrnoText(errno) +
                   ")");
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
