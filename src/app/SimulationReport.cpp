/*
 * Turns the result lines of simulated runs into rows, and rows into CSV or into one self-contained
 * HTML page. ParseRow and CsvLine handle a single row each. Html groups all rows by run, by
 * profile and by upgrade level, reduces the groups with Quantile where several profiles share a
 * point, and hands the resulting Series to Chart, which returns inline SVG text. Nothing is kept
 * between calls. Html draws points in row order for the profile lines, so the rows of a profile
 * should come in the order they were played.
 */
#include "app/SimulationReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace liftoff {
namespace {

// `fmt` must take exactly one double; a result longer than 63 characters is cut off.
std::string Format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// A step of 1, 2 or 5 times a power of ten giving about `count` ticks over `span`.
double TickStep(double span, int count) {
    // The logarithm below needs a positive value. For a span of 730 and a count of 5, raw is 146
    // and p is 100; 1 * 100 is too small, so the step is 2 * 100 = 200.
    if (span <= 0) return 1;
    const double raw = span / count;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    // Reached only if rounding in the logarithm leaves p slightly too small.
    return 10 * p;
}

// Filled by position in Html, so the order of the fields matters. inLegend also decides whether a
// short series gets dots.
struct Series {
    std::string name, color;
    std::vector<std::pair<double, double>> points;
    double width = 2, opacity = 1;
    bool inLegend = true;
};
// The three lists run in parallel: Chart takes the length of x and reads low and high at the same
// index.
struct Band {
    std::string color;
    std::vector<double> x, low, high;
};

// One line chart as an inline SVG, 720 x 340 px.
std::string Chart(const std::string& title, const std::string& xLabel, const std::string& yLabel,
                  const std::vector<Series>& series, const Band* band = nullptr) {
    // The margins leave a plot area of 630 x 254 px.
    constexpr double W = 720, H = 340, left = 70, right = 20, top = 36, bottom = 50;
    // The x range starts inside out so that the first point sets both ends. y0 starts at 0
    // instead, so the vertical axis includes zero and goes lower only for negative values.
    double x0 = 1e300, x1 = -1e300, y0 = 0, y1 = -1e300;
    auto extend = [&](double x, double y) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
        y0 = std::min(y0, y);
    };
    for (const Series& s : series)
        for (auto [x, y] : s.points) extend(x, y);
    // Only the upper edge widens the range; an axis that starts at 0 or below already covers a
    // lower edge that is not negative.
    if (band)
        for (std::size_t i = 0; i < band->x.size(); ++i) extend(band->x[i], band->high[i]);
    // Without points the range is still inside out and becomes 0 to 1. The two lines after it
    // widen a range of no size, which would otherwise divide by zero in px and py.
    if (x0 > x1) x0 = 0, x1 = 1;
    if (x1 <= x0) x1 = x0 + 1;
    if (y1 <= y0) y1 = y0 + 1;
    // Every x of these charts is a count or minutes: no tick below 1.
    const double yStep = TickStep(y1 - y0, 5), xStep = std::max(1.0, TickStep(x1 - x0, 8));
    // Rounds the top up to a whole step so that the highest grid line lies on the upper edge: a
    // maximum of 930 gets a step of 200 and an axis up to 1000.
    y1 = std::ceil(y1 / yStep) * yStep;
    auto px = [&](double x) { return left + (x - x0) / (x1 - x0) * (W - left - right); };
    // SVG y grows downwards, so the value is subtracted: y0 lands at 290 px and y1 at 36 px.
    auto py = [&](double y) { return H - bottom - (y - y0) / (y1 - y0) * (H - top - bottom); };
    auto num = [](double v) { return Format("%.1f", v); };

    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H
      << "\" viewBox=\"0 0 " << W << ' ' << H << "\">\n";
    o << "<text x=\"" << left << "\" y=\"22\" class=\"title\">" << title << "</text>\n";
    // The small slack keeps the last line when repeated adding has gone slightly past y1.
    for (double y = y0; y <= y1 + yStep * 1e-6; y += yStep) {
        o << "<line x1=\"" << num(left) << "\" x2=\"" << num(W - right) << "\" y1=\"" << num(py(y))
          << "\" y2=\"" << num(py(y)) << "\" class=\"grid\"/>";
        o << "<text x=\"" << num(left - 6) << "\" y=\"" << num(py(y) + 4) << "\" class=\"ytick\">"
          << Format("%g", y) << "</text>\n";
    }
    // Starts at the first multiple of the step inside the range, not at x0: runs 1 to 10 have a
    // step of 2 and get the ticks 2, 4, 6, 8 and 10.
    for (double x = std::ceil(x0 / xStep) * xStep; x <= x1 + xStep * 1e-6; x += xStep)
        o << "<text x=\"" << num(px(x)) << "\" y=\"" << num(H - bottom + 18) << "\" class=\"xtick\">"
          << Format("%g", x) << "</text>\n";
    o << "<line x1=\"" << num(left) << "\" x2=\"" << num(W - right) << "\" y1=\"" << num(py(y0)) << "\" y2=\""
      << num(py(y0)) << "\" class=\"axis\"/>\n";
    o << "<text x=\"" << num((left + W - right) / 2) << "\" y=\"" << num(H - 10) << "\" class=\"label\">"
      << xLabel << "</text>\n";
    o << "<text transform=\"translate(16," << num((top + H - bottom) / 2)
      << ") rotate(-90)\" class=\"label\">" << yLabel << "</text>\n";
    if (band && !band->x.empty()) {
        o << "<polygon fill=\"" << band->color << "\" fill-opacity=\"0.25\" points=\"";
        // The outline follows the upper edge from left to right and the lower edge back, so that
        // the polygon closes without crossing itself.
        for (std::size_t i = 0; i < band->x.size(); ++i)
            o << num(px(band->x[i])) << ',' << num(py(band->high[i])) << ' ';
        // The index is unsigned, so it is tested before it is lowered; a test for i >= 0 would not
        // end.
        for (std::size_t i = band->x.size(); i-- > 0;)
            o << num(px(band->x[i])) << ',' << num(py(band->low[i])) << ' ';
        o << "\"/>\n";
    }
    double legendX = left + 10;
    for (const Series& s : series) {
        if (s.points.empty()) continue;
        o << "<polyline fill=\"none\" stroke=\"" << s.color << "\" stroke-width=\"" << s.width
          << "\" stroke-opacity=\"" << s.opacity << "\" points=\"";
        for (auto [x, y] : s.points) o << num(px(x)) << ',' << num(py(y)) << ' ';
        o << "\"/>\n";
        // Dots on the few-point series, so that a single point (a level never passed) shows.
        if (s.inLegend && s.points.size() <= 60)
            for (auto [x, y] : s.points)
                o << "<circle cx=\"" << num(px(x)) << "\" cy=\"" << num(py(y)) << "\" r=\"3\" fill=\""
                  << s.color << "\"/>";
        if (s.inLegend) {
            o << "<rect x=\"" << num(legendX) << "\" y=\"" << num(top + 2)
              << "\" width=\"12\" height=\"12\" fill=\"" << s.color << "\"/><text x=\"" << num(legendX + 16)
              << "\" y=\"" << num(top + 12) << "\" class=\"legend\">" << s.name << "</text>\n";
            // SVG text has no width here, so the next entry is placed by an estimate of 7.5 px per
            // character: "median" moves it on by 24 + 45 = 69 px.
            legendX += 24 + 7.5 * static_cast<double>(s.name.size());
        }
    }
    o << "</svg>\n";
    return o.str();
}

