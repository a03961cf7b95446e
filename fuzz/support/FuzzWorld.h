#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/scene/ContentLoader.h"

namespace fuzz {

// A folder of this process's own for the files an input is written to.
const std::filesystem::path& WorkFolder();

// Empties the work folder and writes `text` into it under `name`.
void WriteInput(std::string_view name, std::string_view text);

std::string_view AsText(const std::uint8_t* data, std::size_t size);

// Stops the run with the input's fault when anything but a ContentError escapes `body`: every
// failure to read content must be one clear ContentError.
template <class F>
void ExpectOnlyContentErrors(F&& body);

// A fresh engine for one input, started with a test world's options (settings in memory, a fixed
// clock and seed), every component that content may name registered (the engine's, the
// packages', the game's and the test probe), and the log kept in memory.
class FuzzWorld {
public:
    FuzzWorld();

    engine::Engine& engine() { return engine_; }
    const engine::LogCapture& log() const { return log_; }
    // The loader of the work folder.
    engine::ContentLoader loader() const { return engine::ContentLoader(WorkFolder()); }

    // Loads the shipped content's templates and the asset descriptions of the tests.
    void LoadSharedContent();

    // Registers `file` of the work folder as scene 9 and loads it now. Returns whether it loaded.
    bool LoadScene(std::string_view file);

private:
    engine::LogCapture log_;
    engine::Engine engine_;
};

[[noreturn]] void Fail(std::string_view what);

template <class F>
void ExpectOnlyContentErrors(F&& body) {
    try {
        body();
    } catch (const engine::ContentError&) {
    } catch (const std::exception& e) {
        Fail(std::string("an exception other than ContentError escaped: ") + e.what());
    }
}

}  // namespace fuzz
