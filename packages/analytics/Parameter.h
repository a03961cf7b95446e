/*
 * Pairs a name with a variant value whose kind the chosen constructor sets; readers check isText()
 * before picking text() or number().
 */
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace packages::analytics {

// One named value of an analytics event: text or a double.
struct Parameter {
    std::string name;
    std::variant<std::string, double> value;

    Parameter(std::string name, std::string text) : name(std::move(name)), value(std::move(text)) {}
    Parameter(std::string name, const char* text) : name(std::move(name)), value(std::string(text)) {}
    // An int variable converts to this; a literal 0 is ambiguous with the pointer overload, so
    // write 0.0.
    Parameter(std::string name, double number) : name(std::move(name)), value(number) {}

    bool isText() const { return std::holds_alternative<std::string>(value); }
    // Throws std::bad_variant_access on a number, as number() does on text.
    const std::string& text() const { return std::get<std::string>(value); }
    double number() const { return std::get<double>(value); }

    friend bool operator==(const Parameter&, const Parameter&) = default;
};

}  // namespace packages::analytics
