/*
 * Writes and reads whole pictures through libpng's simplified interface, as tightly packed RGBA
 * bytes. Both functions return false on failure with the path and the cause in `why`, which
 * success leaves untouched.
 */
#include "window/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace citydrive_window {

namespace {

// unique_ptr skips its deleter for a null pointer, so a failed fopen does not reach fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool WritePng(const std::filesystem::path& file, const Picture& picture, std::string& why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    File out(std::fopen(file.c_str(), "wb"));
    if (!out) {
        why = file.string() + ": cannot be written";
        return false;
    }
    if (!png_image_write_to_stdio(&image, out.get(), 0, picture.rgba.data(), 0, nullptr)) {
        why = file.string() + ": " + image.message;
        return false;
    }
    // Output is buffered, so a full disk may show only at the flush, while it can still be
    // reported.
    if (std::fflush(out.get()) != 0) {
        why = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

bool ReadPng(const std::filesystem::path& file, Picture& picture, std::string& why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        why = file.string() + ": " + image.message;
        return false;
    }
    // Set between reading the header and sizing the buffer: libpng then converts to four channels,
    // giving RGB files an opaque alpha, and PNG_IMAGE_SIZE counts them.
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        why = file.string() + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace citydrive_window
