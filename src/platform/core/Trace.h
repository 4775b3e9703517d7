#pragma once
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// The headless trace: one JSON object per line, {"ev":kind,"t":game time,"rt":unscaled time,...}.
// Closed by default; every writer checks enabled() first so a run without a trace pays nothing.
class Trace {
public:
    using Fields = nlohmann::ordered_json;

    static bool Open(const std::string& path);  // "-" = stdout
    static void Close();
    static bool enabled() { return out_ != nullptr && muted_ == 0; }
    static void Write(std::string_view ev, const Fields& fields = Fields::object());
    static void Flush();

    // While one lives, nothing is traced: for the lines about the machine rather than the game
    // (the window, its devices, files it saved), so that a replay elsewhere writes the same trace.
    class Muted {
    public:
        Muted() { ++muted_; }
        ~Muted() { --muted_; }
        Muted(const Muted&) = delete;
        Muted& operator=(const Muted&) = delete;
    };

private:
    static inline std::FILE* out_ = nullptr;
    static inline bool ownsFile_ = false;
    static inline int muted_ = 0;
};

}  // namespace engine
