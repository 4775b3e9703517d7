#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class Space : int { World = 0, Self = 1 };

// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy.
// Coordinates follow the engine convention: x right, y up, z forward; rotations are unit
// quaternions; Euler angles are degrees applied in Z, X, Y order.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    // Local pose.
    const glm::vec3& localPosition() const { return localPosition_; }
    void localPosition(const glm::vec3& p) {
        localPosition_ = p;
        Touch();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void localRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        Touch();
    }
    const glm::vec3& localScale() const { return localScale_; }
    void localScale(const glm::vec3& s) {
        localScale_ = s;
        Touch();
    }
    glm::vec3 localEulerAngles() const;
    void localEulerAngles(const glm::vec3& deg);

    // World pose.
    glm::vec3 position() const;
    void position(const glm::vec3& p);
    glm::quat rotation() const;
    void rotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void eulerAngles(const glm::vec3& deg);
    glm::vec3 lossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
    glm::vec3 TransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& d, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDeg, Space space = Space::Self);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float deg);
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    // Hierarchy. Children are kept in order; re-parenting keeps the world pose by default.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    // Room for this many children, for a parent that takes and drops many (a level root).
    void ReserveChildren(std::size_t n) { children_.reserve(n); }
    Transform* GetChild(int i) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& other) const;  // true for itself too
    // Finds a descendant by name or by a relative path "a/b/c" (inactive ones included).
    Transform* Find(std::string_view path) const;
    Transform* FindDeep(std::string_view name) const;

    // Incremented on every write to this transform; the physics layer uses it to notice moves.
    std::uint32_t version() const { return version_; }
    // A number that changes whenever this transform or an ancestor is written or re-parented
    // (a hash of the chain's transforms and versions), kept like the world matrix.
    std::uint64_t chainStamp() const;

    // Engine-convention helpers.
    static glm::quat Euler(const glm::vec3& deg);
    static glm::vec3 ToEuler(const glm::quat& q);
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

    // Counts changes of what a search by name below an object can find: a parent taken or let
    // go of, an object shown or hidden, renamed, destroyed or reused. While it stands still, a
    // search that found nothing would find nothing again.
    static std::uint64_t StructureEpoch() { return s_structure_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class TemplatePool;
    static void StructureChanged() { ++s_structure_; }
    static inline std::uint64_t s_structure_ = 1;
    void Touch() {
        ++version_;
        ++s_epoch_;
    }
    // A change anywhere in the hierarchy that no Touch() records (a parent let go of).
    static void ChangedSomewhere() { ++s_epoch_; }

    // The world matrix and rotation are kept from their last computation while no transform
    // anywhere has changed since (the epoch counts every change): reading them again, as the
    // physics sync, the camera and the renderers do for shared ancestors, costs nothing, and
    // gives the very same values.
    // Once the epoch has moved on, a kept value is still used when what it was made from has
    // not changed: this transform's version, its parent and the parent's value (each made
    // value gets a stamp no other value ever had).
    static inline std::uint64_t s_epoch_ = 1;
    static inline std::uint64_t s_stamps_ = 0;
    static std::uint64_t NextStamp() { return ++s_stamps_; }
    const glm::mat4& WorldMatrix() const;
    const glm::quat& WorldRotation() const;
    mutable std::uint64_t matrixEpoch_ = 0, rotationEpoch_ = 0, stampEpoch_ = 0;
    mutable std::uint64_t chainStamp_ = 0;
    mutable glm::mat4 worldMatrix_{1};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable std::uint64_t matrixStamp_ = NextStamp(), rotationStamp_ = NextStamp();
    mutable std::uint64_t matrixParentStamp_ = 0, rotationParentStamp_ = 0;
    mutable const Transform* matrixParent_ = nullptr;
    mutable const Transform* rotationParent_ = nullptr;
    mutable std::uint32_t matrixVersion_ = ~0u, rotationVersion_ = ~0u;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;  // owned through their GameObjects
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    std::uint32_t version_ = 0;
};

}  // namespace engine
