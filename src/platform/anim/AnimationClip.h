#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace engine {

// Keyframed local transforms of named bones (descendants of the animator's object, found by
// name). Keys are linearly interpolated (rotations by slerp).
struct AnimationClip {
    struct Key {
        float time;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale{1};
    };
    struct Track {
        std::string bone;  // name of the object, "" = the animator's own object
        std::vector<Key> keys;
        bool hasPosition = true, hasRotation = true, hasScale = false;
    };
    std::string name;
    float length = 1;
    std::vector<Track> tracks;
};

}  // namespace engine
