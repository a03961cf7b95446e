#pragma once

namespace engine {

// The device screen: its size and how long it stays lit without input.
class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    int sleepTimeout = SystemSetting;  // seconds, or NeverSleep / SystemSetting
    int width = 1920;                  // pixels
    int height = 1080;                 // pixels
};

}  // namespace engine
