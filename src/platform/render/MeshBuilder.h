#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

namespace engine {

// Smooth keeps shared vertices with averaged normals; Flat gives every triangle its own
// normal (the faceted low-poly look).
enum class Shading : std::int32_t { Smooth = 0, Flat = 1 };

// Procedural meshes, centred on the origin (their bounds' centre is (0, 0, 0)), white vertex
// colours, wound as Mesh describes. Sizes are full sizes (not half sizes) unless named radius.
class MeshBuilder {
public:
    static std::shared_ptr<Mesh> Box(const glm::vec3& size);
    // A box with edges and corners rounded by `radius` (clamped to half the smallest side),
    // `segments` steps per quarter round.
    static std::shared_ptr<Mesh> RoundedBox(const glm::vec3& size, float radius, int segments = 3,
                                            Shading shading = Shading::Smooth);
    // Latitude-longitude sphere.
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 16, int rings = 12,
                                        Shading shading = Shading::Smooth);
    // Subdivided icosahedron: evenly sized faces, good for faceted rocks and balls.
    static std::shared_ptr<Mesh> Icosphere(float radius, int subdivisions = 1,
                                           Shading shading = Shading::Flat);
    // Along y; `height` is the full height including both caps (at least 2 * radius).
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 16, int ringsPerCap = 4,
                                         Shading shading = Shading::Smooth);
    // Along y, with flat caps. A top radius of 0 makes a cone.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16,
                                          Shading shading = Shading::Smooth);
    static std::shared_ptr<Mesh> Frustum(float radiusBottom, float radiusTop, float height, int segments = 16,
                                         Shading shading = Shading::Smooth);
    // Along y, apex up.
    static std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 16,
                                      Shading shading = Shading::Smooth);
    // Ring in the xz plane around the y axis.
    static std::shared_ptr<Mesh> Torus(float radius, float tubeRadius, int segments = 24, int sides = 12,
                                       Shading shading = Shading::Smooth);
    // A simple 2D polygon in the xy plane (either winding, convex or not) extruded along z by
    // `depth` (centred in z; x and y stay the polygon's own); `bevel` > 0 chamfers the front and
    // back edges by that much.
    static std::shared_ptr<Mesh> Extrude(const std::vector<glm::vec2>& polygon, float depth, float bevel = 0,
                                         Shading shading = Shading::Flat);
    // A ramp: rises along +z from the bottom to `height` at the far end; width along x.
    static std::shared_ptr<Mesh> Wedge(float width, float height, float length);
    // Flat ground in the xz plane facing +y, subdivided into cells (for fog and bend detail).
    static std::shared_ptr<Mesh> Plane(float width, float length, int cellsX = 1, int cellsZ = 1);
    // A rectangle in the xy plane facing -z (towards a camera that looks along +z).
    static std::shared_ptr<Mesh> Quad(float width, float height);

    // Triangle indices of a simple polygon (ear clipping), wound counter-clockwise in the
    // polygon's own xy axes. Empty when the polygon has fewer than 3 points.
    static std::vector<std::uint32_t> Triangulate(const std::vector<glm::vec2>& polygon);
};

}  // namespace engine
