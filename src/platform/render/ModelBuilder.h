#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"

namespace engine {

// Combines parts, each with its own local transform and colour, into one mesh: one draw call
// for a whole low-poly model (a bike, a tree, a sign).
class ModelBuilder {
public:
    // Euler angles in degrees, engine order (Z, X, Y).
    ModelBuilder& Add(const Mesh& part, const glm::vec3& position,
                      const glm::vec3& eulerDegrees = glm::vec3(0), const glm::vec3& scale = glm::vec3(1),
                      const glm::vec4& color = glm::vec4(1));
    ModelBuilder& Add(const Mesh& part, const glm::mat4& local, const glm::vec4& color = glm::vec4(1));
    // A shared part is kept by reference until Build (no copy).
    ModelBuilder& Add(std::shared_ptr<const Mesh> part, const glm::vec3& position,
                      const glm::vec3& eulerDegrees = glm::vec3(0), const glm::vec3& scale = glm::vec3(1),
                      const glm::vec4& color = glm::vec4(1));
    int partCount() const { return static_cast<int>(parts_.size()); }

    // Flat re-faces the whole model; Smooth keeps each part's own normals.
    std::shared_ptr<Mesh> Build(Shading shading = Shading::Smooth) const;

private:
    struct Part {
        std::shared_ptr<const Mesh> mesh;
        glm::mat4 local;
        glm::vec4 color;
    };
    std::vector<Part> parts_;
};

}  // namespace engine
