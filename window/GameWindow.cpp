/*
 * Runs the game's window: it turns SDL input into script actions, draws the world, interface and
 * ads, plays the sound and measures what frames cost. Open sets up SDL, OpenGL, ImGui and the
 * painters, and Attach ties in an engine; after that each frame is a BeginFrame and a Present,
 * with the game's step timed between them. Scripted clicks and keys go through SDL's queue and so
 * take the same path as real ones. Presses are tested against the layout and ad close area left by
 * the last Present, which is what the player saw.
 */
#include "window/GameWindow.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/InterfaceLayout.h"
#include "packages/ads/MobileAds.h"
#include "window/AdPainter.h"
#include "window/CanvasPainter.h"
#include "window/DevOverlay.h"
#include "window/GlCalls.h"
#include "window/PngFile.h"
#include "window/SoundOutput.h"
#include "window/TouchControls.h"
#include "window/WorldRenderer.h"

namespace citydrive_window {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kFontPixels = 40;  // the atlas's size; labels scale from it
constexpr double kHold = 3600;     // seconds a held key's input lasts unless it changes
// In raw units, readings below about 5898 of 32767 count as rest.
constexpr float kStickDeadZone = 0.18f;
// The density follows the window's shorter side: 1080 pixels give 2.625, 720 give 1.75.
constexpr float kPhoneDensity = 2.625f;  // pixels per density-independent unit
constexpr float kPhoneShortSide = 1080;  // pixels

// Two keys for the same input do not add up: W and Up together still give 1.
float Key(const std::set<int>& down, SDL_Scancode a, SDL_Scancode b) {
    return down.contains(a) || down.contains(b) ? 1.0f : 0.0f;
}

// SDL's axes reach -32768, slightly past -1 after the division, hence the clamp. Values beyond the
// dead zone are not rescaled, so the output steps from 0 straight to about 0.18.
float Stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    const float v = SDL_GameControllerGetAxis(pad, axis) / 32767.0f;
    return std::abs(v) < kStickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

// Exact comparison is intended: the smallest change of a stick has to count as new input.
bool SameInputs(const packages::vehicle::VehicleInputs& a, const packages::vehicle::VehicleInputs& b) {
    return a.throttle == b.throttle && a.brake == b.brake && a.handbrake == b.handbrake &&
           a.steering == b.steering;
}

// Queues a left-button event at a window position. Fractions are cut off, so 99.7 becomes 99.
void PushButton(SDL_Window* window, Uint32 type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(window);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(x);
    event.button.y = static_cast<Sint32>(y);
    SDL_PushEvent(&event);
}

// Fills in both codes: the scancode, which BeginFrame and HandleKeys go by, and the key the
// current layout gives it.
void PushKey(SDL_Window* window, Uint32 type, int scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = SDL_GetWindowID(window);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    SDL_PushEvent(&event);
}

}  // namespace

GameWindow::GameWindow(const citydrive_app::AppOptions& options) : options_(options) {}

