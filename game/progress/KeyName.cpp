#include "game/progress/KeyName.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace game {

KeyName::KeyName(std::string_view prefix, std::int32_t index) {
    Append(prefix);
    // Plain decimal digits, as the ordinary integer-to-text conversion writes them.
    std::array<char, 12> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), index);
    (void)error;  // twelve characters hold every 32-bit value
    Append(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

KeyName::KeyName(std::string_view prefix, std::string_view suffix) {
    Append(prefix);
    Append(suffix);
}

void KeyName::Append(std::string_view text) {
    if (text.size() > Capacity - size_)
        throw std::length_error("saved key name too long: " + std::string(view()) + std::string(text));
    text.copy(chars_.data() + size_, text.size());
    size_ += text.size();
}

}  // namespace game