// Interpolates between the two nearest sorted values, on a copy so that the caller's order is
// kept. For 10, 20 and 40 with q = 0.25 the position is 0.5, which gives 15. At q = 1 there is no
// value after the last, so that one is returned as it is. An empty list gives 0.
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto i = static_cast<std::size_t>(pos);
    const double f = pos - static_cast<double>(i);
    return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

// Html picks from this by fixed index and also by upgrade number, so it needs at least as many
// colours as there are upgrade names.
constexpr const char* kColors[] = {"#e4572e", "#17bebb", "#ffc914", "#76b041", "#2e86ab", "#a23b72"};

}  // namespace

std::optional<SimulationReport::Row> SimulationReport::ParseRow(int profile, const std::string& line) {
    Row r;
    r.profile = profile;
    int used = 0;
    // %n stores how many characters were read and is not counted in the result, so a full match is
    // 11. `used` has to equal the length of the line, which refuses trailing text, even a newline.
    const int n = std::sscanf(line.c_str(), "%d,%lf,%d,%d,%d,%d,%d,%d,%d,%d,%lf%n", &r.run, &r.distance,
                              &r.score, &r.record, &r.coins, &r.diamonds, &r.levels[0], &r.levels[1],
                              &r.levels[2], &r.levels[3], &r.gameTime, &used);
    if (n != 11 || used != static_cast<int>(line.size())) return std::nullopt;
    return r;
}

// Puts the profile in front of the eleven values that ParseRow reads, so this line cannot be
// parsed back by it unchanged. Distance and game time are rounded to two decimals, and no newline
// is added.
std::string SimulationReport::CsvLine(const Row& r) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%d,%d,%.2f,%d,%d,%d,%d,%d,%d,%d,%d,%.2f", r.profile, r.run, r.distance,
                  r.score, r.record, r.coins, r.diamonds, r.levels[0], r.levels[1], r.levels[2], r.levels[3],
                  r.gameTime);
    return buf;
}

