/*
 * Forwards name, tag, transform and message calls from a component to its game object, with a
 * neutral answer when that object is gone: empty text, "Untagged", null or false.
 */
#include "runtime/engine/Component.h"

#include <fmt/format.h>

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"

namespace engine {
namespace {
// The accessors return references, so the fallback text needs static storage to outlive the call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}
const std::string& Untagged() {
    static const std::string untagged = "Untagged";
    return untagged;
}
}  // namespace

Component::Component() = default;

Component::~Component() = default;

const std::string& Component::name() const {
    // A Transform does not hold its object: it may outlive it.
    if (!owner_ || (!ownerStrong_ && ownerWeak_.expired())) return EmptyText();
    return owner_->name();
}

void Component::SetName(std::string name) {
    if (auto object = gameObject()) object->SetName(std::move(name));
}

Transform* Component::transform() const {
    if (!owner_ || (!ownerStrong_ && ownerWeak_.expired())) return nullptr;
    return owner_->transform();
}

const std::string& Component::tag() const {
    if (!owner_ || (!ownerStrong_ && ownerWeak_.expired())) return Untagged();
    return owner_->tag();
}

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

bool Component::SendMessage(std::string_view method, const std::string& text, SendMessageOptions options) const {
    auto object = gameObject();
    // The local pointer is tested first, so a missing object gives false.
    return object && object->SendMessage(method, text, options);
}

std::string Component::ToString() const {
    // typeid on the dereferenced object names the derived type, not Component.
    return fmt::format("{} ({})", name(), ComponentRegistry::TypeNameOf(typeid(*this)));
}

}  // namespace engine
