/*
 * Finds the panel a transform belongs to, combines alpha along the parent chain and puts the
 * active panels in drawing order. Nothing is cached: each call walks the hierarchy or searches the
 * objects again, so changes to depth, alpha or parents show at the next call.
 */
#include "runtime/ui/Panel.h"

#include <algorithm>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Mathf.h"
#include "runtime/ui/SortingLayer.h"

namespace ui {

int Panel::sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName_); }

void Panel::SetAlpha(float alpha) { alpha_ = engine::Mathf::Clamp01(alpha); }

float Panel::finalAlpha() const {
    float a = alpha_;
    const engine::Transform* t = transform();
    // Starts at the parent because this panel's own alpha is already in the product: 0.5 under a
    // parent of 0.5 gives 0.25.
    for (const engine::Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (auto panel = p->gameObject()->GetComponent<Panel>()) a *= panel->alpha_;
    return a;
}

std::shared_ptr<Panel> Panel::Find(const engine::Transform* transform) {
    for (const engine::Transform* t = transform; t; t = t->parent())
        if (auto panel = t->gameObject()->GetComponent<Panel>()) return panel;
    return nullptr;
}

int Panel::CompareDrawOrder(const Panel& a, const Panel& b) {
    // A panel without useSortingOrder_ counts as layer value 0 and order 0, so against one in
    // layer 0 with order -1 it is drawn later, whatever the depths. Depth decides only when layer
    // and order tie.
    if (a.useSortingOrder_ || b.useSortingOrder_) {
        const int la = a.useSortingOrder_ ? a.sortingLayerValue() : 0;
        const int lb = b.useSortingOrder_ ? b.sortingLayerValue() : 0;
        if (la != lb) return la < lb ? -1 : 1;
        const int oa = a.useSortingOrder_ ? a.sortingOrder_ : 0;
        const int ob = b.useSortingOrder_ ? b.sortingOrder_ : 0;
        if (oa != ob) return oa < ob ? -1 : 1;
    }
    if (a.depth_ != b.depth_) return a.depth_ < b.depth_ ? -1 : 1;
    return 0;
}

std::vector<std::shared_ptr<Panel>> Panel::ActiveInDrawOrder() {
    auto panels = engine::Object::FindObjectsOfType<Panel>();
    std::erase_if(panels, [](const std::shared_ptr<Panel>& p) { return !p->isActiveAndEnabled(); });
    // The stable sort leaves panels that compare equal in the order the search returned them.
    std::stable_sort(panels.begin(), panels.end(), [](const auto& a, const auto& b) {
        return CompareDrawOrder(*a, *b) < 0;
    });
    return panels;
}

}  // namespace ui
