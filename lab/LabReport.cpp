/*
 * Turns the lab's description and its session lines into one HTML page of charts and tables.
 * BuildReport sorts pointers to the sessions into a VariantData per variant, grouped by player and
 * by player-day, and hands those to the chart and table builders, which return strings that it
 * joins. A variant's place in that vector is shared by all of them: it picks the colour, the
 * column and the baseline, which is the first variant. Charts pool the values of sessions or
 * player-days, while Table reduces each player to one value first and compares the same players
 * across variants.
 */
#include "lab/LabReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "lab/Bootstrap.h"
#include "lab/PolicyCheck.h"
#include "lab/SessionFigures.h"

namespace citydrive_lab {

namespace {

using nlohmann::json;

constexpr int kBins = 12;
constexpr int kChartWidth = 360;  // pixels
constexpr int kChartHeight = 170;
constexpr int kPlotLeft = 40;
constexpr int kPlotBottom = 140;
constexpr int kPlotTop = 20;
constexpr const char* kColours[] = {"#3b6ea8", "#c0612b", "#4d8f4a", "#8a5aa8", "#a8903b"};

// Escapes in one pass over the input, so the ampersand that begins a replacement is not itself
// escaped again.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Number(double value, int decimals = 2) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // A small negative value can round to a signed zero: -0.004 at two decimals prints as -0.00,
    // and the leading sign is cut to leave 0.00.
    return std::string(text) == "-0.00" || std::string(text) == "-0.000" ? std::string(text).substr(1) : text;
}

const char* Colour(std::size_t variant) {
    return kColours[variant % std::size(kColours)];
}

// A format missing from per_minute adds 0, but per_minute itself must be in the session line,
// since operator[] on a const json object requires the key to exist.
double FullScreenPerMinute(const json& s) {
    double sum = 0;
    for (std::string_view f : kFullScreenFormats) sum += s["per_minute"].value(std::string(f), 0.0);
    return sum;
}

int Count(const json& s, const char* group, const std::string& key) {
    return s.contains(group) ? s[group].value(key, 0) : 0;
}

int Banners(const json& s) {
    int sum = 0;
    for (std::string_view b : kBannerNames) sum += Count(s, "impressions", "banner_" + std::string(b));
    return sum;
}

// The sessions of one variant, with what the charts and the table need of them.
struct VariantData {
    std::string name;
    // Not owned: the pointers lead into the sessions vector given to BuildReport, which must stay
    // alive and unchanged while the page is built.
    std::vector<const json*> sessions;
    std::map<std::pair<int, int>, std::vector<const json*>> byPlayerDay;
    std::map<int, std::vector<const json*>> byPlayer;
};

struct Chart {
    std::string title;
    std::string unit;
    std::function<std::vector<double>(const VariantData&)> values;
};

// Adds up a player's sessions within each day: two sessions worth 0.02 and 0.03 on the same day
// give one value of 0.05. Days without a session give no value, so they do not pull a mean down;
// PerDay does count them.
std::vector<double> PerPlayerDay(const VariantData& v, const std::function<double(const json&)>& of) {
    std::vector<double> values;
    for (const auto& [key, sessions] : v.byPlayerDay) {
        double sum = 0;
        for (const json* s : sessions) sum += of(*s);
        values.push_back(sum);
    }
    return values;
}

// An empty chart: its frame and the axis its bars or points stand on.
std::string ChartOpening() {
    // The svg element is left open; each caller adds its marks and labels and closes it.
    std::string svg = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(kChartWidth) + "\" height=\"" + std::to_string(kChartHeight) +
                      "\" viewBox=\"0 0 " + std::to_string(kChartWidth) + " " + std::to_string(kChartHeight) +
                      "\">";
    svg += "<line x1=\"" + std::to_string(kPlotLeft) + "\" y1=\"" + std::to_string(kPlotBottom) + "\" x2=\"" +
           std::to_string(kChartWidth - 10) + "\" y2=\"" + std::to_string(kPlotBottom) +
           "\" stroke=\"#444\"/>";
    return svg;
}

std::string Histogram(const std::vector<std::vector<double>>& perVariant, const std::string& unit) {
    double low = 0;
    double high = 0;
    bool any = false;
    for (const auto& values : perVariant)
        for (double v : values) {
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
    std::string svg = ChartOpening();
    if (!any) {
        // The text carries the mark class because the render check counts a chart as drawn only if
        // it holds a mark.
        svg += "<text class=\"mark\" x=\"" + std::to_string(kChartWidth / 2) +
               "\" y=\"80\" text-anchor=\"middle\">no sessions</text></svg>";
        return svg;
    }
    // When all values are equal the range is zero, so a width of 1 avoids dividing by it; every
    // value then lands in bin 0.
    const double width = high > low ? (high - low) / kBins : 1;
    std::vector<std::vector<int>> counts(perVariant.size(), std::vector<int>(kBins, 0));
    int most = 1;
    for (std::size_t v = 0; v < perVariant.size(); ++v)
        for (double value : perVariant[v]) {
            // Unless all values are equal, the highest one divides to 12, one past the last bin,
            // so the clamp puts it in bin 11.
            const int bin = std::clamp(static_cast<int>((value - low) / width), 0, kBins - 1);
            most = std::max(most, ++counts[v][static_cast<std::size_t>(bin)]);
        }
    // The plot is 310 pixels wide, so a bin gets about 25.8 and, with two variants, each bar about
    // 12.9, less one pixel of space to the next.
    const double plotWidth = kChartWidth - 10 - kPlotLeft;
    const double binPixels = plotWidth / kBins;
    const double barPixels = binPixels / static_cast<double>(perVariant.size());
    for (std::size_t v = 0; v < perVariant.size(); ++v)
        for (int b = 0; b < kBins; ++b) {
            const int n = counts[v][static_cast<std::size_t>(b)];
            if (n == 0) continue;
            // The tallest bar fills the 120 pixels between top and bottom: with most at 4, a count
            // of 3 is 90 high and starts at y 50, as y grows downwards in SVG.
            const double h = (kPlotBottom - kPlotTop) * static_cast<double>(n) / most;
            svg += "<rect class=\"mark\" x=\"" +
                   Number(kPlotLeft + b * binPixels + static_cast<double>(v) * barPixels, 1) + "\" y=\"" +
                   Number(kPlotBottom - h, 1) + "\" width=\"" + Number(std::max(1.0, barPixels - 1), 1) +
                   "\" height=\"" + Number(h, 1) + "\" fill=\"" + Colour(v) + "\"><title>" +
                   std::to_string(n) + " from " + Number(low + b * width, 3) + " " + Escape(unit) +
                   "</title></rect>";
        }
    svg += "<text x=\"" + std::to_string(kPlotLeft) + "\" y=\"158\" font-size=\"11\">" + Number(low, 2) +
           "</text>";
    svg += "<text x=\"" + std::to_string(kChartWidth - 10) +
           "\" y=\"158\" font-size=\"11\" text-anchor=\"end\">" + Number(low + width * kBins, 2) + " " +
           Escape(unit) + "</text>";
    svg += "<text x=\"" + std::to_string(kPlotLeft - 4) + "\" y=\"" + std::to_string(kPlotTop + 4) +
           "\" font-size=\"11\" text-anchor=\"end\">" + std::to_string(most) + "</text>";
    svg += "<text x=\"" + std::to_string(kPlotLeft - 4) + "\" y=\"" + std::to_string(kPlotBottom) +
           "\" font-size=\"11\" text-anchor=\"end\">0</text></svg>";
    return svg;
}

// Mean coins per player-day by source, a group of bars per source, one bar per variant.
std::string CoinBars(const std::vector<VariantData>& variants) {
    std::vector<std::string> sources(std::begin(kCoinSources), std::end(kCoinSources));
    // Spending is not a source, but is drawn as a last group beside them; it is read from
    // coins_spent instead of coins_earned.
    sources.push_back("spent");
    std::vector<std::vector<double>> means(variants.size());
    double most = 1;
    for (std::size_t v = 0; v < variants.size(); ++v)
        for (const std::string& source : sources) {
            const auto values = PerPlayerDay(variants[v], [&](const json& s) {
                return source == "spent" ? s.value("coins_spent", 0) : Count(s, "coins_earned", source);
            });
            double sum = 0;
            for (double x : values) sum += x;
            means[v].push_back(values.empty() ? 0 : sum / static_cast<double>(values.size()));
            most = std::max(most, means[v].back());
        }
    std::string svg = ChartOpening();
    const double groupPixels = (kChartWidth - 10 - kPlotLeft) / static_cast<double>(sources.size());
    const double barPixels =
        (groupPixels - 8) / static_cast<double>(std::max<std::size_t>(1, variants.size()));
    for (std::size_t g = 0; g < sources.size(); ++g) {
        for (std::size_t v = 0; v < variants.size(); ++v) {
            // A mean of 0 still gets a bar one pixel high, so it can be seen and hovered over,
            // unlike an empty bin of a histogram.
            const double h = std::max(1.0, (kPlotBottom - kPlotTop) * means[v][g] / most);
            svg += "<rect class=\"mark\" x=\"" + Number(kPlotLeft + g * groupPixels + 4 + v * barPixels, 1) +
                   "\" y=\"" + Number(kPlotBottom - h, 1) + "\" width=\"" +
                   Number(std::max(1.0, barPixels - 1), 1) + "\" height=\"" + Number(h, 1) + "\" fill=\"" +
                   Colour(v) + "\"><title>" + Escape(variants[v].name) + ": " + Number(means[v][g], 1) +
                   "</title></rect>";
        }
        svg += "<text x=\"" + Number(kPlotLeft + (g + 0.5) * groupPixels, 1) +
               "\" y=\"158\" font-size=\"11\" text-anchor=\"middle\">" + sources[g] + "</text>";
    }
    svg += "<text x=\"" + std::to_string(kPlotLeft - 4) + "\" y=\"" + std::to_string(kPlotTop + 4) +
           "\" font-size=\"11\" text-anchor=\"end\">" + Number(most, 0) + "</text></svg>";
    return svg;
}

// A figure compared across variants: one value per player (its own mean), absent when the
// player has nothing to measure.
struct Figure {
    std::string name;
    int decimals;
    // Takes one player's sessions on one variant and the number of days in the lab. An empty
    // result keeps the player out of both the mean and the differences, where a 0 would count.
    std::function<std::optional<double>(const std::vector<const json*>&, int days)> perPlayer;
};

// Each session weighs the same however long it lasted: rates of 0.5 and 1.5 give 1.
std::optional<double> SessionMean(const std::vector<const json*>& sessions,
                                  const std::function<double(const json&)>& of) {
    if (sessions.empty()) return std::nullopt;
    double sum = 0;
    for (const json* s : sessions) sum += of(*s);
    return sum / static_cast<double>(sessions.size());
}

// Divides by the days of the lab, not by the days the player turned up: 0.06 earned on one day of
// three gives 0.02.
std::optional<double> PerDay(const std::vector<const json*>& sessions, int days,
                             const std::function<double(const json&)>& of) {
    if (sessions.empty() || days <= 0) return std::nullopt;
    double sum = 0;
    for (const json* s : sessions) sum += of(*s);
    return sum / days;
}

// The order of this list is part of the result: Table mixes a figure's position into its bootstrap
// seed, so inserting one in the middle gives the later ones other seeds and may shift their
// intervals slightly.
std::vector<Figure> Figures() {
    std::vector<Figure> figures;
    // Both helpers wrap a per-session function into the per-player form that Figure wants. The
    // inner lambda captures it by value, because it lives on in the returned list after this
    // function ends.
    const auto perSession = [](std::string name, int decimals, std::function<double(const json&)> of) {
        return Figure{std::move(name), decimals,
                      [of](const std::vector<const json*>& s, int) { return SessionMean(s, of); }};
    };
    const auto perDay = [](std::string name, int decimals, std::function<double(const json&)> of) {
        return Figure{std::move(name), decimals,
                      [of](const std::vector<const json*>& s, int days) { return PerDay(s, days, of); }};
    };
    figures.push_back(perSession("full-screen ads per minute of play", 3, FullScreenPerMinute));
    for (std::string_view f : kFullScreenFormats)
        figures.push_back(
            perSession(std::string(f) + " impressions per session", 2,
                       [key = std::string(f)](const json& s) { return Count(s, "impressions", key); }));
    figures.push_back(
        perSession("banner impressions per session", 2, [](const json& s) { return Banners(s); }));
    figures.push_back(
        perDay("revenue per player-day (USD)", 4, [](const json& s) { return s.value("revenue", 0.0); }));
    // A session without a number here is skipped: 60, 90 and null give 75. A player with no number
    // at all has no value, rather than 0, which would read as an ad at the very start.
    figures.push_back(
        {"time to the first full-screen ad (s)", 1, [](const std::vector<const json*>& sessions, int) {
             double sum = 0;
             int n = 0;
             for (const json* s : sessions)
                 if ((*s)["first_full_screen_seconds"].is_number()) {
                     sum += (*s)["first_full_screen_seconds"].get<double>();
                     ++n;
                 }
             return n ? std::optional<double>(sum / n) : std::nullopt;
         }});
    for (std::string_view source : kCoinSources)
        figures.push_back(
            perDay("coins from " + std::string(source) + " per player-day", 1,
                   [key = std::string(source)](const json& s) { return Count(s, "coins_earned", key); }));
    figures.push_back(
        perDay("coins spent per player-day", 1, [](const json& s) { return s.value("coins_spent", 0); }));
    figures.push_back(perSession("levels completed per session", 2, [](const json& s) {
        int sum = 0;
        for (const auto& [kind, n] : s["levels"].items()) sum += n.get<int>();
        return sum;
    }));
    for (const char* what : {"made", "taken", "declined"})
        figures.push_back(
            perSession(std::string("offers ") + what + " per session", 2,
                       [key = std::string(what)](const json& s) { return Count(s, "offers", key); }));
    return figures;
}

std::string Table(const std::vector<VariantData>& variants, int days, std::uint64_t seed) {
    std::string html = "<table><tr><th>figure</th>";
    for (const VariantData& v : variants) html += "<th>" + Escape(v.name) + " (mean per player)</th>";
    for (std::size_t v = 1; v < variants.size(); ++v)
        html += "<th>" + Escape(variants[v].name) + " &minus; " + Escape(variants[0].name) +
                " [95% interval]</th>";
    html += "</tr>\n";
    const std::vector<Figure> figures = Figures();
    for (std::size_t f = 0; f < figures.size(); ++f) {
        const Figure& figure = figures[f];
        html += "<tr><td>" + Escape(figure.name) + "</td>";
        std::vector<std::map<int, double>> values(variants.size());
        for (std::size_t v = 0; v < variants.size(); ++v) {
            double sum = 0;
            for (const auto& [player, sessions] : variants[v].byPlayer)
                if (const auto value = figure.perPlayer(sessions, days)) {
                    values[v][player] = *value;
                    sum += *value;
                }
            // A mean of player values, in which a player with many sessions weighs no more than
            // one with few.
            html +=
                "<td>" +
                (values[v].empty() ? std::string("&ndash;")
                                   : Number(sum / static_cast<double>(values[v].size()), figure.decimals)) +
                "</td>";
        }
        for (std::size_t v = 1; v < variants.size(); ++v) {
            // The same players on both: each player's difference, resampled by player.
            std::vector<double> differences;
            // Players without a value on both sides drop out, so this need not equal the
            // difference of the two means in the row. If the baseline has 2 and 4 and the variant
            // only 3 for the first player, both means are 3 but the difference is 1.
            for (const auto& [player, value] : values[v])
                if (const auto base = values[0].find(player); base != values[0].end())
                    differences.push_back(value - base->second);
            if (differences.empty()) {
                html += "<td>&ndash;</td>";
                continue;
            }
            // The seed depends only on the lab's seed and the cell's row and column, so the same
            // input gives the same seed again, whatever the other cells do.
            const MeanDifference d = BootstrapMeanDifference(differences, Hash(seed, f, v, 11));
            // Bold only if the whole interval lies on one side of zero: 0.1 to 0.4 is, -0.1 to 0.4
            // is not. The unrounded bounds are compared, so a bold cell can still show a bound
            // printed as 0.00.
            const bool clear = d.low > 0 || d.high < 0;
            html += std::string("<td") + (clear ? " class=\"clear\"" : "") + ">" +
                    Number(d.mean, figure.decimals) + " [" + Number(d.low, figure.decimals) + ", " +
                    Number(d.high, figure.decimals) + "]</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

// Each cell gives all breaks of a rule and, in brackets, the sessions with at least one: sessions
// with 2, 0 and 1 breaks show 3 (2).
std::string PolicyTable(const std::vector<VariantData>& variants, double gap) {
    std::string html = "<table><tr><th>rule</th>";
    for (const VariantData& v : variants) html += "<th>" + Escape(v.name) + ": breaks (sessions)</th>";
    html += "</tr>\n";
    for (int r = 0; r < kPolicyRuleCount; ++r) {
        // The cast relies on the rules being numbered from 0 without gaps.
        const auto rule = static_cast<PolicyRule>(r);
        std::string text(PolicyRuleText(rule));
        if (rule == PolicyRule::TooClose) text += " of " + Number(gap, 0) + " s";
        html += "<tr><td>" + Escape(text) + "</td>";
        for (const VariantData& v : variants) {
            int breaks = 0;
            int sessions = 0;
            for (const json* s : v.sessions) {
                // The session lines must have been written with the same keys; a rule missing from
                // a line counts as 0.
                const int n = Count(*s, "policy", std::string(PolicyRuleKey(rule)));
                breaks += n;
                sessions += n > 0 ? 1 : 0;
            }
            html += "<td>" + std::to_string(breaks) + " (" + std::to_string(sessions) + ")</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}table{border-collapse:collapse;margin:1em 0}"
    "td,th{border:1px solid #bbb;padding:4px "
    "8px;text-align:right}td:first-child,th:first-child{text-align:left}"
    "td.clear{font-weight:bold}.charts{display:flex;flex-wrap:wrap;gap:1.5em}figure{margin:0}"
    "figcaption{font-weight:bold;margin-bottom:4px}.key span{display:inline-block;margin-right:1em}"
    ".key i{display:inline-block;width:12px;height:12px;margin-right:4px}";

// Marks the page once laid out: how many charts it has and how many a browser drew with a size.
constexpr const char* kRenderCheck =
    "addEventListener('load',function(){var c=document.querySelectorAll('svg.chart'),n=0;"
    "for(var i=0;i<c.length;i++){var b=c[i].getBBox(),r=c[i].getBoundingClientRect();"
    "if(b.width>0&&b.height>0&&r.width>0&&r.height>0&&c[i].querySelectorAll('.mark').length>0)n++;}"
    "document.body.setAttribute('data-charts',c.length);document.body.setAttribute('data-rendered',n);});";

}  // namespace

std::string BuildReport(const json& lab, const std::vector<json>& sessions) {
    std::vector<VariantData> variants;
    // Keeps the order of the description, which the lookup in lab["variants"] below relies on for
    // matching indexes.
    for (const json& v : lab.value("variants", json::array()))
        variants.push_back({v.value("name", ""), {}, {}, {}});
    // A session whose variant is not listed in the description is matched by none and left out of
    // the page.
    for (const json& s : sessions)
        for (VariantData& v : variants)
            if (v.name == s.value("variant", "")) {
                v.sessions.push_back(&s);
                v.byPlayerDay[{s.value("player", 0), s.value("day", 0)}].push_back(&s);
                v.byPlayer[s.value("player", 0)].push_back(&s);
            }
    const int days = lab.value("days", 1);
    const double gap = lab.value("min_gap", 30.0);

    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>citydrive ad pacing "
        "lab</title><style>";
    html += kStyle;
    html += "</style><script>";
    html += kRenderCheck;
    html += "</script></head><body>\n<h1>citydrive ad pacing lab</h1>\n<table>";
    html += "<tr><td>players</td><td>" + std::to_string(lab.value("players", 0)) + "</td></tr>";
    html += "<tr><td>days</td><td>" + std::to_string(days) + "</td></tr>";
    html += "<tr><td>profile mix</td><td>" + Escape(lab.value("mix", "")) + "</td></tr>";
    html += "<tr><td>seed</td><td>" + std::to_string(lab.value("seed", std::uint64_t{0})) + "</td></tr>";
    html += "<tr><td>long session</td><td>" + Number(lab.value("session_minutes", 0.0), 1) + " min</td></tr>";
    for (std::size_t v = 0; v < variants.size(); ++v)
        html += "<tr><td>variant " + Escape(variants[v].name) + "</td><td>" +
                std::to_string(variants[v].sessions.size()) + " sessions, " +
                Escape(lab["variants"][v].value("content", "")) + "</td></tr>";
    html += "</table>\n<p class=\"key\">";
    for (std::size_t v = 0; v < variants.size(); ++v)
        html += "<span><i style=\"background:" + std::string(Colour(v)) + "\"></i>" +
                Escape(variants[v].name) + "</span>";
    html += "</p>\n<h2>Distributions</h2>\n<div class=\"charts\">\n";

    const std::vector<Chart> charts = {
        {"Full-screen ads per minute of play (sessions)", "per min",
         [](const VariantData& v) {
             std::vector<double> values;
             // One value a session, not per player, so frequent players weigh more here than in
             // the table.
             for (const json* s : v.sessions) values.push_back(FullScreenPerMinute(*s));
             return values;
         }},
        {"Revenue per player-day", "USD",
         [](const VariantData& v) {
             return PerPlayerDay(v, [](const json& s) { return s.value("revenue", 0.0); });
         }},
        {"Time to the first full-screen ad (sessions with one)", "s",
         [](const VariantData& v) {
             std::vector<double> values;
             for (const json* s : v.sessions)
                 if ((*s)["first_full_screen_seconds"].is_number())
                     values.push_back((*s)["first_full_screen_seconds"].get<double>());
             return values;
         }},
    };
    // Values are gathered in variant order, so a bar's index in Histogram gives the same colour as
    // the key above the charts.
    for (const Chart& chart : charts) {
        std::vector<std::vector<double>> values;
        for (const VariantData& v : variants) values.push_back(chart.values(v));
        html += "<figure><figcaption>" + Escape(chart.title) + "</figcaption>" +
                Histogram(values, chart.unit) + "</figure>\n";
    }
    html += "<figure><figcaption>Coins by source, mean per player-day</figcaption>" + CoinBars(variants) +
            "</figure>\n";
    html += "</div>\n<h2>Figures side by side</h2>\n";
    html += Table(variants, days, lab.value("seed", std::uint64_t{1}));
    html += "<h2>Policy checks</h2>\n<p>Counted, never acted on; an ad counts when it is shown.</p>\n";
    html += PolicyTable(variants, gap);
    html += "</body></html>\n";
    return html;
}

}  // namespace citydrive_lab
