#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace citydrive_app {

// Content that cannot be played; the message names the file and what is wrong in it.
class ContentProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads the manifest in `folder` and builds every scene it lists on a scratch engine with an
// in-memory store, so a broken file is found before the run starts (and before anything is
// saved). `registerComponents` registers the component types content may name on the current
// engine. Throws ContentProblem for a broken file or a manifest without scene 0.
void CheckContent(const std::filesystem::path& folder, const std::function<void()>& registerComponents);

// Loads the manifest of `folder` into the current engine. Throws ContentProblem.
void LoadContent(const std::filesystem::path& folder);

}  // namespace citydrive_app
