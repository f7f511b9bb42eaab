/*
 * Stores position, rotation and scale relative to the parent and derives world values along the
 * parent chain. World values are cached: a change marks the subtree stale, and RecomputeWorld
 * refills the cache, parents first. Changes of parent or sibling order go through World, while
 * lookups walk the links directly.
 */
#include "runtime/engine/Transform.h"

#include <climits>

#include "runtime/engine/World.h"

namespace engine {
namespace {
// An axis scaled to 0 cannot be undone, so its value is passed on undivided instead of becoming
// infinite or NaN.
float Divide(float a, float b) { return b != 0.0f ? a / b : a; }
}  // namespace

Transform::Transform() = default;

Transform::~Transform() = default;

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Scale, then rotate, then move: unrotated, with scale 2 and position x 5, local x 1 becomes
    // 7. InverseTransformPoint undoes this in reverse: (7 - 5) / 2 = 1.
    Vector3 v = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(v) : v;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 v = parent_ ? parent_->InverseTransformPoint(world) : world;
    v = Quaternion::Inverse(localRotation_) * (v - localPosition_);
    return {Divide(v.x, localScale_.x), Divide(v.y, localScale_.y), Divide(v.z, localScale_.z)};
}

void Transform::MarkSubtreeStale() {
    worldStale_ = true;
    ++worldVersion_;
    // A stale child is skipped with everything below it. This relies on its descendants being
    // stale too, which holds because refreshing a transform refreshes its parents first.
    for (Transform* child : children_)
        if (!child->worldStale_) child->MarkSubtreeStale();
}

void Transform::RecomputeWorld() const {
    if (parent_) {
        // Must come first, as the parent's cached rotation and scale are read directly below.
        parent_->RefreshWorld();
        // The position goes through every parent's local values, as a walk up
        // the chain does; rotation and scale compose with the parent's cache.
        worldPosition_ = parent_->TransformPoint(localPosition_);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
}

void Transform::SetPosition(const Vector3& position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up.
    localRotation_ = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->rotation()) * rotation : rotation);
    MarkWorldStale();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (!gameObject()) return;
    World::Get().SetParent(*this, parent, worldPositionStays);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Empty segments are skipped, so "a//b" equals "a/b" and an empty path answers this transform. The
// first child with a matching name is taken without going back: of two children "Arm", only the
// first is searched for "Arm/Hand".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (segment.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->owner() && child->owner()->name() == segment) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

void Transform::DetachChildren() {
    // A copy, because reparenting can change children_ during the loop.
    auto children = children_;
    for (Transform* child : children) child->SetParent(nullptr, true);
}

int Transform::GetSiblingIndex() const { return gameObject() ? World::Get().GetSiblingIndex(*this) : 0; }

void Transform::SetSiblingIndex(int index) {
    if (gameObject()) World::Get().SetSiblingIndex(*this, index);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(INT_MAX); }

}  // namespace engine
