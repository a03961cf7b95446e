#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace citydrive_window {

// An RGBA picture, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    const std::uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// Writes `picture` as an 8-bit RGBA PNG. Returns false with the reason in `why`.
bool WritePng(const std::filesystem::path& file, const Picture& picture, std::string& why);
// Reads an 8-bit RGB or RGBA PNG; false with the reason in `why`.
bool ReadPng(const std::filesystem::path& file, Picture& picture, std::string& why);

}  // namespace citydrive_window
