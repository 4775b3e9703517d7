#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace engine {

// Keyframed local transforms of named bones (descendants of the animator's object, found by
// name). Keys are linearly interpolated (rotations by slerp along the shorter arc); before the
// first key and after the last one the nearest key holds.
struct AnimationClip {
    struct Key {
        float time = 0;
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1};
    };
    struct Track {
        std::string bone;       // name of the object, "" = the animator's own object
        std::vector<Key> keys;  // in increasing time
        bool hasPosition = true, hasRotation = true, hasScale = false;
    };
    // The local pose of one bone at one moment.
    struct Pose {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1};
    };

    std::string name;
    float length = 1;  // seconds; 0 or less = the time of the last key
    std::vector<Track> tracks;

    float duration() const;
    // The pose of `track` at `time` seconds into the clip (not wrapped: the caller loops).
    static Pose Sample(const Track& track, float time);
};

}  // namespace engine
