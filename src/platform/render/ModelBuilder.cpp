/*
 * Collects parts with their transforms and colours, then appends them in the order added into one
 * new mesh. The Add calls taking a position go through Compose, and all of them store a shared
 * pointer to the part. Build leaves the list as it is, so it can be called again for another mesh.
 */
#include "platform/render/ModelBuilder.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"

namespace engine {

namespace {
glm::mat4 Compose(const glm::vec3& position, const glm::vec3& eulerDegrees, const glm::vec3& scale) {
    // Applied right to left: scale, then rotation, then translation. Unrotated, x = 1 with scale 2
    // and position 5 lands at 7.
    return glm::translate(glm::mat4(1), position) * glm::mat4_cast(Transform::Euler(eulerDegrees)) *
           glm::scale(glm::mat4(1), scale);
}
}  // namespace

ModelBuilder& ModelBuilder::Add(const Mesh& part, const glm::vec3& position, const glm::vec3& eulerDegrees,
                                const glm::vec3& scale, const glm::vec4& color) {
    return Add(part, Compose(position, eulerDegrees, scale), color);
}

ModelBuilder& ModelBuilder::Add(std::shared_ptr<const Mesh> part, const glm::vec3& position,
                                const glm::vec3& eulerDegrees, const glm::vec3& scale,
                                const glm::vec4& color) {
    parts_.push_back({std::move(part), Compose(position, eulerDegrees, scale), color});
    return *this;
}

ModelBuilder& ModelBuilder::Add(const Mesh& part, const glm::mat4& local, const glm::vec4& color) {
    // The part is copied here, so the caller may change or destroy its mesh before Build.
    parts_.push_back({std::make_shared<const Mesh>(part), local, color});
    return *this;
}

std::shared_ptr<Mesh> ModelBuilder::Build(Shading shading) const {
    auto out = std::make_shared<Mesh>();
    out->name = "Model";
    // Totals come first so that the vertex and index arrays are each reserved once.
    std::size_t vertices = 0, indices = 0;
    for (const auto& p : parts_) {
        vertices += p.mesh->vertices.size();
        indices += p.mesh->triangles.size();
    }
    out->vertices.reserve(vertices);
    out->normals.reserve(vertices);
    out->colors.reserve(vertices);
    out->triangles.reserve(indices);
    for (const auto& p : parts_) out->AppendGeometry(*p.mesh, p.local, p.color);
    if (shading == Shading::Flat)
        out->Flatten();  // ends with Changed()
    else
        out->Changed();
    return out;
}

}  // namespace engine
