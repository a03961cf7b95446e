// The culture's date-time text: a culture name, a line break, then the text. What parses is
// written back by the culture and parses to the same time; span arithmetic on any ticks is safe.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/platform/Culture.h"
#include "engine/platform/DateTime.h"
#include "fuzz/support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const std::size_t end = input.find('\n');
    const std::string_view name = end == std::string_view::npos ? std::string_view() : input.substr(0, end);
    const std::string_view text = end == std::string_view::npos ? input : input.substr(end + 1);

    const engine::Culture culture = engine::Culture::FromName(name);
    if (const auto time = culture.TryParse(text)) {
        const std::string written = culture.FormatGeneral(*time);
        const auto back = culture.TryParse(written);
        if (!back || *back != *time)
            fuzz::Fail("\"" + written + "\" does not read back as the time it shows");
    }

    if (size >= 8) {
        std::int64_t ticks = 0;
        std::memcpy(&ticks, data, sizeof ticks);
        const engine::TimeSpan span(ticks);
        const engine::DateTime start(2026, 1, 1);
        const engine::DateTime later = start + span;
        const engine::DateTime earlier = start - span;
        static_cast<void>(later - earlier);
        static_cast<void>((-span + span).TotalSeconds());
        static_cast<void>(span.Days() + span.Hours() + span.Minutes() + span.Seconds());
        static_cast<void>(later.Year() + later.Month() + later.Day() + earlier.Hour());
        static_cast<void>(start.AddSeconds(span.TotalSeconds() * 1e6).ticks());
        culture.FormatGeneral(later);
    }
    return 0;
}
