#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/SearchVersion.h"

namespace engine {

// An object's tag. Every write moves the search version, so a remembered search by tag never
// misses a retagged object.
class Tag {
public:
    explicit Tag(std::string value) : value_(std::move(value)) {}
    Tag(const Tag&) = default;

    Tag& operator=(const Tag& other) { return *this = other.value_; }
    Tag& operator=(std::string value) {
        value_ = std::move(value);
        SearchVersion::Bump();
        return *this;
    }

    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    operator std::string_view() const { return value_; }

    friend bool operator==(const Tag& tag, std::string_view text) { return tag.value_ == text; }
    friend std::ostream& operator<<(std::ostream& out, const Tag& tag) { return out << tag.value_; }

private:
    std::string value_;
};

}  // namespace engine
