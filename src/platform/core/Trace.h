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
    // Closes the trace; returns false when any line could not be written (a full disk, a
    // closed pipe), with the reason in error().
    static bool Close();
    static const std::string& error() { return error_; }
    static bool enabled() { return out_ != nullptr; }
    static void Write(std::string_view ev, const Fields& fields = Fields::object());
    static void Flush();

private:
    static inline std::FILE* out_ = nullptr;
    static inline bool ownsFile_ = false;
    static inline std::string error_;
};

}  // namespace engine
