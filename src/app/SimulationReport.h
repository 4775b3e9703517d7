#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace liftoff {

// The balance simulator's output: its CSV lines and a self-contained HTML page with SVG plots
// (distance per run with the spread across profiles, coins and diamonds over play time, the
// run at which each upgrade level is reached).
class SimulationReport {
public:
    struct Row {
        int profile = 0;
        int run = 0;
        double distance = 0;  // m flown beyond the jump line
        int score = 0;        // whole m
        int record = 0;       // 1 when the run beat the best distance
        int coins = 0, diamonds = 0;
        std::array<int, 4> levels{};  // first jump, forward velocity, cash, parachute
        double gameTime = 0;          // s of play of the profile so far
    };
    static constexpr std::array<const char*, 4> kUpgradeNames = {"first jump", "forward velocity", "cash",
                                                                 "parachute"};

    // One line as RunResultsWriter writes it, for profile `profile`; nothing if malformed.
    static std::optional<Row> ParseRow(int profile, const std::string& line);
    static std::string CsvLine(const Row& r);
    static std::string Html(const std::vector<Row>& rows, int profiles, int runs, std::uint64_t seed);
};

}  // namespace liftoff
