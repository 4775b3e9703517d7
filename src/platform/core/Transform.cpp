/*
 * Stores each node's pose relative to its parent and works out world poses on demand by walking up
 * the chain. Pose writes end in Touch(), which advances the node's version and a global epoch;
 * cached world reads compare the epoch first, then version, parent and parent stamp, and rebuild
 * only what changed. World setters convert through the parent's current pose and store a local
 * value. Reparenting moves the node between child lists or the scene's roots and can restore its
 * world pose afterwards.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {
namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, so the top of the range folds to 0.
    if (r >= 359.9999f) r = 0;
    return r;
}
}  // namespace

glm::quat Transform::Euler(const glm::vec3& deg) {
    const glm::vec3 r = glm::radians(deg);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. ToEuler takes apart exactly this product, so the two must
    // change together.
    return glm::normalize(qy * qx * qz);
}

// The cosine of x is taken as non-negative, so the angles can differ from those given to Euler
// while the rotation is the same: (100, 0, 0) comes back as about (80, 180, 180).
glm::vec3 Transform::ToEuler(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto r = [&](int i, int j) { return m[j][i]; };  // row i, column j
    // R = Ry * Rx * Rz: r(1,2) = -sin x, r(0,2) = sin y cos x, r(2,2) = cos y cos x,
    // r(1,0) = cos x sin z, r(1,1) = cos x cos z. Taking x from atan2 of sin x and |cos x|
    // keeps y and z exact until cos x is truly gone; only then is z folded into y.
    const float cx = std::hypot(r(0, 2), r(2, 2));
    const float x = std::atan2(-r(1, 2), cx);
    float y, z;
    if (cx > 1e-6f) {
        y = std::atan2(r(0, 2), r(2, 2));
        z = std::atan2(r(1, 0), r(1, 1));
    } else {
        // With x at 90 degrees, y and z turn about the same axis and only their combination is
        // known: (90, 30, 10) comes back as (90, 20, 0).
        z = 0;
        y = std::atan2(-r(2, 0), r(0, 0));
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

// Builds right, up and forward as matrix columns. A forward too short to have a direction gives
// the identity.
glm::quat Transform::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = forward / len;
    glm::vec3 x = glm::cross(up, z);
    // An up parallel to forward gives no right axis. World y replaces it, or world x when forward
    // itself is nearly vertical.
    if (glm::length(x) < 1e-6f)
        x = glm::cross(std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z);
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::localEulerAngles(const glm::vec3& deg) {
    localRotation(Euler(deg));
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    return WorldMatrix();
}

// The reference is to the cached member, so a later read after a change overwrites what it shows.
const glm::mat4& Transform::WorldMatrix() const {
    if (matrixEpoch_ != s_epoch_) {
        // Something moved somewhere. The matrix is made again only when this transform, its
        // parent or the parent's matrix changed since it was made (a moved sibling, or a body
        // written back below an unmoved rig, leaves the chain above it as it was).
        const std::uint64_t parentStamp = parent_ ? (parent_->WorldMatrix(), parent_->matrixStamp_) : 0;
        if (matrixVersion_ != version_ || matrixParent_ != parent_ || matrixParentStamp_ != parentStamp) {
            worldMatrix_ = parent_ ? parent_->worldMatrix_ * localMatrix() : localMatrix();
            matrixVersion_ = version_;
            matrixParent_ = parent_;
            matrixParentStamp_ = parentStamp;
            // A fresh stamp tells the children, which compare it with the one they saved, that
            // their own matrices are out of date.
            matrixStamp_ = NextStamp();
        }
        matrixEpoch_ = s_epoch_;
    }
    return worldMatrix_;
}

// Hashes from the root down, mixing in each node's address and version. Since versions count
// writes, moving a node and moving it back still gives a different number.
std::uint64_t Transform::chainStamp() const {
    if (stampEpoch_ != s_epoch_) {
        auto mix = [](std::uint64_t x) {
            x += 0x9E3779B97F4A7C15ull;
            x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
            x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
            return x ^ (x >> 31);
        };
        std::uint64_t h = parent_ ? parent_->chainStamp() : 0x243F6A8885A308D3ull;
        h = mix(h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this)));
        chainStamp_ = mix(h ^ version_);
        stampEpoch_ = s_epoch_;
    }
    return chainStamp_;
}

// Uses the parent's matrix only, so reading a position right after writing it does not rebuild
// this node's own matrix.
glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1));
}

void Transform::position(const glm::vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return WorldRotation();
}

const glm::quat& Transform::WorldRotation() const {
    if (rotationEpoch_ != s_epoch_) {
        // As the world matrix: made again only when this transform or the chain above changed
        // (a root's is its own rotation, whose stamp follows its version).
        const glm::quat* parentRotation = parent_ ? &parent_->WorldRotation() : nullptr;
        const std::uint64_t parentStamp = parent_ ? parent_->rotationStamp_ : 0;
        if (rotationVersion_ != version_ || rotationParent_ != parent_ ||
            rotationParentStamp_ != parentStamp) {
            if (parent_) worldRotation_ = glm::normalize(*parentRotation * localRotation_);
            rotationVersion_ = version_;
            rotationParent_ = parent_;
            rotationParentStamp_ = parentStamp;
            // Stamped for a root too, although its worldRotation_ is not used: children detect a
            // turned root by this stamp.
            rotationStamp_ = NextStamp();
        }
        rotationEpoch_ = s_epoch_;
    }
    return parent_ ? worldRotation_ : localRotation_;
}

// Removes the parent's rotation from the left: under a parent turned 90 degrees about y, a world
// turn of 120 is stored as 30.
void Transform::rotation(const glm::quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Touch();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    // Both from the parent's pose as it is now, with one change recorded: the same values as
    // setting the position and then the rotation, without walking the chain twice.
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    Touch();
}

glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::eulerAngles(const glm::vec3& deg) {
    rotation(Euler(deg));
}

// Multiplies scales axis by axis and ignores rotations between levels, so it is approximate below
// a rotated, unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}

// The zero w drops the translation but keeps scale, unlike TransformDirection, which only rotates.
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0));
}

// Self turns the offset by the rotation alone, so scale does not change the distance moved.
void Transform::Translate(const glm::vec3& d, Space space) {
    position(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(const glm::vec3& eulerDeg, Space space) {
    // Multiplying on the right turns about the node's own axes, on the left about the world's.
    if (space == Space::Self)
        localRotation(localRotation_ * Euler(eulerDeg));
    else
        rotation(Euler(eulerDeg) * rotation());
}

// Swings the offset from the point, then turns the node by the same amount: 90 degrees about y at
// the origin takes (0, 0, 1) to (1, 0, 0).
void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float deg) {
    const glm::quat q = glm::angleAxis(glm::radians(deg), glm::normalize(axis));
    position(point + q * (position() - point));
    rotation(q * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 d = target - position();
    // Returning here keeps the current rotation; LookRotation would reset it to the identity.
    if (glm::length(d) < 1e-6f) return;
    rotation(LookRotation(d, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(i)];
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_->scene().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The index counts places after this node is taken out, and is clamped: in A, B, C, moving A to 1
// gives B, A, C.
void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : owner_->scene().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // The world pose and active state must be read before the links change, as they depend on the
    // old parent.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    const bool wasActive = owner_->activeInHierarchy();

    Scene& scene = owner_->scene();
    if (parent_)
        std::erase(parent_->children_, this);
    else
        scene.RemoveRoot(this);
    parent_ = newParent;
    StructureChanged();
    if (parent_)
        parent_->children_.push_back(this);
    else
        scene.AddRoot(this);

    if (worldPositionStays) {
        position(wp);
        rotation(wr);
        // Divides the old world scale by the new parent's: 6 under a parent of 2 is stored as 3.
        // An axis where the parent is 0 keeps the world value, avoiding a division by zero.
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
        localScale(glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                             ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    // Needed when the local pose is kept, since no setter has run: without a new epoch, readers
    // would still get the matrix made under the old parent.
    Touch();
    // Told last, once the links and pose are final, and only if the new parent changed the active
    // state.
    if (wasActive != owner_->activeInHierarchy()) scene.ActivationChanged(*owner_);
}

// Each segment is matched against direct children only, and the first live match is taken with no
// way back: if two children are named a, "a/b" looks only in the first. An empty path returns this
// node.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view seg = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->owner_->name() == seg && !c->owner_->destroyed()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Searches depth first, so a match deep under an early child wins over a later direct child. A
// destroyed match is passed over, but its children are still searched.
Transform* Transform::FindDeep(std::string_view name) const {
    for (auto* c : children_) {
        if (c->owner_->name() == name && !c->owner_->destroyed()) return c;
        if (auto* r = c->FindDeep(name)) return r;
    }
    return nullptr;
}

}  // namespace engine
