#include "platform/core/Trace.h"

#include <charconv>
#include <cmath>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"

namespace engine {
namespace {
using Json = Trace::Fields;
using Serializer = nlohmann::detail::serializer<Json>;

// The buffer lines are built in, and a serializer that appends to it: both made once.
struct LineBuffer {
    std::string text;
    Serializer serializer{nlohmann::detail::output_adapter<char>(text), ' ', Json::error_handler_t::replace};
    bool busy = false;
    LineBuffer() { text.reserve(1024); }
};
// The text of recently written numbers, by their bits: a step line repeats many of its values
// from the step before (the time scale, the launch factor, the fuel outside a flight, a
// ragdoll at rest), and converting a double costs far more than copying its text.
struct NumberCache {
    struct Entry {
        std::uint64_t bits = 0;
        std::uint8_t length = 0;  // 0: empty
        char text[31];
    };
    Entry entries[64];
    static std::size_t Slot(std::uint64_t bits) {
        return static_cast<std::size_t>(((bits ^ (bits >> 31)) * 0x9E3779B97F4A7C15ull) >> 58);
    }
};
NumberCache& Numbers() {
    static NumberCache cache;
    return cache;
}

LineBuffer& Shared() {
    static LineBuffer buffer;
    return buffer;
}

// A JSON string as the library writes it; plain text (every key and kind we use) is copied as
// it is, anything else goes through the library.
void AppendString(std::string& out, Serializer* s, std::string_view text) {
    if (PlainJsonText(text)) {
        out += '"';
        out += text;
        out += '"';
    } else if (s) {
        s->dump(Json(text), false, false, 0);
    } else {
        out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}
}  // namespace

bool Trace::Open(const std::string& path, bool largeBuffer) {
    // Static storage: the C library may still flush the file from it at exit, after every
    // destructor has run.
    static char large[1 << 16];
    Close();
    error_.clear();
    if (path == "-") {
        out_ = stdout;
        ownsFile_ = false;
        return true;
    }
    out_ = std::fopen(path.c_str(), "w");
    ownsFile_ = out_ != nullptr;
    if (out_ && largeBuffer) std::setvbuf(out_, large, _IOFBF, sizeof large);
    return out_ != nullptr;
}

bool Trace::Close() {
    if (out_) {
        errno = 0;
        bool ok = std::fflush(out_) == 0 && !std::ferror(out_);
        int err = errno;
        if (ownsFile_ && std::fclose(out_) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (!ok && error_.empty()) error_ = err ? std::strerror(err) : "write error";
    }
    out_ = nullptr;
    ownsFile_ = false;
    return error_.empty();
}

void Trace::Write(std::string_view ev, const Fields& fields) {
    if (!enabled()) return;
    bool overrides = false;  // a field named like a header field replaces its value in place
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            overrides = overrides || it.key() == "ev" || it.key() == "t" || it.key() == "rt";
    if (overrides) {
        Fields line = Fields::object();
        line["ev"] = ev;
        line["t"] = Time::time;
        line["rt"] = Time::unscaledTime;
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
        const std::string text = line.dump(-1, ' ', false, Fields::error_handler_t::replace) + '\n';
        std::fwrite(text.data(), 1, text.size(), out_);
        return;
    }
    TraceLine line(ev);
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            line.Key(it.key());
            line.Value(it.value());
        }
    line.Write();
}

void Trace::Flush() {
    if (out_) std::fflush(out_);
}

TraceLine::TraceLine(std::string_view ev)
    : text_(Shared().busy ? *new std::string() : Shared().text), shared_(!Shared().busy) {
    if (shared_) Shared().busy = true;
    text_.clear();
    text_ += "{\"ev\":";
    AppendString(text_, shared_ ? &Shared().serializer : nullptr, ev);
    Field("t", Time::time);
    Field("rt", Time::unscaledTime);
}

TraceLine::~TraceLine() {
    if (!written_) Write();
    if (shared_)
        Shared().busy = false;
    else
        delete &text_;
}

void TraceLine::Key(std::string_view key) {
    // A step line has sixteen keys: a plain one goes in with one append.
    char piece[64];
    if (key.size() <= sizeof piece - 4 && PlainJsonText(key)) {
        piece[0] = ',';
        piece[1] = '"';
        std::memcpy(piece + 2, key.data(), key.size());
        piece[key.size() + 2] = '"';
        piece[key.size() + 3] = ':';
        text_.append(piece, key.size() + 4);
        return;
    }
    text_ += ',';
    AppendString(text_, shared_ ? &Shared().serializer : nullptr, key);
    text_ += ':';
}

void TraceLine::Value(const Json& v) {
    if (shared_) {
        Shared().serializer.dump(v, false, false, 0);
    } else {
        text_ += v.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

// Numbers are written as the JSON serializer writes them (the same digits: its own shortest
// round-trip conversion, "null" for what is not finite), without making a JSON value first:
// a step line has a dozen of them.
void TraceLine::Number(double v) {
    if (!std::isfinite(v)) {
        text_ += "null";
        return;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    NumberCache::Entry& e = Numbers().entries[NumberCache::Slot(bits)];
    if (e.length == 0 || e.bits != bits) {
        // The longest number the conversion writes is 24 characters ("-1.2345678901234567e-308").
        const char* end = nlohmann::detail::to_chars(e.text, e.text + sizeof e.text, v);
        e.bits = bits;
        e.length = static_cast<std::uint8_t>(end - e.text);
    }
    text_.append(e.text, e.length);
}

void TraceLine::Number(long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    text_.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

TraceLine& TraceLine::Field(std::string_view key, double v) {
    Key(key);
    Number(v);
    return *this;
}

TraceLine& TraceLine::Field(std::string_view key, int v) {
    Key(key);
    Number(static_cast<long long>(v));
    return *this;
}

TraceLine& TraceLine::Field(std::string_view key, long long v) {
    Key(key);
    Number(v);
    return *this;
}

TraceLine& TraceLine::Field(std::string_view key, std::nullptr_t) {
    Key(key);
    text_ += "null";
    return *this;
}

TraceLine& TraceLine::Field(std::string_view key, std::initializer_list<std::optional<int>> values) {
    Key(key);
    text_ += '[';
    bool first = true;
    for (const std::optional<int>& v : values) {
        if (!first) text_ += ',';
        first = false;
        if (v)
            Number(static_cast<long long>(*v));
        else
            text_ += "null";
    }
    text_ += ']';
    return *this;
}

TraceLine& TraceLine::JsonField(std::string_view key, const Json& v) {
    Key(key);
    Value(v);
    return *this;
}

TraceLine& TraceLine::Field(std::string_view key, bool v) {
    Key(key);
    if (v)
        text_.append("true", 4);
    else
        text_.append("false", 5);
    return *this;
}

TraceLine& TraceLine::Field(std::string_view key, const glm::vec3& v) {
    Key(key);
    text_ += '[';
    Number(static_cast<double>(v.x));
    text_ += ',';
    Number(static_cast<double>(v.y));
    text_ += ',';
    Number(static_cast<double>(v.z));
    text_ += ']';
    return *this;
}

TraceLine& TraceLine::Field(std::string_view key, std::string_view v) {
    Key(key);
    AppendString(text_, shared_ ? &Shared().serializer : nullptr, v);
    return *this;
}

void TraceLine::Write() {
    if (written_) return;
    written_ = true;
    if (!Trace::enabled()) return;
    text_ += "}\n";
    std::fwrite(text_.data(), 1, text_.size(), Trace::out_);
}

}  // namespace engine
