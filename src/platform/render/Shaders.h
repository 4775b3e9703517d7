#pragma once

namespace engine {

// GLSL 3.30 sources of the renderer's programs. The mesh programs share one vertex stage
// (instanced: model matrix, colour and emission per instance) and differ by a
// define at the top: LIT (with SHADOWS for the shadow-receiving variant), UNLIT, GRADIENT or
// SHADOW (the depth-only shadow-map pass).
struct Shaders {
    static const char* const kMeshVertex;
    static const char* const kMeshFragment;
    static const char* const kBackgroundVertex;
    static const char* const kBackgroundFragment;
    static const char* const kTextVertex;
    static const char* const kTextFragment;
    // The UI over the frame (distance-field atlas), and flat blended rectangles.
    static const char* const kOverlayVertex;
    static const char* const kOverlayFragment;
    static const char* const kFillVertex;
    static const char* const kFillFragment;
};

}  // namespace engine
