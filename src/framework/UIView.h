#pragma once
// The view half of a dialog: a copy of a view template placed under the UI
// root, shown and hidden through the UI layer sorter, telling its listener
// (its mediator) when it opens, closes and is destroyed. Dialog views derive
// from it and find their controls by child path when they are built.
//
// The view holds its object by a weak handle: once the object is destroyed
// (by Destroy or elsewhere), opening, closing and destroying again do
// nothing, and the listener is not told.
#include <any>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"

namespace Pellorin {

class IUIListener {
public:
    virtual ~IUIListener() = default;
    virtual void OnOpen() = 0;
    virtual void OnClose() = 0;
    virtual void OnDestroy() = 0;
};

class UIView {
public:
    UIView(const std::string& viewName, const std::string& packageName = "UI", int viewType = 0);
    virtual ~UIView();
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // The listener is held weakly: a mediator owns its view, not the other way round.
    virtual void AddListener(const std::shared_ptr<IUIListener>& listener);
    void Open(std::any args = {});
    void Close();
    void Destroy();

    // The view's object, or null once it is gone (or was never made).
    [[nodiscard]] std::shared_ptr<engine::GameObject> gameObject() const;
    [[nodiscard]] engine::Transform* transform() const;
    [[nodiscard]] int viewType() const { return viewType_; }
    [[nodiscard]] const std::string& viewName() const { return viewName_; }
    // The arguments of the last Open.
    [[nodiscard]] const std::any& oArgs() const { return oArgs_; }
    [[nodiscard]] bool isOpen() const;

protected:
    // The component T of the child at `path` (from the view's root); logs the
    // view, the path and the wanted kind when missing.
    template <typename T>
    std::shared_ptr<T> FindControl(std::string_view path, std::string_view kind) const {
        engine::Transform* root = transform();
        engine::Transform* child = root ? root->Find(path) : nullptr;
        std::shared_ptr<T> control = child ? child->gameObject()->template GetComponent<T>() : nullptr;
        if (!control && root)
            engine::Debug::LogError("[ERROR] " + viewName_ + ": no " + std::string(kind) + " at \"" +
                                    std::string(path) + "\"");
        return control;
    }

private:
    std::string viewName_;
    int viewType_ = 0;
    std::weak_ptr<engine::GameObject> gameObject_;
    std::weak_ptr<IUIListener> listener_;
    std::any oArgs_;
    bool destroyed_ = false;
};

}  // namespace Pellorin
