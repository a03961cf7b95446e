#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Sections of the file, one per value type: {"int": {...}, "float": {...}, "string": {...}}.
constexpr const char* IntSection = "int";
constexpr const char* FloatSection = "float";
constexpr const char* StringSection = "string";

// Why a file could not be used; becomes part of the error line.
struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// Reads the whole file. nullopt when it does not exist; Unreadable when it exists but cannot be read.
std::optional<std::string> ReadFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;  // nothing saved yet
        throw Unreadable(ErrnoText(errno));
    }
    std::string text;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw Unreadable(ErrnoText(error));
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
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
    throw Unreadable("\"" + key + "\" is not a float");
}

std::int32_t IntFromJson(const std::string& key, const Json& json) {
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        const bool fits = json.is_number_unsigned() ? json.get<std::uint64_t>() <= INT32_MAX
                                                    : value >= INT32_MIN && value <= INT32_MAX;
        if (fits) return static_cast<std::int32_t>(value);
    }
    throw Unreadable("\"" + key + "\" is not a 32-bit integer");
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

bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

SettingsStore::SettingsStore(std::optional<std::filesystem::path> file) : file_(std::move(file)) {
    if (file_) Load();
}

void SettingsStore::Load() {
    const fs::path& path = *file_;
    try {
        const std::optional<std::string> text = ReadFile(path);
        if (!text) return;
        const Json root = Json::parse(*text, nullptr, false);
        if (root.is_discarded()) throw Unreadable("not valid JSON");
        if (!root.is_object()) throw Unreadable("not a JSON object");

        Map loaded;
        for (const auto& [section, entries] : root.items()) {
            if (section != IntSection && section != FloatSection && section != StringSection)
                throw Unreadable("unknown section \"" + section + "\"");
            if (!entries.is_object()) throw Unreadable("section \"" + section + "\" is not an object");
            for (const auto& [key, json] : entries.items()) {
                Value value;
                if (section == IntSection)
                    value = IntFromJson(key, json);
                else if (section == FloatSection)
                    value = FloatFromJson(key, json);
                else if (json.is_string())
                    value = json.get<std::string>();
                else
                    throw Unreadable("\"" + key + "\" is not a text");
                if (!loaded.emplace(key, std::move(value)).second)
                    throw Unreadable("\"" + key + "\" is stored with two types");
            }
        }
        values_ = std::move(loaded);
    } catch (const Unreadable& reason) {
        values_.clear();
        const fs::path aside = AsidePath(path);
        std::error_code ec;
        fs::rename(path, aside, ec);
        std::string line =
            "Settings file \"" + path.string() + "\" could not be read (" + reason.what() + "); ";
        line += ec ? "it could not be moved aside (" + ec.message() + ")"
                   : "kept as \"" + aside.filename().string() + "\"";
        line += ", starting from defaults";
        Log::Error(line);
    }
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
    if (!file_ || !dirty_) {
        if (!file_) dirty_ = false;
        return true;
    }
    const fs::path& path = *file_;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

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

    fs::path temp = path;
    temp += ".tmp";
    auto fail = [&](const std::string& reason) {
        ::unlink(temp.c_str());
        Log::Error("Settings file \"" + path.string() + "\" could not be saved (" + reason + ")");
        return false;
    };

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail(ec.message());

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(ErrnoText(errno));
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(ErrnoText(error));
    }
    if (::close(fd) != 0) return fail(ErrnoText(errno));
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(ErrnoText(errno));
    // The rename is durable only once the folder's entry is on disk too.
    if (!SyncFolder(folder)) {
        Log::Error("Settings folder \"" + folder.string() + "\" could not be synced (" + ErrnoText(errno) +
                   ")");
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
