/*
 * Passes show, hide and destroy requests to UIManager and keeps the listener informed. Open and
 * Close tell it after the change, Destroy before it, while the object handle is still set.
 */
#include "framework/UIView.h"

#include "framework/UIAsset.h"
#include "framework/UIManager.h"

namespace Pellorin {

UIView::UIView(const std::string& viewName, const std::string& packageName, int viewType)
    : viewName_(viewName), viewType_(viewType) {
    gameObject_ = UIAsset::Clone(viewName, packageName);
}

UIView::~UIView() = default;

void UIView::AddListener(const std::shared_ptr<IUIListener>& listener) { listener_ = listener; }

std::shared_ptr<engine::GameObject> UIView::gameObject() const {
    auto go = gameObject_.lock();
    // A handle that still locks is not enough: Alive must agree, or callers get null.
    return engine::Alive(go) ? go : nullptr;
}

engine::Transform* UIView::transform() const {
    auto go = gameObject();
    return go ? go->transform() : nullptr;
}

bool UIView::isOpen() const {
    auto go = gameObject();
    return go && go->activeSelf();
}

void UIView::Open(std::any args) {
    auto go = gameObject();
    if (!go) return;  // no template, or the object is gone: nothing to show
    // Stored before the listener is told, so OnOpen can read them through oArgs().
    oArgs_ = std::move(args);
    UI::UIManager::Open(go, viewType_);
    if (auto listener = listener_.lock()) listener->OnOpen();
}

void UIView::Close() {
    auto go = gameObject();
    if (!go) return;
    UI::UIManager::Close(go, viewType_);
    if (auto listener = listener_.lock()) listener->OnClose();
}

void UIView::Destroy() {
    if (destroyed_) return;
    // Set before OnDestroy runs, so a listener that calls Destroy again returns at once.
    destroyed_ = true;
    if (auto listener = listener_.lock()) listener->OnDestroy();
    UI::UIManager::Destroy(gameObject());
    gameObject_.reset();
}

}  // namespace Pellorin
