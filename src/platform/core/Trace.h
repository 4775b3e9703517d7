#pragma once
#include <cstdio>
#include <glm/glm.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The headless trace: one JSON object per line, {"ev":kind,"t":game time,"rt":unscaled time,...}.
// Closed by default; every writer checks enabled() first so a run without a trace pays nothing.
class Trace {
public:
    using Fields = nlohmann::ordered_json;

    // "-" = stdout. A file is written through a buffer of `largeBuffer` 64 KiB, or the C
    // library's default: the large one for a run nobody reads while it lasts, the default
    // where a reader follows the file.
    static bool Open(const std::string& path, bool largeBuffer = false);
    // Closes the trace; returns false when any line could not be written (a full disk, a
    // closed pipe), with the reason in error().
    static bool Close();
    static const std::string& error() { return error_; }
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
    friend class TraceLine;
    static inline std::FILE* out_ = nullptr;
    static inline bool ownsFile_ = false;
    static inline std::string error_;
    static inline int muted_ = 0;
};

// One trace line built field by field in a reused buffer, for the lines written at every step:
// numbers, flags and vectors allocate nothing. The text is the same as Trace::Write makes of
// the same fields.
class TraceLine {
public:
    explicit TraceLine(std::string_view ev);
    TraceLine(const TraceLine&) = delete;
    TraceLine& operator=(const TraceLine&) = delete;
    ~TraceLine();

    TraceLine& Field(std::string_view key, double v);
    TraceLine& Field(std::string_view key, float v) { return Field(key, static_cast<double>(v)); }
    TraceLine& Field(std::string_view key, int v);
    TraceLine& Field(std::string_view key, long long v);
    TraceLine& Field(std::string_view key, std::nullptr_t);
    // An array of whole numbers, empty ones written as null.
    TraceLine& Field(std::string_view key, std::initializer_list<std::optional<int>> values);
    // Any value already held as JSON (nested objects), written as Trace::Write writes it.
    TraceLine& JsonField(std::string_view key, const Trace::Fields& v);
    TraceLine& Field(std::string_view key, bool v);
    TraceLine& Field(std::string_view key, const glm::vec3& v);
    TraceLine& Field(std::string_view key, std::string_view v);
    TraceLine& Field(std::string_view key, const char* v) { return Field(key, std::string_view(v)); }
    // Ends the line and writes it (once; the destructor writes a line not yet written).
    void Write();

private:
    friend class Trace;
    void Key(std::string_view key);
    void Number(double v);
    void Number(long long v);
    void Value(const Trace::Fields& v);
    std::string& text_;
    bool shared_;  // built in the shared buffer (false: a line started while another is open)
    bool written_ = false;
};

}  // namespace engine
