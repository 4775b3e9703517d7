#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "app/Session.h"

namespace liftoff {

// Keeps a session as it is played: the start state, then one frame after another. With a file
// (--record) each finished frame is written at once, so a session that ends in a crash is still
// there to replay; the window also keeps it all in memory for F9.
class SessionRecorder {
public:
    // `start` holds the start state (no frames). An empty path records in memory only; with a
    // path, `keepAll` false lets go of the frames once they are in the file.
    SessionRecorder(Session start, const std::string& path, bool keepAll = true);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Why the file could not be written; empty when fine.
    const std::string& error() const { return error_; }

    // A new frame of `dt` seconds begins (the one before it is complete and written).
    void BeginFrame(double dt);
    void AddInput(const std::vector<engine::InputEvent>& events);
    void AddScript(const ScriptEvent& e);
    // The screen size this frame is laid out for; kept when it differs from the frame before.
    void SetScreen(glm::vec2 size);
    // A remote-settings answer reached the game: in the current frame, or before the first.
    void AddAnswer(const engine::RemoteSettings::Answer& a);
    // The session ended with this log line of its own (a stop signal).
    void End(const std::string& line) { session_.endLine = line; }
    // Writes the last frame and closes the file.
    void Finish();

    const Session& session() const { return session_; }
    // The whole session so far into another file (F9); needs keepAll.
    bool SaveCopy(const std::string& path, std::string& error) const { return session_.Save(path, error); }

private:
    void WritePending();

    Session session_;
    std::ofstream out_;
    bool keepAll_ = true;
    bool headerWritten_ = false;
    glm::vec2 lastScreen_{0};
    std::size_t written_ = 0;  // frames already in the file
    std::string error_;
};

}  // namespace liftoff
