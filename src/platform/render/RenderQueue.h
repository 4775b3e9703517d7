#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace engine {

class Scene;
class Mesh;
class SkinnedMeshRenderer;
class TextMesh;

// One mesh to draw with one material at one pose.
struct DrawItem {
    const Mesh* mesh = nullptr;
    ShaderKind shader = ShaderKind::Lit;
    glm::mat4 model{1};
    glm::vec4 color{1};     // "_Color" (Gradient: "_Color0")
    glm::vec4 emission{0};  // "_EmissionColor" (Gradient: "_Color1")
    float distance = 0;     // camera to the (bent) bounds centre
    float radius = 0;       // of the (bent) bounding sphere
    bool receiveShadows = true;
    bool mirrored = false;  // negative scale: the winding is reversed
    // A run of the mesh's pieces (MeshPieces): indices [firstIndex, firstIndex + indexCount) of
    // its piece-ordered triangles. indexCount 0: the whole mesh.
    std::uint32_t firstIndex = 0, indexCount = 0;
    // A skinned renderer drawn whole in one call (boneCount > 0): each vertex of the mesh (the
    // renderer's MergedMesh when `skin` is set, else `mesh`, whose Mesh::bones say the bone) is
    // posed by bone [firstBone, firstBone + boneCount) of RenderQueue::bonePalette(); `model` is
    // unused. Such an item is never batched with another.
    const SkinnedMeshRenderer* skin = nullptr;
    std::uint32_t firstBone = 0, boneCount = 0;
};

struct TextItem {
    const TextMesh* text = nullptr;
    glm::mat4 model{1};
    float distance = 0;
};

// The shadow map of one camera: an orthographic light view around the part of the camera's
// frustum within the shadow distance.
struct ShadowView {
    bool enabled = false;
    bool soft = false;
    int size = 0;
    float strength = 1;
    float distance = 0;    // shadows fade out towards this distance from the camera
    float texelWorld = 0;  // world size of one shadow-map texel
    glm::mat4 lightViewProj{1};
    std::vector<DrawItem> casters;
};

struct CameraView {
    const Camera* camera = nullptr;
    glm::mat4 view{1}, proj{1}, viewProj{1};
    glm::vec3 position{0};
    glm::ivec4 viewport{0};  // x, y, width, height in framebuffer pixels (y from the bottom)
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 clearColor{0};
    bool gradient = false;  // draw the background gradient
    glm::vec4 gradientTop{1}, gradientBottom{1};
    std::vector<DrawItem> opaque;       // batches of one mesh and shader, small and near first
    std::vector<DrawItem> transparent;  // far to near
    std::vector<TextItem> texts;        // far to near
    ShadowView shadow;
};

// Scene-wide state for the frame.
struct FrameLighting {
    bool hasLight = false;
    glm::vec3 direction{0, -1, 0};  // the way the light travels
    glm::vec3 color{0};             // colour x intensity
    AmbientMode ambientMode = AmbientMode::Flat;
    glm::vec3 ambientSky{0}, ambientEquator{0}, ambientGround{0};
    bool fog = false;
    glm::vec3 fogColor{0};
    float fogStart = 0, fogEnd = 1;
    float bendPivot = 0, bendSize = 0;  // bendSize already multiplied by WorldBend::kStrength
};

// What a frame draws, worked out without any GPU: cameras in depth order, the renderers each
// one sees (frustum-culled by bounding sphere after the world bend), the shadow casters of
// each shadow map, the lighting, fog and bend. The OpenGL backend draws it; the null backend
// only builds it.
class RenderQueue {
public:
    RenderQueue();
    void Build(Scene& scene, int fbWidth, int fbHeight);
    // A plan made by hand, without a scene (the renderer's warm-up frame).
    void SetPlan(std::vector<CameraView> views, const FrameLighting& lighting,
                 std::vector<glm::mat4> bonePalette = {});

    const std::vector<CameraView>& views() const { return views_; }
    const FrameLighting& lighting() const { return lighting_; }
    // The bone matrices of the skinned items, each renderer's bones in a run of their own; a
    // bone switched off or gone is a zero matrix.
    const std::vector<glm::mat4>& bonePalette() const { return palette_; }
    int visibleCount() const { return visible_; }
    int culledCount() const { return culled_; }

    // A renderer of the scene as the frame sees it: pose, bent bounding sphere, material data.
    struct Candidate {
        DrawItem item;
        glm::vec3 center{0};
        float radius = 0;
        bool transparent = false;
        bool castShadows = false;
        std::uint32_t layerBit = 0;
        // A simpler look for cameras farther than farDistance from the (bent) bounds (none:
        // null); only for a mesh without pieces.
        const Mesh* farMesh = nullptr;
        float farDistance = 0;
        // Its mesh's pieces, as bent world spheres in pieceSpheres_ (none: drawn whole).
        std::uint32_t firstPiece = 0, pieceCount = 0;
    };

private:
    // Every buffer below keeps its capacity from frame to frame, so a steady frame plans
    // without touching the heap.
    std::vector<CameraView> views_;
    std::vector<Candidate> candidates_;
    std::vector<glm::vec4> pieceSpheres_;  // centre, radius
    std::vector<glm::mat4> palette_;
    std::vector<const Camera*> cameras_;
    std::vector<std::uint32_t> order_;
    std::vector<DrawItem> sorted_;
    std::vector<TextItem> sortedTexts_;
    struct Batch {
        std::size_t begin, end;
        float key;
    };
    std::vector<Batch> batches_;
    FrameLighting lighting_;
    int visible_ = 0, culled_ = 0;

    void SortOpaque(std::vector<DrawItem>& items);
    // Adds the candidate to `out` whole, or as the runs of its pieces that `visible` accepts.
    template <class Visible>
    void AddPieces(const Candidate& c, std::vector<DrawItem>& out, const glm::vec3& eye, Visible visible);
    template <class T, class Less>
    void StableSort(std::vector<T>& items, std::vector<T>& scratch, Less less);
};

}  // namespace engine
