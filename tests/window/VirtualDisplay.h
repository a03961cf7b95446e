#pragma once

#include <string>

namespace window_tests {

// An X server of its own for one test (Xvfb with Mesa's software renderer), so the window opens
// where no display is, as in CI. The server is stopped when this goes away.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N" once the server is up; "" when it could not start (why() says why).
    const std::string& name() const { return name_; }
    const std::string& why() const { return why_; }

private:
    int pid_ = -1;
    std::string name_;
    std::string why_;
};

}  // namespace window_tests