GameWindow::~GameWindow() {
    Detach();
    // What holds OpenGL objects or the audio device goes before the context and SDL do.
    sound_.reset();
    world_.reset();
    // Backends shut down before the context they are registered with is destroyed.
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

// Returns false at the first step that fails, with the reason in `why`. Key names are checked
// before SDL starts, so a misspelt one is reported without a window appearing.
bool GameWindow::Open(std::string& why) {
    for (const auto& key : options_.keys) {
        const SDL_Scancode code = SDL_GetScancodeFromName(key.name.c_str());
        if (code == SDL_SCANCODE_UNKNOWN) {
            why = "--key: no key is named \"" + key.name + "\" (try Escape, W, Up, Space, Return)";
            return false;
        }
        // Runs parallel to options_.keys: PushDueKeys uses one index for both.
        keyCodes_.push_back(code);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        why = std::string("the window cannot open: ") + SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drawing off screen, where nobody could play; only an
    // explicit SDL_VIDEODRIVER asks for that.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        why = "the window cannot open: no display (set DISPLAY or WAYLAND_DISPLAY)";
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const auto [width, height] = options_.WindowSize();
    // With high DPI allowed the drawable can have more pixels than the window size asked for, so
    // rendering uses SDL_GL_GetDrawableSize instead.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow("citydrive", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        why = std::string("the window cannot open: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Asks for swaps that wait for the display's refresh. That wait is part of drawSeconds_, which
    // is taken after the swap.
    SDL_GL_SetSwapInterval(1);
    // Opens the pads already connected; later ones are opened in BeginFrame when SDL announces
    // them.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) SDL_GameControllerOpen(i);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the overlay is saved beside the game
    font_ = io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels);
    if (!font_) {
        why = std::string("the interface font cannot be read: ") + kFontFile;
        return false;
    }
    // Scales ImGui's own text to 17 pixels: 17 / 40 = 0.425 of the atlas size.
    io.FontGlobalScale = 17.0f / kFontPixels;
    ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Set only once both backends have started, because the destructor shuts both down when it is
    // true.
    imgui_ = true;
    world_ = std::make_unique<WorldRenderer>();
    canvas_ = std::make_unique<CanvasPainter>(font_);
    ads_ = std::make_unique<AdPainter>(font_);
    overlay_ = std::make_unique<DevOverlay>();
    touch_ = std::make_unique<TouchControls>(font_);
    sound_ = std::make_unique<SoundOutput>(CITYDRIVE_CLIP_FOLDER);
    // Gives Attach a real size to hand to the engine before the first BeginFrame.
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    return true;
}

// Call after Open, which sets the size passed on here. The engine is only borrowed and has to live
// until Detach. Both clocks restart, so the time before this call counts neither in the first
// delta nor in the first scene's wall time.
void GameWindow::Attach(engine::Engine& engine) {
    engine_ = &engine;
    engine.platform().screen.width = width_;
    engine.platform().screen.height = height_;
    lastCounter_ = SDL_GetPerformanceCounter();
    lastPresent_ = lastCounter_;
}

void GameWindow::Detach() {
    // What the window cost in each scene, for the frame-rate benchmark: frames per wall second,
    // and each frame's game step beside its drawing.
    for (const SceneCost& c : costs_) {
        // Guards the divisions by the frame count below.
        if (c.frames == 0) continue;
        // For example, 120 frames in 2.0 s with 0.6 s of game work print 60.0 per second and 5.00
        // ms of game time.
        std::printf(
            "Window frames in %s: %lld in %.1f s (%.1f per second); game %.2f ms, drawing %.2f ms a frame\n",
            c.scene.c_str(), static_cast<long long>(c.frames), c.wallSeconds,
            c.frames / std::max(c.wallSeconds, 1e-9), 1000 * c.gameSeconds / c.frames,
            1000 * c.drawSeconds / c.frames);
    }
    std::fflush(stdout);
    // Emptied so that the Detach in the destructor does not print the same figures again.
    costs_.clear();
    engine_ = nullptr;
}

// Tries the names in order and presses at most one control, the first that exists and has nothing
// reported as covering it. While an ad's close area is up it presses nothing.
void GameWindow::PressFirstPressable(const Act& act, std::initializer_list<const char*> names) {
    if (adClose_) return;
    for (const char* name : names) {
        const engine::GameObject* control = engine::GameObject::Find(name);
        if (!control || !engine::CoveringName(*control, width_, height_).empty()) continue;
        citydrive_app::ScriptAction press;
        press.kind = citydrive_app::ActionKind::Press;
        press.name = name;
        act(press);
        return;
    }
}

// Merges the keyboard and the connected pads into one set of inputs and sends it only when it
// differs from the last one sent.
void GameWindow::HandleKeys(const Act& act) {
    const std::set<int>& keys = keysDown_;
    packages::vehicle::VehicleInputs drive;
    drive.throttle = Key(keys, SDL_SCANCODE_W, SDL_SCANCODE_UP);
    drive.brake = Key(keys, SDL_SCANCODE_S, SDL_SCANCODE_DOWN);
    // Opposite keys cancel out: D and A held together give 0.
    drive.steering =
        Key(keys, SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - Key(keys, SDL_SCANCODE_A, SDL_SCANCODE_LEFT);
    drive.handbrake = keys.contains(SDL_SCANCODE_SPACE) ? 1.0f : 0.0f;
    bool run = keys.contains(SDL_SCANCODE_LSHIFT) || keys.contains(SDL_SCANCODE_RSHIFT);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Finds only pads that have been opened; other joysticks give null and are skipped.
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (!pad) continue;
        drive.steering += Stick(pad, SDL_CONTROLLER_AXIS_LEFTX);
        // SDL's vertical axis is negative upwards, so subtracting the negative part adds throttle.
        // Stick at -0.5 and trigger at 0.6 give 1.1; such sums are left to Clamped() below.
        drive.throttle += std::max(0.0f, Stick(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) -
                          std::min(0.0f, Stick(pad, SDL_CONTROLLER_AXIS_LEFTY));
        drive.brake += std::max(0.0f, Stick(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) +
                       std::max(0.0f, Stick(pad, SDL_CONTROLLER_AXIS_LEFTY));
        drive.handbrake += SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A) ? 1.0f : 0.0f;
        run = run || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    }
    drive = drive.Clamped();
    const bool idle = drive.throttle == 0 && drive.brake == 0 && drive.handbrake == 0 && drive.steering == 0;
    // Without this an idle keyboard would send zero inputs in every frame, right after the touch
    // pads' actions.
    if (SameInputs(drive, lastDrive_)) return;
    lastDrive_ = drive;
    // One change of the keys is one driving and one walking action, held until the next change.
    citydrive_app::ScriptAction action;
    action.kind = citydrive_app::ActionKind::Drive;
    action.drive = drive;
    action.duration = idle ? 0 : kHold;
    act(action);
    action.kind = citydrive_app::ActionKind::Walk;
    action.drive = {};
    // Forward is throttle less brake: 1 and 0.25 give 0.75, and W with S stands still. The
    // handbrake input doubles as the jump.
    action.move = {drive.steering, drive.throttle - drive.brake};
    action.run = run;
    action.jump = drive.handbrake > 0;
    act(action);
    driving_ = !idle;
}

// Queues the scripted clicks whose time has come, by the engine's real-time clock, or time 0 while
// no engine is attached. The loop stops at the first click not yet due, so the list has to be in
// order of time.
void GameWindow::PushDueClicks() {
    const double t = engine_ ? engine_->time().realtime : 0;
    // A held button goes up first, so that a click due at the same moment presses again.
    std::erase_if(releases_, [&](const citydrive_app::AppOptions::Click& up) {
        if (up.t > t) return false;
        PushButton(window_, SDL_MOUSEBUTTONUP, up.x, up.y);
        return true;
    });
    for (; nextClick_ < options_.clicks.size() && options_.clicks[nextClick_].t <= t; ++nextClick_) {
        const auto& click = options_.clicks[nextClick_];
        // The pointer moves first, so that hovering follows a scripted click as it does a real
        // one.
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(window_);
        event.motion.x = static_cast<Sint32>(click.x);
        event.motion.y = static_cast<Sint32>(click.y);
        SDL_PushEvent(&event);
        PushButton(window_, SDL_MOUSEBUTTONDOWN, click.x, click.y);
        // The release is due from the scripted time: a click at 2.0 held for 0.5 goes up at 2.5.
        // Releases were gone through above, so a held click lasts at least until the next frame.
        if (click.hold > 0)
            releases_.push_back({click.t + click.hold, click.x, click.y});
        else
            PushButton(window_, SDL_MOUSEBUTTONUP, click.x, click.y);
    }
}

// Works as PushDueClicks does, with the same need for a list in order of time.
void GameWindow::PushDueKeys() {
    const double t = engine_ ? engine_->time().realtime : 0;
    std::erase_if(keyReleases_, [&](const std::pair<double, int>& up) {
        if (up.first > t) return false;
        PushKey(window_, SDL_KEYUP, up.second);
        return true;
    });
    for (; nextKey_ < options_.keys.size() && options_.keys[nextKey_].t <= t; ++nextKey_) {
        const auto& key = options_.keys[nextKey_];
        PushKey(window_, SDL_KEYDOWN, keyCodes_[nextKey_]);
        // Without a hold, down and up are both handled before HandleKeys runs. Such a tap works
        // the shortcuts but never shows up as driving; driving keys need a hold.
        if (key.hold > 0)
            keyReleases_.emplace_back(key.t + key.hold, keyCodes_[nextKey_]);
        else
            PushKey(window_, SDL_KEYUP, keyCodes_[nextKey_]);
    }
}

void GameWindow::HandleWindowEvent(const Act& act, std::uint8_t event) {
    switch (event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The keys let go elsewhere never come back up here.
            keysDown_.clear();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: {
            // Each hide pauses once and each show resumes once, however many events SDL sends.
            const bool hidden = event == SDL_WINDOWEVENT_MINIMIZED || event == SDL_WINDOWEVENT_HIDDEN;
            // If SDL sends both a hidden and a minimised event, the second finds minimised_
            // already set and stops here.
            if (hidden == minimised_) break;
            minimised_ = hidden;
            citydrive_app::ScriptAction change;
            change.kind = hidden ? citydrive_app::ActionKind::Pause : citydrive_app::ActionKind::Resume;
            act(change);
            break;
        }
        default:
            break;
    }
}

// Takes in all waiting events and returns the seconds since the previous call, or nothing when the
// window is to close. Closing returns at once, leaving later events and the frame's driving input
// unhandled.
std::optional<double> GameWindow::BeginFrame(const Act& act) {
    ImGuiIO& io = ImGui::GetIO();
    // Queued before the polling, so due clicks and keys are handled in this same frame.
    PushDueClicks();
    PushDueKeys();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT) return std::nullopt;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) return std::nullopt;
        if (event.type == SDL_WINDOWEVENT) HandleWindowEvent(act, event.window.event);
        if (event.type == SDL_KEYDOWN) keysDown_.insert(event.key.keysym.scancode);
        if (event.type == SDL_KEYUP) keysDown_.erase(event.key.keysym.scancode);
        if (event.type == SDL_CONTROLLERDEVICEADDED) SDL_GameControllerOpen(event.cdevice.which);
        // ImGui's wish for the mouse counts only while the overlay is shown.
        const bool overlayMouse = overlayShown_ && io.WantCaptureMouse;
        // Key repeats are left out: holding F1 would otherwise keep switching the overlay on and
        // off.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            switch (event.key.keysym.scancode) {
                case SDL_SCANCODE_F1:
                    overlayShown_ = !overlayShown_;
                    break;
                case SDL_SCANCODE_ESCAPE:
                    // The pause button stays active under the pause panel: resume comes first.
                    PressFirstPressable(act, {"ResumeButton", "PauseButton", "FootPauseButton"});
                    break;
                // One key serves both ways: entering is tried first, leaving only if the enter
                // button cannot be pressed.
                case SDL_SCANCODE_E:
                case SDL_SCANCODE_RETURN:
                    PressFirstPressable(act, {"EnterCarButton", "ExitCarButton"});
                    break;
                default:
                    break;
            }
        }
        // SDL also turns the first finger into mouse events; the driving pads take every finger
        // from its own events, so those copies press only the interface.
        if (event.type == SDL_FINGERDOWN && !adClose_ && !overlayMouse)
            touch_->Press(event.tfinger.fingerId, {event.tfinger.x * width_, event.tfinger.y * height_});
        // SDL gives finger positions as fractions of the window: 0.25 at a width of 1280 is 320.
        // Moves and releases are passed on even under an ad, so a finger that went down earlier is
        // still followed to its end.
        if (event.type == SDL_FINGERMOTION)
            touch_->Move(event.tfinger.fingerId, {event.tfinger.x * width_, event.tfinger.y * height_});
        if (event.type == SDL_FINGERUP) touch_->Release(event.tfinger.fingerId);
        if (event.type == SDL_MOUSEMOTION) {
            mouseX_ = static_cast<float>(event.motion.x);
            mouseY_ = static_cast<float>(event.motion.y);
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                touch_->Move(TouchControls::kMouse, {mouseX_, mouseY_});
        }
        if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && !overlayMouse) {
            mouseX_ = static_cast<float>(event.button.x);
            mouseY_ = static_cast<float>(event.button.y);
            // Remembered until the button goes up: the ad closes only if press and release both
            // fall inside its close area.
            pressedAdClose_ = adClose_ && adClose_->Contains({mouseX_, mouseY_});
            const bool onPad = !adClose_ && event.button.which != SDL_TOUCH_MOUSEID &&
                               touch_->Press(TouchControls::kMouse, {mouseX_, mouseY_});
            // An ad's close area comes first, then the driving pads, then the interface; a press
            // taken by one does not reach the next.
            pressed_ = adClose_ || onPad ? nullptr : engine::ControlAt(layout_, {mouseX_, mouseY_});
        }
        // Overlay capture is not checked here, so a press begun in the game ends even if the
        // pointer has since moved over the overlay.
        if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
            const engine::Vector2 at{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            if (pressedAdClose_ && adClose_ && adClose_->Contains(at)) {
                citydrive_app::ScriptAction close;
                close.kind = citydrive_app::ActionKind::CloseAd;
                act(close);
            } else if (engine::GameObject* down = pressed_.get();
                       down && !adClose_ && engine::ControlAt(layout_, at) == down) {
                citydrive_app::ScriptAction press;
                press.kind = citydrive_app::ActionKind::Press;
                press.name = down->name;
                act(press);
            }
            // Cleared whatever the release hit, so sliding off a control cancels its press.
            pressed_ = nullptr;
            pressedAdClose_ = false;
            if (event.button.which != SDL_TOUCH_MOUSEID) touch_->Release(TouchControls::kMouse);
        }
    }
    // The pads' actions go out once all events are in, ahead of those from keys and controllers.
    for (const citydrive_app::ScriptAction& pad : touch_->TakeActions()) act(pad);
    if (!io.WantCaptureKeyboard || !overlayShown_) HandleKeys(act);
    // Read in each frame, since the window can be resized; the engine gets the new size before the
    // game's step.
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    if (engine_) {
        engine_->platform().screen.width = width_;
        engine_->platform().screen.height = height_;
        // Banners keep the phone's size in density-independent units on a window of any size.
        if (auto* sdk = engine_->FindSystem<packages::ads::MobileAds>())
            sdk->screenDensity =
                kPhoneDensity * static_cast<float>(std::min(width_, height_)) / kPhoneShortSide;
    }
    const std::uint64_t counter = SDL_GetPerformanceCounter();
    const double delta =
        static_cast<double>(counter - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = counter;
    // Present measures the game's step from this moment.
    frameStart_ = counter;
    return std::max(delta, 0.0);
}

