#pragma once
// A panel groups the widgets below it for drawing: panels are drawn by
// depth (or, with useSortingOrder, by sorting layer and order first, like
// renderers), and a widget belongs to its nearest panel above it. Its alpha
// fades every widget it holds.
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace ui {

class Panel : public engine::Behaviour {
public:
    [[nodiscard]] int depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    [[nodiscard]] const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    [[nodiscard]] bool useSortingOrder() const { return useSortingOrder_; }
    void SetUseSortingOrder(bool use) { useSortingOrder_ = use; }
    [[nodiscard]] int sortingLayerValue() const;
    [[nodiscard]] float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    // This panel's alpha times every panel's above it.
    [[nodiscard]] float finalAlpha() const;

    // The nearest panel on the object or above it, or null.
    [[nodiscard]] static std::shared_ptr<Panel> Find(const engine::Transform* transform);
    // Every active panel, in drawing order (back to front).
    [[nodiscard]] static std::vector<std::shared_ptr<Panel>> ActiveInDrawOrder();
    // -1, 0 or 1: whether a is drawn before, with or after b.
    [[nodiscard]] static int CompareDrawOrder(const Panel& a, const Panel& b);

    int depth_ = 0;
    int sortingOrder_ = 0;
    std::string sortingLayerName_;  // empty: the default layer
    bool useSortingOrder_ = false;
    float alpha_ = 1.0f;
};

}  // namespace ui
