/*
 * Prints a line to stderr if it passes the level filter, then hands it to the sinks in the order
 * they were added. The g_stderr and g_verbose flags affect only stderr, so sinks receive info
 * lines even when verbose is off.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <vector>

namespace engine {
namespace {
struct SinkEntry {
    int id;
    Log::Sink fn;
};
std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}
int g_nextId = 1;
bool g_stderr = true;
bool g_verbose = false;
}  // namespace

void Log::Write(Level level, std::string_view line) {
    if (g_stderr && (g_verbose || level != Level::Info)) {
        const char* tag = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
        // The precision bounds the print, since a string_view need not end in a null character.
        std::fprintf(stderr, "liftoff: %s%.*s\n", tag, static_cast<int>(line.size()), line.data());
    }
    for (auto& s : Sinks()) s.fn(level, line);
}

int Log::AddSink(Sink sink) {
    Sinks().push_back({g_nextId, std::move(sink)});
    return g_nextId++;
}

void Log::RemoveSink(int id) {
    std::erase_if(Sinks(), [id](const SinkEntry& e) { return e.id == id; });
}

void Log::ClearSinks() {
    Sinks().clear();
}

void Log::SetStderr(bool enabled, bool verbose) {
    g_stderr = enabled;
    g_verbose = verbose;
}

}  // namespace engine