// Draws and shows one frame. It uses engine_ unchecked, so it may run only between Attach and
// Detach, after a BeginFrame has set frameStart_.
void GameWindow::Present() {
    const std::uint64_t drawStart = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    gameSeconds_ = static_cast<double>(drawStart - frameStart_) / frequency;
    const double realTime = engine_->time().realtime;

    sound_->Mix(*engine_);
    CollectSceneShapes(shapes_, realTime);
    world_->Draw(shapes_, width_, height_);
    // Kept after the frame: the next BeginFrame finds the control under a press in it.
    layout_ = engine::LayOutInterface(width_, height_);

    // Both backends start their frame before ImGui does, as NewFrame uses the display size and
    // input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const engine::GameObject* hovered = engine::ControlAt(layout_, {mouseX_, mouseY_});
    // The background list lies under ImGui's windows and the foreground list over them. From
    // bottom to top that gives world, interface, touch controls, overlay, ads.
    canvas_->Paint(*ImGui::GetBackgroundDrawList(), layout_, hovered, pressed_.get());
    touch_->Place(layout_);
    touch_->Paint(*ImGui::GetBackgroundDrawList());
    adClose_ = ads_->Paint(*ImGui::GetForegroundDrawList(), width_, height_);
    // The drawing time shown is the previous frame's, as this frame's is known only after the
    // swap.
    if (overlayShown_) overlay_->Draw(*engine_, gameSeconds_, drawSeconds_);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    // Taken before the swap, after which the back buffer's content is undefined.
    TakeScreenshots();
    SDL_GL_SwapWindow(window_);
    drawSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - drawStart) / frequency;
    const std::string& scene = engine_->scenes().activeScene().name();
    // A new entry starts whenever the active scene's name changes, so going from A to B and back
    // to A reports three entries.
    if (costs_.empty() || costs_.back().scene != scene) costs_.push_back({scene});
    SceneCost& cost = costs_.back();
    ++cost.frames;
    cost.gameSeconds += gameSeconds_;
    cost.drawSeconds += drawSeconds_;
    const std::uint64_t end = SDL_GetPerformanceCounter();
    // Runs from the end of one Present to the end of the next, so it covers events, game step,
    // drawing and waiting.
    cost.wallSeconds += static_cast<double>(end - lastPresent_) / frequency;
    lastPresent_ = end;
}

