#include "app/SessionRecorder.h"

namespace liftoff {

SessionRecorder::SessionRecorder(Session start, const std::string& path, bool keepAll)
    : session_(std::move(start)), keepAll_(keepAll || path.empty()) {
    session_.frames.clear();
    // A recording kept in memory has room for its first minutes, so the frames of the first
    // runs do not grow it (a longer one grows by doubling).
    session_.frames.reserve(keepAll_ ? 8192 : 4);
    if (path.empty()) return;
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error_ = "cannot write session " + path;
        return;
    }
}

SessionRecorder::~SessionRecorder() {
    Finish();
}

void SessionRecorder::WritePending() {
    if (!out_.is_open()) return;
    // The header waits for the first frame: answers that come before it belong in it.
    if (!headerWritten_) {
        out_ << session_.Header().dump() << '\n';
        headerWritten_ = true;
    }
    // Every frame but the current one, which may still get answers at its end.
    const std::size_t complete = session_.frames.empty() ? 0 : session_.frames.size() - 1;
    for (; written_ < complete; ++written_)
        out_ << Session::FrameJson(session_.frames[written_]).dump() << '\n';
    out_.flush();
    if (!keepAll_ && written_ > 0) {
        session_.frames.erase(session_.frames.begin(),
                              session_.frames.begin() + static_cast<std::ptrdiff_t>(written_));
        written_ = 0;
    }
}

void SessionRecorder::BeginFrame(double dt) {
    session_.frames.push_back({});
    session_.frames.back().dt = dt;
    WritePending();
}

void SessionRecorder::AddInput(const std::vector<engine::InputEvent>& events) {
    if (session_.frames.empty() || events.empty()) return;
    auto& in = session_.frames.back().input;
    in.insert(in.end(), events.begin(), events.end());
}

void SessionRecorder::AddScript(const ScriptEvent& e) {
    if (!session_.frames.empty()) session_.frames.back().script.push_back(e);
}

void SessionRecorder::SetScreen(glm::vec2 size) {
    if (session_.frames.empty() || size == lastScreen_) return;
    session_.frames.back().screen = size;
    lastScreen_ = size;
}

void SessionRecorder::AddAnswer(const engine::RemoteSettings::Answer& a) {
    if (session_.frames.empty())
        session_.startAnswers.push_back(a);
    else
        session_.frames.back().answers.push_back(a);
}

void SessionRecorder::Finish() {
    if (!out_.is_open()) return;
    WritePending();
    if (written_ < session_.frames.size()) out_ << Session::FrameJson(session_.frames.back()).dump() << '\n';
    written_ = session_.frames.size();
    if (!session_.endLine.empty()) out_ << nlohmann::json{{"end", session_.endLine}}.dump() << '\n';
    out_.close();
}

}  // namespace liftoff
