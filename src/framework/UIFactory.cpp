/*
 * Maps mediator names to factory functions in one process-wide table; Register fills it and Create
 * calls the entry found.
 */
#include "framework/UIFactory.h"

#include <map>

#include "framework/UIMediator.h"
#include "runtime/engine/Debug.h"

namespace Pellorin {

namespace {
std::map<std::string, UIFactory::Factory>& dict() {
    static std::map<std::string, UIFactory::Factory> d;
    return d;
}
}  // namespace

bool UIFactory::Register(const std::string& mediatorName, Factory factory) {
    // An empty factory is refused here because Create calls its entry without testing it.
    if (!factory) return false;
    // emplace leaves an existing entry alone and reports false.
    return dict().emplace(mediatorName, std::move(factory)).second;
}

std::shared_ptr<UIMediator> UIFactory::Create(const std::string& mediatorName) {
    auto it = dict().find(mediatorName);
    if (it == dict().end()) {
        engine::Debug::LogError("[ERROR] Don't find " + mediatorName + ", return null.");
        return nullptr;
    }
    return it->second();
}

bool UIFactory::Contains(const std::string& mediatorName) { return dict().count(mediatorName) != 0; }

void UIFactory::Clear() { dict().clear(); }

}  // namespace Pellorin
