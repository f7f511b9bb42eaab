/*
 * Turns pointer positions in screen pixels into presses, drags and clicks on scene objects, and
 * passes typed text to the selected input. PointerDown stores the object it hits in the shared
 * State, PointerMove and PointerUp act on that object wherever the pointer has gone, and PointerUp
 * clears it. Raycast goes camera by camera and picks the topmost collider under the point. Presses
 * and clicks go to the nearest object that has handlers, while drags go to all the handlers up the
 * parent chain.
 */
#include "runtime/ui/UIInput.h"

#include <algorithm>
#include <vector>

#include "runtime/ui/BoxCollider.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Input.h"
#include "runtime/ui/Panel.h"
#include "runtime/ui/Widget.h"

namespace ui {

namespace {

struct State {
    // Weak, so a press doesn't keep the object in memory; lock it and check engine::Alive before
    // use.
    std::weak_ptr<engine::GameObject> pressed;
    engine::Vector3 lastWorld;
    engine::Vector3 lastPressWorld;
};

State& state() {
    static State s;
    return s;
}

// Drawing rank of a hit object: -1, 0 or 1 for below, level or above.
int CompareHits(const engine::GameObject& a, const engine::GameObject& b) {
    auto pa = Panel::Find(a.transform());
    auto pb = Panel::Find(b.transform());
    // Panel order decides first; widget depth counts only when the panels are level or neither
    // object has one.
    if (pa && pb) {
        if (int c = Panel::CompareDrawOrder(*pa, *pb); c != 0) return c;
    } else if (pa || pb) {
        return pa ? 1 : -1;  // panel UI lies above loose colliders
    }
    auto depthOf = [](const engine::GameObject& g) {
        int d = 0;
        bool any = false;
        // The highest depth stands for the object. The flag lets a negative depth replace the
        // initial 0, which is kept only for objects without widgets.
        for (auto& w : g.GetComponents<Widget>()) {
            if (!any || w->depth() > d) d = w->depth();
            any = true;
        }
        return d;
    };
    const int da = depthOf(a), db = depthOf(b);
    if (da != db) return da < db ? -1 : 1;
    return 0;
}

// The pointers don't own the components, so gather them just before use and don't store them.
std::vector<PointerHandler*> HandlersOf(engine::GameObject& object) {
    std::vector<PointerHandler*> out;
    for (auto& c : object.components()) {
        auto* handler = dynamic_cast<PointerHandler*>(c.get());
        if (!handler) continue;
        if (auto* b = dynamic_cast<engine::Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
        out.push_back(handler);
    }
    return out;
}

// The handlers of the object, or of its nearest ancestor that has some.
std::vector<PointerHandler*> NearestHandlers(engine::GameObject& object) {
    for (engine::Transform* t = object.transform(); t; t = t->parent()) {
        auto handlers = HandlersOf(*t->gameObject());
        if (!handlers.empty()) return handlers;
    }
    return {};
}

}  // namespace

std::shared_ptr<engine::GameObject> UIInput::Raycast(float x, float y, engine::Vector3* worldHit) {
    auto colliders = engine::Object::FindObjectsOfType<BoxCollider>();
    const auto cameras = Camera::list();
    auto findIn = [&](const Camera* camera, engine::Vector3& world) -> std::shared_ptr<engine::GameObject> {
        // With no camera, screen coordinates serve as world coordinates unchanged.
        world = camera ? camera->ScreenToWorldPoint({x, y, 0}) : engine::Vector3(x, y, 0);
        std::shared_ptr<engine::GameObject> best;
        for (auto& c : colliders) {
            if (!c->isActiveAndEnabled()) continue;
            auto go = c->gameObject();
            if (camera && !camera->SeesLayer(go->layer())) continue;
            if (!c->ContainsWorldPoint(world)) continue;
            // The >= gives a tie to the later collider in the list.
            if (!best || CompareHits(*go, *best) >= 0) best = go;
        }
        return best;
    };
    engine::Vector3 world;
    if (cameras.empty()) {
        auto hit = findIn(nullptr, world);
        if (worldHit) *worldHit = world;
        return hit;
    }
    // The first camera with a hit wins; drawing order is compared only among objects found through
    // the same camera.
    for (auto& camera : cameras) {
        if (auto hit = findIn(camera.get(), world)) {
            Camera::SetCurrent(camera);
            if (worldHit) *worldHit = world;
            return hit;
        }
    }
    // A miss still reports a point, so PointerDown has a position to store.
    if (worldHit) *worldHit = cameras.front()->ScreenToWorldPoint({x, y, 0});
    return nullptr;
}

void UIInput::PointerDown(float x, float y) {
    State& s = state();
    engine::Vector3 world;
    auto hit = Raycast(x, y, &world);
    // Stored before the handlers run, because Slider reads it through lastWorldPosition while
    // handling the press.
    s.lastWorld = world;
    s.lastPressWorld = world;
    s.pressed = hit;
    // A press elsewhere takes the keyboard away from the selected input.
    if (auto selected = Input::selection(); selected && (!hit || selected->gameObject() != hit))
        selected->SetSelected(false);
    if (!hit) return;
    for (auto* h : NearestHandlers(*hit)) h->OnPress(true);
}

void UIInput::PointerMove(float x, float y) {
    State& s = state();
    auto pressed = s.pressed.lock();
    if (!engine::Alive(pressed)) {
        s.pressed.reset();
        return;
    }
    // The camera comes from the pressed object's layer, not from a new raycast, so a drag
    // continues after the pointer leaves the object.
    auto camera = Camera::FindCameraForLayer(pressed->layer());
    const engine::Vector3 world = camera ? camera->ScreenToWorldPoint({x, y, 0}) : engine::Vector3(x, y, 0);
    const engine::Vector3 delta = world - s.lastWorld;
    s.lastWorld = world;
    if (delta.x == 0 && delta.y == 0) return;
    // Unlike a press, the delta doesn't stop at the nearest handlers, so dragging a button inside
    // a scroll view still scrolls the view.
    for (engine::Transform* t = pressed->transform(); t; t = t->parent())
        for (auto* h : HandlersOf(*t->gameObject())) h->OnDrag(delta);
}

void UIInput::PointerUp(float x, float y) {
    State& s = state();
    auto pressed = s.pressed.lock();
    // Cleared before the handlers run, so pressedObject already returns null inside them.
    s.pressed.reset();
    engine::Vector3 world;
    auto hit = Raycast(x, y, &world);
    s.lastWorld = world;
    if (!engine::Alive(pressed)) return;
    auto handlers = NearestHandlers(*pressed);
    for (auto* h : handlers) h->OnPress(false);
    // A click needs the release to hit the very object that was pressed; another child of the same
    // button doesn't count.
    if (hit != pressed || !engine::Alive(pressed)) return;
    // Handlers found again: a press handler may have changed the object.
    for (auto* h : NearestHandlers(*pressed)) {
        h->OnClick();
        // Once a handler has destroyed the object, the remaining pointers must not be called.
        if (!engine::Alive(pressed)) break;
    }
}

bool UIInput::Tap(float x, float y) {
    // Asked before the press, since handlers may move or remove what was hit.
    const bool hit = Raycast(x, y) != nullptr;
    PointerDown(x, y);
    PointerUp(x, y);
    return hit;
}

engine::Vector3 UIInput::ScreenPointOf(const engine::GameObject& object) {
    engine::Vector3 world = object.transform()->position();
    if (auto collider = object.GetComponent<BoxCollider>()) {
        // A collider with no size of its own is aimed at through its widget, midway between two
        // opposite corners.
        if (collider->size.x == 0 && collider->size.y == 0) {
            if (auto widget = object.GetComponent<Widget>()) {
                const auto c = widget->worldCorners();
                world = (c[0] + c[2]) * 0.5f;
            }
        } else {
            world = object.transform()->TransformPoint(collider->center);
        }
    }
    auto camera = Camera::FindCameraForLayer(object.layer());
    return camera ? camera->WorldToScreenPoint(world) : world;
}

bool UIInput::TapObject(const engine::GameObject& object) {
    const engine::Vector3 p = ScreenPointOf(object);
    // The tap goes through the normal raycast, so an object drawn above this one receives it
    // instead, and the result is still true.
    return Tap(p.x, p.y);
}

void UIInput::TypeText(std::string_view text) {
    if (auto input = Input::selection()) input->Insert(text);
}

void UIInput::Backspace() {
    if (auto input = Input::selection()) input->Backspace();
}

void UIInput::Submit() {
    if (auto input = Input::selection()) input->Submit();
}

engine::Vector3 UIInput::lastWorldPosition() { return state().lastWorld; }

std::shared_ptr<engine::GameObject> UIInput::pressedObject() {
    auto p = state().pressed.lock();
    // Other owners can keep a destroyed object in memory, so a successful lock alone doesn't prove
    // it alive.
    return engine::Alive(p) ? p : nullptr;
}

void UIInput::Reset() {
    // Drops a press in progress without sending OnPress(false) or a click.
    state() = State{};
    if (auto input = Input::selection()) input->SetSelected(false);
}

}  // namespace ui