// Saves the shots that are due, which have to be listed in order of time. Several due in one frame
// all get that frame's picture.
void GameWindow::TakeScreenshots() {
    const auto& shots = options_.screenshots;
    const double t = engine_->time().realtime;
    while (nextScreenshot_ < shots.size() && shots[nextScreenshot_].t <= t) {
        Picture picture;
        picture.width = width_;
        picture.height = height_;
        // Four bytes a pixel: 1280 by 720 takes 3,686,400. The cast comes first so that the
        // product is not computed in int.
        picture.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
        // Asks for rows without padding, which the row arithmetic below relies on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
        // OpenGL's rows run from the bottom, a PNG's from the top.
        const std::size_t row = static_cast<std::size_t>(width_) * 4;
        // Swaps rows from both ends towards the middle: with a height of 5, 0 with 4 and 1 with 3,
        // while row 2 stays.
        for (int y = 0; y < height_ / 2; ++y)
            std::swap_ranges(picture.rgba.begin() + y * row, picture.rgba.begin() + (y + 1) * row,
                             picture.rgba.begin() + (height_ - 1 - y) * row);
        // Makes each pixel opaque (bytes 3, 7, 11 and so on), as blending can leave other alpha
        // values that would show as transparency in the PNG.
        for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
        std::string why;
        if (!WritePng(shots[nextScreenshot_].file, picture, why))
            std::fprintf(stderr, "citydrive: %s\n", why.c_str());
        // Moves on even when writing failed, so a bad path is reported once and not in each later
        // frame.
        ++nextScreenshot_;
    }
}

}  // namespace citydrive_window
