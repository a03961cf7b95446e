#include "app/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ActionPlayer.h"
#include "app/Autopilot.h"
#include "app/ContentCheck.h"
#include "app/FrameTimes.h"
#include "app/GameComponents.h"
#include "app/PlayWatcher.h"
#include "app/RunSummary.h"
#include "app/SaveFolder.h"
#include "app/ScriptRecorder.h"
#include "app/SessionScript.h"
#include "app/StateHash.h"
#include "app/StopSignals.h"
#include "app/TimedLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ParsedContent.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/PlayView.h"
#include "lab/SessionEvents.h"
#include "packages/ads/SimulatedAdNetwork.h"

namespace citydrive_app {

namespace {

void Problem(std::FILE* err, const std::string& line) {
    std::fputs(("citydrive: " + line + "\n").c_str(), err);
}

engine::PlatformOptions PlatformFor(const AppOptions& o) {
    engine::PlatformOptions p;
    p.saveFolder = o.saveFolder;
    p.cultureName = o.culture;
    p.fixedTime = o.clock;
    p.reachability = o.networkOn ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                 : engine::NetworkReachability::NotReachable;
    p.randomSeed = o.seed;
    p.openAddresses = false;  // headless: opened addresses are only recorded
    return p;
}

AdsShown CountAds(const packages::ads::SimulatedAdNetwork& network) {
    using packages::ads::AdFormat;
    return {network.shownCount(AdFormat::Interstitial), network.shownCount(AdFormat::Rewarded),
            network.shownCount(AdFormat::Banner), network.shownCount(AdFormat::AppOpen)};
}

// Everything a run needs before the engine starts, checked so that bad input stops it before
// anything is saved. Returns the exit status when the run cannot go on.
std::optional<int> Prepare(const AppOptions& options, std::FILE* err, SaveFolderLock& lock,
                           std::vector<ScriptAction>& script, ScriptRecorder& recorder,
                           citydrive_lab::SessionEvents& events,
                           const std::shared_ptr<engine::ParsedContent>& parsed) {
    if (const auto problem = PrepareSaveFolder(options.saveFolder, lock)) {
        Problem(err, *problem);
        return kExitBadInput;
    }
    if (options.script) {
        try {
            script = ReadScript(*options.script, options.seconds.value_or(kLongestScript));
        } catch (const ScriptError& e) {
            Problem(err, e.what());
            return kExitBadInput;
        }
    }
    try {
        if (const std::string unwired = CheckContent(options.contentFolder, RegisterGameComponents, parsed);
            !unwired.empty())
            std::fprintf(err, "citydrive: warning: %s\n", unwired.c_str());
    } catch (const ContentProblem& e) {
        Problem(err, e.what());
        return kExitBadInput;
    }
    if (options.record) {
        std::string why;
        if (!recorder.Open(*options.record, why)) {
            Problem(err, why);
            return kExitBadInput;
        }
    }
    if (options.events) {
        std::string why;
        if (!events.Open(*options.events, why)) {
            Problem(err, why);
            return kExitBadInput;
        }
    }
    return std::nullopt;
}

// What a played run leaves for its report.
struct Played {
    bool sceneBuilt = true;
    bool saved = true;
    bool eventsWritten = true;
    int stopSignal = 0;
    int missionsDone = 0;
    bool allKindsDone = false;
    engine::TimeState lastTime;
    RunState state;
    RunFigures figures;
};

// The frame loop from scene 0 until the time limit, the missions, a quit or a stop signal; then
// the application quits and saves and the engine is torn down. Throws ContentProblem when the
// content can no longer be loaded (nothing is saved then).
citydrive_lab::PlayCounts CountsOf(const PlayWatcher& watcher) {
    citydrive_lab::PlayCounts counts;
    for (int i = 0; i < game::MissionTypeCount; ++i) {
        counts.missions[i] = watcher.missionsStarted(static_cast<game::MissionType>(i));
        counts.levels[i] = watcher.levelsCompleted(static_cast<game::MissionType>(i));
    }
    return counts;
}

Played Play(const AppOptions& options, const std::vector<ScriptAction>& script, ScriptRecorder& recorder,
            citydrive_lab::SessionEvents& events, TimedLog& log, FrameTimes& frameTimes, FrameHost* host,
            const std::shared_ptr<engine::ParsedContent>& parsed) {
    Played run;
    // Outlives the engine: its last save comes while the engine goes.
    engine::Subscription saves;
    {
        engine::Engine engine(PlatformFor(options));
        RegisterGameComponents();
        engine::Platform& platform = engine.platform();
        platform.systemInfo.SetSystemMemorySize(options.memoryMb);
        platform.systemInfo.SetProcessorCount(options.cores);
        packages::ads::SimulatedAdNetworkConfig adConfig;
        adConfig.seed = options.seed;
        adConfig.fillRate = options.fillRate;
        auto& network = engine.GetOrCreateSystem<packages::ads::SimulatedAdNetwork>(adConfig);
        // Made before play rather than by the city's first collider: Bullet fills its large pools
        // as it starts, which made that load the longest frame of a run.
        engine.GetOrCreateSystem<engine::PhysicsWorld>();
        ActionPlayer player(engine, options.clock);
        if (events.isOpen()) events.Attach(engine, network);

        // Every save the engine makes, the last one after the scenes are gone included.
        saves = platform.settings.OnSave([&run](bool saved) { run.saved = saved; });

        // What the check read: no file is read again, and no scene's first load parses its file.
        LoadContent(options.contentFolder, parsed);
        engine.scenes().LoadScene(0);
        engine.Frame(0);  // the load happens at the end of the first frame
        log.Flush(engine.time());
        run.sceneBuilt = engine.scenes().activeBuildIndex() == 0;
        if (host && run.sceneBuilt) host->Attach(engine);

        // The run's one look at the game: the view of play, and the watcher that counts from it.
        game::PlayView view;
        PlayWatcher watcher;
        view.Update();
        Autopilot autopilot(view, watcher);
        // Times are whole frames over the rate, not sums of deltas, so a recording writes them short.
        constexpr int kFramesPerSecond = 60;
        double frame = 1.0 / kFramesPerSecond;
        // A script alone runs at least to its last action, so a recording that ends with the run's
        // quit replays to its end however long the run was.
        double limit = options.TimeLimit();
        if (!script.empty() && !options.seconds && !options.missions)
            limit = std::max(limit, script.back().t + frame);
        std::int64_t tick = 0;
        double now = 0;
        double pausedFor = 0;  // real seconds the application spent in the background
        std::size_t next = 0;
        // Made once: the autopilot is handed it every frame.
        const Autopilot::Act act = [&](const ScriptAction& action) {
            ScriptAction stamped = action;
            stamped.t = now;
            player.Apply(stamped, now);
            recorder.Record(stamped);
        };
        std::optional<FrameTimes::Frame> timed;  // the frame just run, until the view has seen it
        while (run.sceneBuilt) {
            run.stopSignal = StopSignal();
            if (run.stopSignal || platform.application.quitRequested()) break;
            if (now + kTimeTolerance >= limit) break;
            if (options.missions && watcher.totalLevels() >= *options.missions) break;
            if (options.PlaysEveryKind() && watcher.allKindsDone()) break;
            if (host) {
                const std::optional<double> delta = host->BeginFrame(act);
                if (!delta) break;
                frame = *delta;
            }

            player.Tick(now);
            for (; next < script.size() && script[next].t <= now + kTimeTolerance; ++next) {
                player.Apply(script[next], now);
                recorder.Record(script[next]);
            }
            if (options.AutopilotPlays()) autopilot.Step(now, act);
            log.Flush(engine.time());
            if (platform.application.quitRequested()) break;

            // In the background no frame runs; the first one back gets the time that passed.
            if (platform.application.isPaused()) {
                pausedFor += frame;
            } else {
                const std::uint64_t flushes = platform.settings.flushCount();
                const std::uint64_t steps = engine.time().fixedStepCount;
                const auto frameStart = std::chrono::steady_clock::now();
                engine.Frame(frame + pausedFor);
                const auto frameEnd = std::chrono::steady_clock::now();
                // Read after the frame, so a frame that loads a scene counts under the scene it loads;
                // the mission once the view has seen the frame.
                if (options.frameTimes)
                    timed = FrameTimes::Frame{std::chrono::duration<double>(frameEnd - frameStart).count(),
                                              platform.settings.flushCount() - flushes,
                                              engine.time().fixedStepCount - steps,
                                              engine.scenes().activeBuildIndex(),
                                              engine.time().fixedDeltaTime,
                                              "-"};
                pausedFor = 0;
            }
            // A host's frames come from its clock: its time is the sum of them.
            now = host ? now + frame : static_cast<double>(++tick) / kFramesPerSecond;
            log.Flush(engine.time());
            view.Update();
            if (timed) {
                if (const auto mission = view.missionInPlay())
                    timed->mission = game::MissionTypeName(*mission);
                frameTimes.Add(*timed);
                timed.reset();
            }
            watcher.Observe(view);
            events.Observe(now, CountsOf(watcher));
            if (host) host->Present();
        }
        // However the run ended, its recording ends with the quit that ends it.
        if (!platform.application.quitRequested()) {
            ScriptAction quit;
            quit.kind = ActionKind::Quit;
            quit.t = now;
            recorder.Record(quit);
        }
        run.eventsWritten = events.Finish(now);
        if (host && run.sceneBuilt) host->Detach();
        run.missionsDone = watcher.totalLevels();
        run.allKindsDone = watcher.allKindsDone();

        if (run.sceneBuilt) {
            platform.application.Quit();  // saves the settings
            log.Flush(engine.time());
            // A failed save leaves the store unsaved, so this tries once more.
            platform.settings.Save();
            log.Flush(engine.time());
        }
        CaptureScene(run.state);
        for (int i = 0; i < game::MissionTypeCount; ++i) {
            run.figures.completedThisRun[i] = watcher.levelsCompleted(static_cast<game::MissionType>(i));
            run.figures.missionsThisRun[i] = watcher.missionsStarted(static_cast<game::MissionType>(i));
        }
        run.figures.ads = CountAds(network);
        run.figures.coins = view.coinsEarned();
        run.lastTime = engine.time();
    }
    // The engine saved once more after its scenes went away (what they wrote while going).
    log.Flush(run.lastTime);
    return run;
}

}  // namespace

int RunHeadless(const AppOptions& options, std::FILE* out, std::FILE* err, FrameHost* host) {
    const auto wallStart = std::chrono::steady_clock::now();
    SaveFolderLock lock;  // held until the run has saved for the last time and read it back
    std::vector<ScriptAction> script;
    ScriptRecorder recorder;
    citydrive_lab::SessionEvents events;
    const auto parsed = std::make_shared<engine::ParsedContent>();
    if (const auto status = Prepare(options, err, lock, script, recorder, events, parsed)) return *status;

    const std::filesystem::path storeFile = options.saveFolder / engine::Platform::SettingsFileName;
    const nlohmann::json startStore = ReadSavedStore(storeFile);
    TimedLog log(out, err, options.quiet);
    Played run;
    FrameTimes frameTimes;
    try {
        run = Play(options, script, recorder, events, log, frameTimes, host, parsed);
    } catch (const ContentProblem& e) {
        Problem(err, e.what());
        return kExitBadInput;
    }
    if (!run.sceneBuilt) {
        Problem(err,
                "scene 0 of " + options.contentFolder.string() + " could not be built; nothing was played");
        return kExitFailed;
    }
    if (!run.eventsWritten) {
        Problem(err, options.events->string() + ": the events could not be written");
        return kExitFailed;
    }
    if (options.frameTimes && !frameTimes.Write(*options.frameTimes)) {
        Problem(err, options.frameTimes->string() + ": the frame times could not be written");
        return kExitFailed;
    }
    if (!recorder.Close()) {
        Problem(err, options.record->string() + ": the recording could not be written");
        return kExitFailed;
    }

    RunFigures& figures = run.figures;
    run.state.store = ReadSavedStore(storeFile);
    figures.startStore = startStore;
    figures.endStore = run.state.store;
    figures.gameTime = run.lastTime.time;
    figures.realTime = run.lastTime.realtime;
    figures.wallClock = host != nullptr;
    figures.wallTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (options.printStore) std::fputs((run.state.store.dump(2) + "\n").c_str(), out);
    std::fputs(FormatSummary(figures).c_str(), out);
    std::fputs(("State hash: " + HashOf(run.state) + "\n").c_str(), out);
    std::fflush(out);

    if (run.stopSignal)
        Problem(err, std::string("stopped by ") + (run.stopSignal == SIGINT ? "SIGINT" : "SIGTERM") +
                         (run.saved ? "; progress saved" : ""));
    if (!run.saved) {
        Problem(err, "progress could not be saved to " + storeFile.string());
        return kExitFailed;
    }
    if (options.missions && run.missionsDone < *options.missions) {
        Problem(err, engine::Format::Int(run.missionsDone) + " of " + engine::Format::Int(*options.missions) +
                         " levels completed before the time limit of " +
                         engine::Format::General(options.TimeLimit()) + " s");
        return kExitFailed;
    }
    if (options.PlaysEveryKind() && !run.allKindsDone && !run.stopSignal) {
        Problem(err, "not every kind of mission was completed before the time limit of " +
                         engine::Format::General(options.TimeLimit()) + " s");
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace citydrive_app
