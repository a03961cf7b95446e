#include "packages/analytics/Analytics.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace packages::analytics {

Analytics& Analytics::Current() {
    return engine::Engine::Current().GetOrCreateSystem<Analytics>();
}

MemorySink& Analytics::UseMemorySink() {
    auto memory = std::make_unique<MemorySink>();
    MemorySink& ref = *memory;
    sink_ = std::move(memory);
    return ref;
}

AnalyticsSink& Analytics::sink() {
    if (!sink_) {
        const engine::Platform* platform = engine::Platform::TryCurrent();
        const auto& settingsFile = platform ? platform->settings.file() : std::nullopt;
        if (settingsFile) {
            // The first event comes from an ad callback in the middle of a frame: a save folder
            // that cannot be written must not end the game there.
            try {
                sink_ = std::make_unique<JsonLinesFileSink>(settingsFile->parent_path() / FileName);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string(e.what()) + "; analytics events are kept in memory");
            }
        }
        if (!sink_) sink_ = std::make_unique<MemorySink>();
    }
    return *sink_;
}

void Analytics::LogEvent(std::string_view name, std::vector<Parameter> parameters) {
    if (!collectionEnabled_) return;
    sink().Write(AnalyticsEvent{std::string(name), std::move(parameters)});
}

void Analytics::CheckAndFixDependencies(DependencyCompletion completion) {
    if (completion) pending_.push_back(std::move(completion));
}

void Analytics::Update(float /*unscaledSeconds*/) {
    // Completions queued by a completion wait for the next frame.
    auto due = std::exchange(pending_, {});
    for (auto& completion : due) completion(dependencyStatus_);
}

}  // namespace packages::analytics
