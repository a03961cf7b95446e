#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/FrameHost.h"
#include "app/Options.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/InterfaceLayout.h"
#include "packages/vehicle/VehicleInputs.h"
#include "window/SceneShapes.h"

struct SDL_Window;
struct ImFont;

namespace citydrive_window {

class AdPainter;
class CanvasPainter;
class DevOverlay;
class SoundOutput;
class TouchControls;
class WorldRenderer;

// The desktop front end: an SDL2 window with an OpenGL 3.3 core context. Frames run on the wall
// clock; the keyboard, a game controller, the mouse and touch become session actions (presses
// of the controls under the pointer, driving and walking inputs); each frame is drawn from the
// engine's state: the world through the active camera, the interface layers, the ads, and on F1
// the developer overlay.
class GameWindow final : public citydrive_app::FrameHost {
public:
    explicit GameWindow(const citydrive_app::AppOptions& options);
    ~GameWindow() override;

    // Opens the window; false with the reason in `why` (no display, no OpenGL 3.3).
    bool Open(std::string& why);

    void Attach(engine::Engine& engine) override;
    std::optional<double> BeginFrame(const Act& act) override;
    void Present() override;
    void Detach() override;

    // Wall seconds the last frame spent in the game's frame and in drawing it.
    double lastGameSeconds() const { return gameSeconds_; }
    double lastDrawSeconds() const { return drawSeconds_; }

private:
    void HandleKeys(const Act& act);
    // Presses the first of `names` a player could press now: active and not covered by a panel.
    // Nothing while a full-screen ad is up, as its close control is the only one then.
    void PressFirstPressable(const Act& act, std::initializer_list<const char*> names);
    // Minimised, the window is a phone's app in the background: the application pauses.
    void HandleWindowEvent(const Act& act, std::uint8_t event);
    void TakeScreenshots();
    // The clicks the options asked for, as mouse events through SDL's queue; a held one goes up
    // once its hold has passed.
    void PushDueClicks();
    // The keys the options asked for, as keyboard events through SDL's queue.
    void PushDueKeys();

    citydrive_app::AppOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool imgui_ = false;
    engine::Engine* engine_ = nullptr;
    std::unique_ptr<WorldRenderer> world_;
    std::unique_ptr<CanvasPainter> canvas_;
    std::unique_ptr<AdPainter> ads_;
    std::unique_ptr<DevOverlay> overlay_;
    std::unique_ptr<TouchControls> touch_;
    std::unique_ptr<SoundOutput> sound_;
    ImFont* font_ = nullptr;
    SceneShapes shapes_;
    std::vector<engine::LaidOutElement> layout_;
    std::optional<engine::ScreenRect> adClose_;

    int width_ = 0;   // drawable pixels
    int height_ = 0;  // drawable pixels
    std::uint64_t lastCounter_ = 0;
    std::uint64_t lastPresent_ = 0;
    std::uint64_t frameStart_ = 0;
    double gameSeconds_ = 0;
    double drawSeconds_ = 0;
    // Wall seconds per scene, in the order the scenes ran.
    struct SceneCost {
        std::string scene;
        std::int64_t frames = 0;
        double wallSeconds = 0;
        double gameSeconds = 0;
        double drawSeconds = 0;
    };
    std::vector<SceneCost> costs_;

    float mouseX_ = -1, mouseY_ = -1;
    engine::Ref<engine::GameObject> pressed_;
    bool pressedAdClose_ = false;
    bool overlayShown_ = false;
    packages::vehicle::VehicleInputs lastDrive_;
    bool driving_ = false;
    std::size_t nextScreenshot_ = 0;
    std::size_t nextClick_ = 0;
    std::vector<citydrive_app::AppOptions::Click> releases_;  // held clicks, let go at their `t`
    std::vector<int> keyCodes_;                               // the scancode of each of the options' keys
    std::size_t nextKey_ = 0;
    std::vector<std::pair<double, int>> keyReleases_;  // held keys' scancodes, let go at their time
    // The keys down, from the window's own events (so that queued ones count as typed ones).
    std::set<int> keysDown_;
    bool minimised_ = false;
};

}  // namespace citydrive_window
