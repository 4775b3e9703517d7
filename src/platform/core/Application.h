#pragma once

namespace engine {

// Process-level flags the game may read or raise.
class Application {
public:
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void ResetQuit() { quitRequested_ = false; }
    static inline bool isFocused = true;
    static inline bool isHeadless = false;

private:
    static inline bool quitRequested_ = false;
};

}  // namespace engine
