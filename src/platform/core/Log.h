#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine's log: plain lines, fanned out to the installed sinks
// (stderr by default; the app adds the log file and the trace).
class Log {
public:
    enum class Level : int { Info = 0, Warning = 1, Error = 2 };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Info(std::string_view line) { Write(Level::Info, line); }
    static void Warning(std::string_view line) { Write(Level::Warning, line); }
    static void Error(std::string_view line) { Write(Level::Error, line); }
    static void Write(Level level, std::string_view line);

    // Replaces every sink; an empty list silences the log.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void ClearSinks();
    // The default stderr sink prints warnings and errors, and info lines when verbose.
    static void SetStderr(bool enabled, bool verbose = false);
};

}  // namespace engine
