#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

// Hand-made map segment `index` (0, 1, 2): ground tagged "Ground" and roadside scenery over
// tuning::kSegmentLengths[index] in z from the segment's origin.
engine::GameObject* BuildSegment(engine::Scene& scene, int index);
// The final segment, tuning::kFinalSegmentLength long, repeated without end.
engine::GameObject* BuildFinalSegment(engine::Scene& scene);

}  // namespace content
