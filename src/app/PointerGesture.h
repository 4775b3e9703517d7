#pragma once
#include <glm/glm.hpp>

namespace liftoff {

// A finger drag fed to the input one frame at a time: down at the start, a straight move over
// `frames` frames, up at the end. The script's `drag` and the autoplay bot use it, so both
// drag the way a player's finger does.
class PointerGesture {
public:
    static constexpr int kFrames = 12;  // 0.2 s at 60 frames per second

    void Start(glm::vec2 from, glm::vec2 to, int frames = kFrames);
    // Pushes this frame's pointer event; false once the gesture has ended (nothing pushed).
    bool Step();
    bool active() const { return step_ >= 0; }
    void Cancel() { step_ = -1; }

private:
    glm::vec2 from_{0}, to_{0};
    int frames_ = kFrames;
    int step_ = -1;  // -1 idle; 0 the press; 1..frames the moves; frames + 1 the release
};

}  // namespace liftoff
