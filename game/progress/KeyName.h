#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace game {

// A saved key's name built from a prefix and an index or a kind's name, held inline so that
// building it on a per-frame path allocates nothing.
class KeyName {
public:
    static constexpr std::size_t Capacity = 64;

    KeyName(std::string_view prefix, std::int32_t index);
    KeyName(std::string_view prefix, std::string_view suffix);

    std::string_view view() const { return {chars_.data(), size_}; }
    operator std::string_view() const { return view(); }

private:
    void Append(std::string_view text);

    std::array<char, Capacity> chars_{};
    std::size_t size_ = 0;
};

}  // namespace game