std::string SimulationReport::Html(const std::vector<Row>& rows, int profiles, int runs, std::uint64_t seed) {
    // Distance per run: the median across profiles and the band from the lowest to the highest.
    std::map<int, std::vector<double>> byRun;
    // The map sorts by run, so the points below come out from left to right. A run that only some
    // profiles reached is judged by those alone.
    for (const Row& r : rows) byRun[r.run].push_back(r.distance);
    Series median{"median", kColors[4], {}, 2.5};
    Band spread{kColors[4], {}, {}, {}};
    // One legend entry stands for both quartile lines, so the upper one is left out of the legend
    // and gets no dots either.
    Series quartileLow{"25 %", kColors[1], {}, 1, 0.8, true},
        quartileHigh{"75 %", kColors[1], {}, 1, 0.8, false};
    for (auto& [run, d] : byRun) {
        median.points.push_back({run, Quantile(d, 0.5)});
        quartileLow.points.push_back({run, Quantile(d, 0.25)});
        quartileHigh.points.push_back({run, Quantile(d, 0.75)});
        spread.x.push_back(run);
        spread.low.push_back(*std::min_element(d.begin(), d.end()));
        spread.high.push_back(*std::max_element(d.begin(), d.end()));
    }
    quartileLow.name = "25 % to 75 %";

    // Coins and diamonds over play time: one thin line per profile.
    std::vector<Series> coins, diamonds;
    std::map<int, std::size_t> lineOf;
    for (const Row& r : rows) {
        // Both lists grow together, so one index serves a profile's coins and its diamonds.
        if (!lineOf.count(r.profile)) {
            lineOf[r.profile] = coins.size();
            coins.push_back({"", kColors[2], {}, 1.2, 0.7, false});
            diamonds.push_back({"", kColors[5], {}, 1.2, 0.7, false});
        }
        // Game time is divided by 60 for the axis in minutes: 90 becomes 1.5.
        coins[lineOf[r.profile]].points.push_back({r.gameTime / 60, static_cast<double>(r.coins)});
        diamonds[lineOf[r.profile]].points.push_back({r.gameTime / 60, static_cast<double>(r.diamonds)});
    }

    // The run at which each upgrade level is first reached: the median over the profiles that
    // reach it.
    std::vector<Series> upgrades;
    for (std::size_t u = 0; u < kUpgradeNames.size(); ++u) {
        std::map<int, std::map<int, int>> firstRun;  // level -> profile -> run
        for (const Row& r : rows) {
            auto& at = firstRun[r.levels[u]];
            // Keeps the first row in which a profile shows this level. A level passed over between
            // two rows gets no entry for that profile.
            if (!at.count(r.profile)) at[r.profile] = r.run;
        }
        Series s{kUpgradeNames[u], kColors[u], {}, 2};
        for (auto& [level, perProfile] : firstRun) {
            std::vector<double> v;
            for (auto& [profile, run] : perProfile) v.push_back(run);
            // Profiles that reach the level at runs 4, 7 and 12 put the point at 7.
            s.points.push_back({level, Quantile(v, 0.5)});
        }
        upgrades.push_back(std::move(s));
    }

    std::ostringstream o;
    o << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>liftoff balance "
         "simulation</title>\n"
         "<style>body{font-family:sans-serif;margin:24px;color:#223;background:#fafbfc}"
         "svg{background:#fff;border:1px solid #dde;margin:8px 0;display:block}"
         ".title{font-weight:bold;font-size:15px}.label,.legend{font-size:12px}"
         ".label{text-anchor:middle}.ytick{font-size:11px;text-anchor:end}.xtick{font-size:11px;text-anchor:"
         "middle}"
         ".grid{stroke:#eef;stroke-width:1}.axis{stroke:#889;stroke-width:1}"
         "table{border-collapse:collapse}td,th{padding:2px 10px;text-align:right}</style></head><body>\n";
    // The last seed is the first plus profiles - 1, so 20 profiles from seed 100 end at 119. The
    // max keeps zero profiles from turning into a huge unsigned number.
    o << "<h1>Balance simulation</h1>\n<p>" << profiles << " fresh profiles played by the autoplay bot, "
      << runs << " runs each, seeds " << seed << " to "
      << seed + static_cast<std::uint64_t>(std::max(0, profiles - 1)) << "; " << rows.size()
      << " runs recorded.</p>\n";
    // Without rows each chart still comes out, with its axes and labels but no lines.
    o << Chart("Distance per run", "run", "distance (m)", {median, quartileLow, quartileHigh}, &spread);
    o << "<p>The shaded band runs from the shortest to the longest flight of each run across the "
         "profiles.</p>\n";
    o << Chart("Coins over play time (one line per profile, at each game over)", "play time (min)", "coins",
               coins);
    o << Chart("Diamonds over play time (one line per profile)", "play time (min)", "diamonds", diamonds);
    o << Chart("Run at which each upgrade level is reached (median over profiles)", "upgrade level", "run",
               upgrades);
    o << "</body></html>\n";
    return o.str();
}

}  // namespace liftoff
