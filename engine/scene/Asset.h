#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

// Shared data that objects point at by name (sprites, clips, materials). The asset library owns
// every asset; content and state dumps write a reference to one as "<kind>:<name>".
class Asset : public Object {
public:
    std::string name;

    virtual std::string_view kind() const = 0;
    std::string ReferenceText() const { return std::string(kind()) + ":" + name; }
};

}  // namespace engine
