#pragma once
// Placement of a scene object and its place in the hierarchy: local
// position, rotation and scale relative to the parent, world values derived
// from them, the ordered children, and lookup of descendants by slash paths
// ("Board/Row 1/Cell"). Every scene object has exactly one. Transforms are
// handed around as plain pointers, valid while their object lives; hold the
// GameObject (or GameObject::sharedTransform) to keep one.
//
// World values are cached: a change of local values or of the parent marks
// the transform and its descendants stale, and the next read recomputes
// them (parents first) with the same arithmetic as a walk up the chain, so a
// cached value equals a fresh one bit for bit.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/engine/Component.h"
#include "runtime/engine/Quaternion.h"
#include "runtime/engine/Vector3.h"

namespace engine {

class Transform final : public Component {
public:
    Transform();
    ~Transform() override;

    [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position) {
        localPosition_ = position;
        MarkWorldStale();
    }
    [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation) {
        localRotation_ = Quaternion::Normalize(rotation);
        MarkWorldStale();
    }
    [[nodiscard]] Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale) {
        localScale_ = scale;
        MarkWorldStale();
    }
    [[nodiscard]] Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        localRotation_ = Quaternion::Euler(degrees);
        MarkWorldStale();
    }

    // World placement, through every parent.
    [[nodiscard]] Vector3 position() const {
        RefreshWorld();
        return worldPosition_;
    }
    void SetPosition(const Vector3& position);
    [[nodiscard]] Quaternion rotation() const {
        RefreshWorld();
        return worldRotation_;
    }
    void SetRotation(const Quaternion& rotation);
    [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale as the product of the local scales (exact without rotated, non-uniform parents).
    [[nodiscard]] Vector3 lossyScale() const {
        RefreshWorld();
        return worldScale_;
    }
    // Counts the changes of this transform's world placement (its own local
    // values, a parent's, or a new parent): equal counts mean the world values
    // are unchanged, so a reader may keep what it derived from them.
    [[nodiscard]] std::uint64_t worldVersion() const { return worldVersion_; }
    [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right(); }
    [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up(); }
    [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward(); }

    [[nodiscard]] Vector3 TransformPoint(const Vector3& local) const;
    [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    [[nodiscard]] Vector3 InverseTransformDirection(const Vector3& world) const {
        return Quaternion::Inverse(rotation()) * world;
    }
    // Moves by a world-space offset.
    void Translate(const Vector3& offset) { SetPosition(position() + offset); }
    // Turns by euler degrees about the object's own axes.
    void Rotate(const Vector3& eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }

    [[nodiscard]] Transform* parent() const { return parent_; }
    // With worldPositionStays the world placement is kept (the local values
    // change); without it the local values are kept. A null parent makes the
    // object a root of its scene. Parenting under itself or a descendant is
    // refused with a logged error.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] Transform* root() const;
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;

    [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
    // The child at an index, or null when out of range.
    [[nodiscard]] Transform* GetChild(int index) const;
    // A descendant by a slash path of names relative to this transform; the
    // first child of a name wins. Inactive objects are found too. Null when absent.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    // Every child becomes a root of the scene, keeping its world placement.
    void DetachChildren();

    // Index among the siblings (or among the scene's roots for a root).
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Children in order, for walks that must not allocate.
    [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }

private:
    friend class World;
    // Marks this transform and every descendant stale. A stale transform's
    // descendants are all stale (a read refreshes the parents first), so the
    // walk stops at one that already is.
    void MarkWorldStale() {
        if (!worldStale_) MarkSubtreeStale();
    }
    void MarkSubtreeStale();
    void RefreshWorld() const {
        if (worldStale_) RecomputeWorld();
    }
    void RecomputeWorld() const;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    mutable bool worldStale_ = true;
    std::uint64_t worldVersion_ = 0;
};

}  // namespace engine
