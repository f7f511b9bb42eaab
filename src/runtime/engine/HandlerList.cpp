// Handler lists in files: the handlers a file joins to an event (a button's
// "onClick"), each a registered method of a component found by path:
//
//   "onClick": [{"target": "CanvasGlobal/Settings", "component": "Corvela.AnimationEventManager",
//                "method": "CloseMenu"}]
#include <string>

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/JsonFields.h"

namespace engine {

namespace {

// The result points into `entry`, so it lives only as long as the JSON does. A missing member, a
// non-text value and an empty text are all refused alike with a logged error.
const std::string* TextMember(const nlohmann::json& entry, const char* key, ReadContext& context) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        context.Error(std::string("a handler needs a text \"") + key + "\"");
        return nullptr;
    }
    return &it->get_ref<const std::string&>();
}

// True means the handler was put off, not that it is joined: a missing object or component shows
// up only when the references are resolved.
bool ReadHandler(const nlohmann::json& entry, Event<void()>& out, ReadContext& context) {
    if (!entry.is_object()) {
        context.Error("expected a handler {\"target\", \"component\", \"method\"}, got " + DescribeJson(entry));
        return false;
    }
    // All three members are read before the test below, so an entry that lacks several logs each
    // of them in one go.
    const std::string* target = TextMember(entry, "target", context);
    const std::string* component = TextMember(entry, "component", context);
    const std::string* method = TextMember(entry, "method", context);
    if (!target || !component || !method) return false;
    const TypeInfo* type = ComponentRegistry::Find(*component);
    if (!type || type->kind() != TypeInfo::Kind::Component) {
        context.Error("\"" + *component + "\" is not a registered component type");
        return false;
    }
    if (!type->HasMethod(*method)) {
        context.Error("\"" + *component + "\" has no handler \"" + *method + "\"");
        return false;
    }
    // `out` is held by reference, so the event must stay at its address until ResolveReferences
    // has run. The path and method name are copied because their pointers lead into the JSON.
    context.DeferReference(*target, [&out, type, path = *target, name = *method](GameObject& object) -> std::string {
        // Only the first component of the type, in the order added, gets the handler; a second one
        // on the same object is passed over.
        for (const auto& candidate : object.components())
            if (candidate && type->Cast(*candidate)) {
                out.Add(type->BindMethod(*candidate, name));
                return {};
            }
        return "the object at \"" + path + "\" has no " + type->name() + " component";
    });
    return true;
}

}  // namespace

bool JsonField<Event<void()>>::Read(const nlohmann::json& value, Event<void()>& out, ReadContext& context) {
    if (!value.is_array()) {
        context.Error("expected a list of handlers, got " + DescribeJson(value));
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < value.size(); ++i) {
        ReadContext::Scope scope(context, "[" + std::to_string(i) + "]");
        // ReadHandler stands left of `&&` so it runs even after a failure: of good, bad, good, two
        // handlers are kept and the answer is false.
        ok = ReadHandler(value[i], out, context) && ok;
    }
    return ok;
}

}  // namespace engine
