#include "app/HeadlessRun.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "app/ActionPlayer.h"
#include "app/Autopilot.h"
#include "app/ContentCheck.h"
#include "app/GameComponents.h"
#include "app/RunSummary.h"
#include "app/SaveFolder.h"
#include "app/ScriptRecorder.h"
#include "app/SessionScript.h"
#include "app/StateHash.h"
#include "app/StopSignals.h"
#include "app/TimedLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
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

}  // namespace

int RunHeadless(const AppOptions& options, std::FILE* out, std::FILE* err) {
    const auto wallStart = std::chrono::steady_clock::now();

    if (const auto problem = PrepareSaveFolder(options.saveFolder)) {
        Problem(err, *problem);
        return kExitBadInput;
    }
    std::vector<ScriptAction> script;
    if (options.script) {
        try {
            script = ReadScript(*options.script);
        } catch (const ScriptError& e) {
            Problem(err, e.what());
            return kExitBadInput;
        }
    }
    try {
        CheckContent(options.contentFolder, RegisterGameComponents);
    } catch (const ContentProblem& e) {
        Problem(err, e.what());
        return kExitBadInput;
    }
    ScriptRecorder recorder;
    if (options.record) {
        std::string why;
        if (!recorder.Open(*options.record, why)) {
            Problem(err, why);
            return kExitBadInput;
        }
    }

    const std::filesystem::path storeFile = options.saveFolder / engine::Platform::SettingsFileName;
    RunFigures figures;
    figures.startStore = ReadSavedStore(storeFile);
    TimedLog log(out, err, options.quiet);
    RunState state;
    bool saved = true;
    bool sceneBuilt = true;
    int missionsDone = 0;
    int stopSignal = 0;
    engine::TimeState lastTime;
    std::size_t errorsBeforeTeardown = 0;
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
        ActionPlayer player(engine, options.clock);

        LoadContent(options.contentFolder);
        engine.scenes().LoadScene(0);
        engine.Frame(0);  // the load happens at the end of the first frame
        log.Flush(engine.time());
        sceneBuilt = engine.scenes().activeBuildIndex() == 0;

        CompletionCounter counter(platform.settings);
        Autopilot autopilot;
        // Times are whole frames over the rate, not sums of deltas, so a recording writes them short.
        constexpr int kFramesPerSecond = 60;
        const double frame = 1.0 / kFramesPerSecond;
        const double limit = options.TimeLimit();
        std::int64_t tick = 0;
        double now = 0;
        double pausedFor = 0;  // real seconds the application spent in the background
        std::size_t next = 0;
        const auto act = [&](const ScriptAction& action) {
            ScriptAction stamped = action;
            stamped.t = now;
            player.Apply(stamped, now);
            recorder.Record(stamped);
        };
        while (sceneBuilt) {
            stopSignal = StopSignal();
            if (stopSignal || platform.application.quitRequested()) break;
            if (now + kTimeTolerance >= limit) break;
            if (options.missions && counter.total() >= *options.missions) break;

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
                engine.Frame(frame + pausedFor);
                pausedFor = 0;
            }
            now = static_cast<double>(++tick) / kFramesPerSecond;
            log.Flush(engine.time());
            counter.Observe(platform.settings);
        }
        missionsDone = counter.total();

        if (sceneBuilt) {
            platform.application.Quit();  // saves the settings
            log.Flush(engine.time());
            // A failed save leaves the store unsaved, so this tries once more and says how it went.
            saved = platform.settings.Save();
            log.Flush(engine.time());
        }
        CaptureScene(state);
        for (int i = 0; i < game::MissionTypeCount; ++i)
            figures.completedThisRun[i] = counter.completed(static_cast<game::MissionType>(i));
        figures.ads = CountAds(network);
        lastTime = engine.time();
        errorsBeforeTeardown = log.errorCount();
    }
    // The engine saved once more after its scenes went away (what they wrote while going).
    log.Flush(lastTime);
    if (log.SawErrorSince(errorsBeforeTeardown, "Settings file", "could not be saved")) saved = false;

    if (!sceneBuilt) {
        Problem(err,
                "scene 0 of " + options.contentFolder.string() + " could not be built; nothing was played");
        return kExitFailed;
    }
    if (!recorder.Close()) {
        Problem(err, options.record->string() + ": the recording could not be written");
        return kExitFailed;
    }

    state.store = ReadSavedStore(storeFile);
    figures.endStore = state.store;
    figures.gameTime = lastTime.time;
    figures.realTime = lastTime.realtime;
    figures.wallTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (options.printStore) std::fputs((state.store.dump(2) + "\n").c_str(), out);
    std::fputs(FormatSummary(figures).c_str(), out);
    std::fputs(("State hash: " + HashOf(state) + "\n").c_str(), out);
    std::fflush(out);

    if (stopSignal)
        Problem(err, std::string("stopped by ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM") +
                         (saved ? "; progress saved" : ""));
    if (!saved) {
        Problem(err, "progress could not be saved to " + storeFile.string());
        return kExitFailed;
    }
    if (options.missions && missionsDone < *options.missions) {
        Problem(err, engine::Format::Int(missionsDone) + " of " + engine::Format::Int(*options.missions) +
                         " levels completed before the time limit of " +
                         engine::Format::General(options.TimeLimit()) + " s");
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace citydrive_app
