/*
 * Builds the persistent scene object, puts the Lua host on it and hangs child objects below it.
 * The host gets its bundle lookup as a constructor argument, so it has it from the start.
 */
#include "resources/Managers.h"

#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "runtime/engine/Vector3.h"

namespace Kestrune {

Managers::Managers() {
    gameObject_ = engine::GameObject::Create("Managers");
    engine::Object::DontDestroyOnLoad(gameObject_);
    // Through LuaHelper, so the loader never holds on to this object.
    luaManager_ = gameObject_->AddComponent<LuaManager>([](const std::string& moduleName) -> std::optional<std::string> {
        const auto& managers = LuaHelper::managers();
        // While LuaHelper holds no managers, the loader is told that the module has no bundle.
        if (!managers) return std::nullopt;
        return managers->GetCodeBundleName(moduleName);
    });
}

Managers::~Managers() = default;

std::shared_ptr<engine::GameObject> Managers::AddChild(const std::string& name) {
    auto child = engine::GameObject::Create(name);
    child->transform()->SetParent(gameObject_->transform(), false);
    // Set after the parent, because position and scale are relative to it.
    child->transform()->SetLocalPosition(engine::Vector3{0, 0, 0});
    child->transform()->SetLocalScale(engine::Vector3{1, 1, 1});
    return child;
}

void Managers::Dispose() {
    if (gameObject_) engine::Object::Destroy(gameObject_);
}

std::optional<std::string> Managers::GetCodeBundleName(const std::string&) const { return std::nullopt; }

}  // namespace Kestrune
