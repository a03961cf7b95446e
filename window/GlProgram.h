#pragma once

#include <string_view>

namespace citydrive_window {

// Compiles and links a vertex and a fragment shader. Throws std::runtime_error with the driver's
// log when either does not compile or they do not link: a broken shader is the build's fault.
unsigned LinkProgram(std::string_view vertexSource, std::string_view fragmentSource);

}  // namespace citydrive_window
