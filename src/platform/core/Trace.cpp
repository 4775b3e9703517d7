#include "platform/core/Trace.h"

#include "platform/core/Time.h"

namespace engine {

bool Trace::Open(const std::string& path) {
    Close();
    if (path == "-") {
        out_ = stdout;
        ownsFile_ = false;
        return true;
    }
    out_ = std::fopen(path.c_str(), "w");
    ownsFile_ = out_ != nullptr;
    return out_ != nullptr;
}

void Trace::Close() {
    if (out_) {
        std::fflush(out_);
        if (ownsFile_) std::fclose(out_);
    }
    out_ = nullptr;
    ownsFile_ = false;
}

void Trace::Write(std::string_view ev, const Fields& fields) {
    if (!enabled()) return;
    Fields line = Fields::object();
    line["ev"] = ev;
    line["t"] = Time::time;
    line["rt"] = Time::unscaledTime;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
}

void Trace::Flush() {
    if (out_) std::fflush(out_);
}

}  // namespace engine
