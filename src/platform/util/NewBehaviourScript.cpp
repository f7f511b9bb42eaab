#include "platform/util/NewBehaviourScript.h"

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/tween/TransformTweens.h"

namespace GameCenterSDK {

void NewBehaviourScript::Register() {
    engine::ComponentRegistry::Register<NewBehaviourScript>(TypeName)
        .Field("star", &NewBehaviourScript::star)
        .Field("points", &NewBehaviourScript::points)
        .Field("pathType", &NewBehaviourScript::pathType)
        .Field("pathMode", &NewBehaviourScript::pathMode)
        .Field("ease", &NewBehaviourScript::ease)
        .Field("duration", &NewBehaviourScript::duration)
        .Field("lines", &NewBehaviourScript::lines);
}

void NewBehaviourScript::Start() {
    if (auto s = star.lock(); engine::Alive(s)) startPos = s->transform()->localPosition();
}

void NewBehaviourScript::Update() {
    if (spaceKeyDown && spaceKeyDown()) Replay();
}

void NewBehaviourScript::Replay() {
    for (auto& line : lines)
        if (auto go = line.lock(); engine::Alive(go)) engine::Object::Destroy(go);
    lines.clear();
    auto s = star.lock();
    if (!engine::Alive(s)) return;
    s->transform()->SetLocalPosition(startPos);
    wps.clear();
    for (auto& point : points)
        if (auto t = point.lock()) wps.push_back(t->localPosition());
    if (wps.empty()) return;
    tween::LocalMovePath(s->transform(), wps, duration, pathType, pathMode, 10)->SetEase(ease).OnUpdate([] {});
}

}  // namespace GameCenterSDK
