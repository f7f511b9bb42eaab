/*
 * Turns parsed scene and prefab JSON into sleeping objects, resolves the references between them,
 * places them and then wakes them. BuildScene, the first Instantiate of a prefab and Clone share
 * that path through TreeBuilder, whose ReadContext counts errors and holds references back until a
 * path resolver is set. After a clean prefab build, Snapshot records the result as a prototype in
 * a process-wide cache keyed by document address, and later copies replay it without reading the
 * data. The order is build, snapshot, resolve, place: the snapshot needs the objects before they
 * are renamed, and Awake needs its references filled in.
 */
#include "runtime/engine/ObjectTree.h"
#include "runtime/engine/PrefabPrototypes.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>

#include "runtime/engine/BlockPool.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/World.h"

namespace engine {
namespace {

// Falls back to "GameObject" without logging when the node is no object or its name is missing or
// not text; Build reports the bad cases itself.
std::string NameOf(const nlohmann::json& node) {
    if (node.is_object()) {
        auto it = node.find("name");
        if (it != node.end() && it->is_string()) return it->get<std::string>();
    }
    return "GameObject";
}

// An empty parent is a prefab's root, whose name is left out of paths: ("", "Panel") gives
// "Panel", then ("Panel", "Button") gives "Panel/Button".
std::string ChildPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// "A/B/C" -> ("A", "B/C")
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view path) {
    // A path without a slash has an empty rest, "A" -> ("A", ""), which FindBelow takes to mean
    // the object itself. Both halves are views into the caller's text and must not outlive it.
    std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// An empty path answers `top` itself, which is how "" names a prefab's root. Answers null when
// nothing lies at the path.
GameObject* FindBelow(GameObject& top, std::string_view relative) {
    if (relative.empty()) return &top;
    Transform* t = top.transform()->Find(relative);
    return t ? t->owner() : nullptr;
}

}  // namespace

// One object of a prefab prototype: what building it from the data set.
struct PrototypeNode {
    // A captured field value with the place it belongs. The member's offset counts from the
    // pointer that TypeInfo::Cast gives, so Snapshot and Copy must both go through that cast.
    struct Value {
        TypeInfo::FieldCopy member;
        TypeInfo::FieldValue value;
    };
    struct Part {
        // Not owned. The cache drops its prototypes when the registry generation moves, so a
        // recorded type is used only within the generation it was found in.
        const TypeInfo* type = nullptr;
        bool behaviour = false;
        bool enabled = true;  // of a behaviour, as the data left it
        std::vector<Value> values;
    };
    std::string name;
    // Where the object came from; each copy gets its own ObjectSource with the
    // document, so that a prototype holds no document.
    const nlohmann::json* node = nullptr;
    std::string path;
    bool active = true;
    std::string tag;
    int layer = 0;
    HideFlags hideFlags = HideFlags::None;
    // The placement as read from the data, set only where the data has it.
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    std::optional<Vector3> scale;
    std::vector<Part> components;
    std::vector<PrototypeNode> children;
};

struct PrefabPrototype {
    PrototypeNode root;
};

// The prototypes of the prefab documents, for the current registry generation.
class PrototypeCache {
public:
    struct Entry {
        std::weak_ptr<const TreeDocument> document;  // tells a living document from a new one at the same address
        std::shared_ptr<const PrefabPrototype> prototype;
        // Builds of this document that gave no prototype. Instantiate stops trying to record one
        // at its limit; the count starts over with the entry, after a generation change for
        // instance.
        int refusals = 0;
    };
    // The entry of a document (made when missing); everything is dropped when the generation changed.
    Entry& For(const std::shared_ptr<const TreeDocument>& document) {
        // The returned reference does not survive a generation change, as the clear destroys the
        // entries. Callers must fetch the entry again after running anything that could move the
        // generation.
        const std::uint64_t now = ComponentRegistry::generation();
        if (now != generation_) {
            entries_.clear();
            generation_ = now;
        }
        auto [it, made] = entries_.try_emplace(document.get());
        Entry& entry = it->second;
        // An entry of a dead document at the same address starts over (its
        // control block differs; comparing owners needs no reference count).
        if (!made && (entry.document.owner_before(document) || document.owner_before(entry.document))) entry = Entry{};
        // Must come before the sweep: a new entry still has an empty weak pointer, which counts as
        // expired, so Sweep would erase it and leave `entry` dangling.
        entry.document = document;
        // Elements of the map stay where they are when others are erased.
        if (made && entries_.size() > sweepAt_) Sweep();
        return entry;
    }
    // A lookup that changes nothing: entries of an older generation are treated as missing but
    // left for For to clear. Locking the weak pointer rejects an entry whose document died and
    // whose address was taken by another.
    [[nodiscard]] const Entry* Find(const TreeDocument* document) const {
        if (generation_ != ComponentRegistry::generation()) return nullptr;
        auto it = entries_.find(document);
        return it != entries_.end() && it->second.document.lock().get() == document ? &it->second : nullptr;
    }

    void Clear() { entries_.clear(); }

private:
    void Sweep() {
        // The threshold doubles with the survivors, so sweeps stay rare as the cache grows: 65
        // entries with 50 living set it to 100, while 10 living leave it at the floor of 64.
        std::erase_if(entries_, [](const auto& e) { return e.second.document.expired(); });
        sweepAt_ = std::max<std::size_t>(64, 2 * entries_.size());
    }
    std::uint64_t generation_ = 0;
    std::size_t sweepAt_ = 64;
    std::unordered_map<const TreeDocument*, Entry> entries_;
};

PrototypeCache& Prototypes() {
    // Created on first use and shared by all prefabs, so Instantiate, HasPrototype and
    // ForgetPrefabPrototypes see the same entries. Access takes no lock.
    static PrototypeCache cache;
    return cache;
}

// Prototypes hold the assets their fields name; the process reset lets them go.
void ForgetPrefabPrototypes() { Prototypes().Clear(); }

// Builds objects from data without waking them; the caller places and wakes them.
class TreeBuilder {
public:
    explicit TreeBuilder(std::shared_ptr<const TreeDocument> document)
        : document_(std::move(document)), context_(document_->file) {
        built_.reserve(8);  // most prefabs are a handful of objects
    }

    ReadContext& context() { return context_; }

    // Builds one node and, by recursion, its children, depth first. `path` is the node's path from
    // the top, "" for a prefab's root, in which case errors name the object instead. Answers null
    // only when the node is not a JSON object; bad keys or values inside it are logged and the
    // object is still made. References between objects stay unresolved until the caller resolves
    // them.
    std::shared_ptr<GameObject> Build(const nlohmann::json& node, const std::string& path, Transform* parent) {
        std::string name = NameOf(node);
        context_.SetObjectPath(path.empty() ? std::string_view(name) : std::string_view(path));
        if (!node.is_object()) {
            context_.Error("an object must be a JSON object, got " + DescribeJson(node));
            return nullptr;
        }
        World& world = World::Get();
        auto object = world.NewGameObject(name, parent, false, parent ? 0 : -1);
        built_.push_back(object);
        auto source = std::make_shared<ObjectSource>();
        // `node` points into the document's JSON, so the source shares ownership of the document
        // to keep that pointer valid for as long as the object keeps its source.
        source->document = document_;
        source->node = &node;
        source->path = path;
        ObjectTree::SetSource(*object, std::move(source));

        Transform* transform = object->transform();
        // Both lists are only noted in the loop and built after it. A plain nlohmann::json object
        // iterates its keys in sorted order, which puts "children" before "components" and
        // "position"; building on sight would make the children ahead of their parent's components
        // and placement.
        const nlohmann::json* components = nullptr;
        const nlohmann::json* children = nullptr;
        using namespace std::string_view_literals;
        for (auto it = node.begin(); it != node.end(); ++it) {
            // Compared as views: a length test first, no strlen per key and literal.
            const std::string_view key = it.key();
            const nlohmann::json& value = it.value();
            ReadContext::Scope scope(context_, key);
            if (key == "name"sv) {
                // The name was taken by NameOf before the object was made; here a value that is
                // not text is reported, and the object keeps the name "GameObject".
                if (!value.is_string()) json_detail::Expect(context_, "a text", value);
            } else if (key == "active"sv) {
                bool active = true;
                // Each setter runs only when its value was read, so a bad value leaves the
                // object's default in place.
                if (ReadValue(value, active, context_)) object->SetActive(active);
            } else if (key == "tag"sv) {
                std::string tag;
                if (ReadValue(value, tag, context_)) object->SetTag(tag.empty() ? "Untagged" : tag);
            } else if (key == "layer"sv) {
                ReadLayer(*object, value);
            } else if (key == "hideFlags"sv) {
                unsigned flags = 0;
                if (ReadValue(value, flags, context_)) object->SetHideFlags(static_cast<HideFlags>(flags));
            } else if (key == "position"sv) {
                Vector3 v;
                if (ReadValue(value, v, context_)) transform->SetLocalPosition(v);
            } else if (key == "rotation"sv) {
                Quaternion q;
                if (ReadValue(value, q, context_)) transform->SetLocalRotation(q);
            } else if (key == "scale"sv) {
                Vector3 v;
                if (ReadValue(value, v, context_)) transform->SetLocalScale(v);
            } else if (key == "components"sv) {
                if (value.is_array())
                    components = &value;
                else
                    json_detail::Expect(context_, "a list of components", value);
            } else if (key == "children"sv) {
                if (value.is_array())
                    children = &value;
                else
                    json_detail::Expect(context_, "a list of objects", value);
            } else if (key.empty() || key.front() != '$') {
                // Keys that begin with '$' pass without an error. The test for an empty key comes
                // first because front() on an empty string is undefined.
                ReadContext::Scope none(context_, {});
                context_.Error("unknown key");
            }
        }
        if (components)
            for (const auto& c : *components) AddComponent(*object, c);
        if (children) {
            for (const auto& child : *children) {
                // A child that is not an object is logged and skipped while its siblings are still
                // built. The call moved the context's object path to the child, so it is set back
                // afterwards; otherwise later errors would name the wrong object.
                Build(child, ChildPath(path, NameOf(child)), transform);
                context_.SetObjectPath(path.empty() ? std::string_view(name) : std::string_view(path));
            }
        }
        return object;
    }

    // Records what building `live` from `node` set; false when a copy could
    // differ from a build (see ObjectTree::Instantiate). Counts the objects.
    static bool Snapshot(GameObject& live, const nlohmann::json& node, PrototypeNode& out, int& objects) {
        // Walks the live objects and the data side by side and gives up at the first mismatch.
        // `out` may then be half filled, so the caller has to discard it.
        if (!node.is_object()) return false;
        out.name = live.name();
        // Shows that this live object really came from this node, which the pairing of children by
        // index further down relies on.
        if (!live.source() || live.source()->node != &node) return false;
        out.node = &node;
        out.path = live.source()->path;
        out.active = live.activeSelf();
        out.tag = live.tag();
        out.layer = live.layer();
        out.hideFlags = live.hideFlags();
        // The placement is read again from the data, not taken from the live transform, so that a
        // key the data lacks stays unset and Copy leaves that default alone.
        ReadContext scratch(std::string{});
        if (auto it = node.find("position"); it != node.end()) {
            Vector3 v;
            if (!ReadValue(*it, v, scratch)) return false;
            out.position = v;
        }
        if (auto it = node.find("rotation"); it != node.end()) {
            Quaternion q;
            if (!ReadValue(*it, q, scratch)) return false;
            out.rotation = q;
        }
        if (auto it = node.find("scale"); it != node.end()) {
            Vector3 v;
            if (!ReadValue(*it, v, scratch)) return false;
            out.scale = v;
        }
        // The caller compares this total with the instance ids the build used. A root with two
        // components and one child with one component counts (2 + 2) + (2 + 1) = 7.
        objects += 2;  // the object and its Transform

        const auto& parts = live.components();
        const auto components = node.find("components");
        const std::size_t listed = components != node.end() ? components->size() : 0;
        // The Transform sits at index 0 and listed component i at i + 1. A listed component that
        // was not attached, or one added beyond the list, makes the sizes differ, and then the
        // pairing by index cannot be relied on.
        if (parts.size() != listed + 1) return false;
        for (std::size_t i = 0; i < listed; ++i) {
            const nlohmann::json& data = (*components)[i];
            const auto typeName = data.find("$type");
            if (typeName == data.end() || !typeName->is_string()) return false;
            const TypeInfo* type = ComponentRegistry::Find(typeName->get_ref<const std::string&>());
            Component& part = *parts[i + 1];
            // The live component must be of exactly the registered type, not one derived from it,
            // since Copy creates it from the TypeInfo and writes by member offset.
            if (!type || type->kind() != TypeInfo::Kind::Component || type->typeInfo() != typeid(part) ||
                dynamic_cast<Transform*>(&part))
                return false;
            void* instance = type->Cast(part);
            if (!instance) return false;
            // No plan means that some field cannot be reproduced by copying, and one such
            // component is enough to refuse the whole prefab.
            auto members = type->PlanFieldCopies(instance, data);
            if (!members) return false;
            PrototypeNode::Part recorded;
            recorded.type = type;
            if (auto* behaviour = dynamic_cast<Behaviour*>(&part)) {
                recorded.behaviour = true;
                recorded.enabled = behaviour->enabled();
            }
            // Values are captured from the live component, already converted from JSON, so a copy
            // needs no parsing.
            recorded.values.reserve(members->size());
            for (const auto& member : *members)
                recorded.values.push_back({member, member.field->capture(static_cast<const char*>(instance) + member.offset)});
            out.components.push_back(std::move(recorded));
            ++objects;
        }

        const auto& below = live.transform()->children();
        const auto children = node.find("children");
        const std::size_t childCount = children != node.end() ? children->size() : 0;
        // Children are matched by position, so a child that failed to build, or an extra one, ends
        // the snapshot before the indices can drift apart.
        if (below.size() != childCount) return false;
        out.children.resize(childCount);
        for (std::size_t i = 0; i < childCount; ++i)
            if (!Snapshot(*below[i]->owner(), (*children)[i], out.children[i], objects)) return false;
        return true;
    }

    // Makes the objects of a prototype node in the order a build makes them
    // (object, Transform, components, then the children), asleep like a build.
    static std::shared_ptr<GameObject> Copy(const PrototypeNode& node, const std::shared_ptr<const TreeDocument>& document,
                                            Transform* parent) {
        World& world = World::Get();
        auto object = world.NewGameObject(node.name, parent, false, parent ? 0 : -1);
        // A copy carries its source just as a built object does, which lets Clone copy it later.
        auto source = std::allocate_shared<ObjectSource>(PoolAllocator<ObjectSource>{});
        source->document = document;
        source->node = node.node;
        source->path = node.path;
        ObjectTree::SetSource(*object, std::move(source));
        // Active state and layer are written only where they differ from true and 0, the values a
        // new object is taken to have.
        if (!node.active) object->SetActive(false);
        object->SetTag(node.tag);
        if (node.layer != 0) object->SetLayer(node.layer);
        object->SetHideFlags(node.hideFlags);
        Transform* transform = object->transform();
        if (node.position) transform->SetLocalPosition(*node.position);
        if (node.rotation) transform->SetLocalRotation(*node.rotation);
        if (node.scale) transform->SetLocalScale(*node.scale);
        for (const auto& recorded : node.components) {
            auto component = recorded.type->CreateComponent();
            if (!world.AttachComponent(*object, component)) continue;
            if (recorded.behaviour) {
                // The static cast holds because the flag was recorded through a dynamic cast on a
                // component of the same exact type.
                auto& behaviour = static_cast<Behaviour&>(*component);
                if (behaviour.enabled() != recorded.enabled) behaviour.SetEnabled(recorded.enabled);
            }
            // Values go in after the enabled state, the order AddComponent uses. No references are
            // resolved here: a build that deferred any is never recorded.
            void* instance = recorded.type->Cast(*component);
            for (const auto& v : recorded.values)
                v.member.field->assign(static_cast<char*>(instance) + v.member.offset, v.value.get());
        }
        for (const auto& child : node.children) Copy(child, document, transform);
        return object;
    }

private:
    // Takes a layer by name or by number. An unknown name or a number outside 0..31, such as 32,
    // is logged and leaves the object's layer as it was.
    void ReadLayer(GameObject& object, const nlohmann::json& value) {
        if (value.is_string()) {
            int layer = LayerMask::NameToLayer(value.get<std::string>());
            if (layer < 0)
                context_.Error("no layer is named " + DescribeJson(value));
            else
                object.SetLayer(layer);
            return;
        }
        int layer = 0;
        if (!ReadValue(value, layer, context_)) return;
        if (layer < 0 || layer > 31)
            context_.Error(DescribeJson(value) + " is not a layer (0..31)");
        else
            object.SetLayer(layer);
    }

    // Creates, attaches and then fills one component. A failure up to the attaching skips just
    // this component, and the rest of the list still loads.
    void AddComponent(GameObject& object, const nlohmann::json& data) {
        if (!data.is_object()) {
            context_.Error("a component must be a JSON object with \"$type\", got " + DescribeJson(data));
            return;
        }
        auto typeName = data.find("$type");
        if (typeName == data.end() || !typeName->is_string()) {
            context_.Error("a component has no \"$type\" naming its type");
            return;
        }
        const std::string& name = typeName->get_ref<const std::string&>();
        const TypeInfo* info = ComponentRegistry::Find(name);
        if (!info || info->kind() != TypeInfo::Kind::Component) {
            context_.Error("unknown component type \"" + name + "\"");
            return;
        }
        // Checked before creating, so that an abstract type gives an error naming it.
        if (!info->CanCreate()) {
            context_.Error("the component type \"" + name + "\" cannot be created (abstract, or no default constructor)");
            return;
        }
        auto component = info->CreateComponent();
        if (!World::Get().AttachComponent(object, component)) return;
        ReadContext::Scope scope(context_, name);
        // Read ahead of the fields. On a component that is no Behaviour, "$enabled": true is
        // accepted quietly and false is an error, because there is nothing to switch off.
        if (auto enabled = data.find("$enabled"); enabled != data.end()) {
            ReadContext::Scope field(context_, ".$enabled");
            bool on = true;
            if (ReadValue(*enabled, on, context_)) {
                if (auto* behaviour = dynamic_cast<Behaviour*>(component.get()))
                    behaviour->SetEnabled(on);
                else if (!on)
                    context_.Error("only behaviours can be disabled");
            }
        }
        info->ReadFields(info->Cast(*component), data, context_);
    }

    // Must stay declared before `context_`. Members are initialised in declaration order, and the
    // context's initialiser reads the file name through this one, the constructor's parameter
    // having been moved from.
    std::shared_ptr<const TreeDocument> document_;
    ReadContext context_;
    std::vector<std::shared_ptr<GameObject>> built_;  // keeps the objects alive while building
};

void ObjectTree::SetSource(GameObject& object, std::shared_ptr<const ObjectSource> source) {
    object.source_ = std::move(source);
}

std::optional<nlohmann::json> ObjectTree::Parse(std::string_view text, const std::string& file) {
    try {
        // The last two arguments make the parser throw on broken text and skip comments.
        return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const nlohmann::json::parse_error& error) {
        // The parser's text reads "... parse error at line L, column C: reason".
        std::string what = error.what();
        std::size_t at = what.find("at line ");
        std::size_t colon = at == std::string::npos ? std::string::npos : what.find(": ", at);
        if (colon != std::string::npos)
            Debug::LogError(fmt::format("{}: broken JSON {}: {}", file, what.substr(at, colon - at), what.substr(colon + 2)));
        else
            Debug::LogError(fmt::format("{}: broken JSON: {}", file, what));
        return std::nullopt;
    }
}

namespace {

// Puts a floating root where it belongs (its transform's local values are
// the intended placement when floating), then wakes it.
void Place(GameObject& root, Transform* parent, bool worldSpace, const Vector3* position, const Quaternion* rotation) {
    World& world = World::Get();
    // A destroyed parent does not fail the copy: it is logged and the object becomes a root.
    if (parent && !Alive(parent->owner())) {
        Debug::LogError(fmt::format("Instantiate: the parent of \"{}\" is destroyed; the copy is a root", root.name()));
        parent = nullptr;
    }
    if (parent)
        world.SetParent(*root.transform(), parent, worldSpace, false);
    else
        world.PlaceRoot(root, 0);
    // Set after parenting because these are world values; the local ones they amount to depend on
    // the parent. A null pointer keeps the placement the object already has.
    if (position) root.transform()->SetPosition(*position);
    if (rotation) root.transform()->SetRotation(*rotation);
    // Comes last, so that Awake and OnEnable run with parent and placement final.
    world.RefreshActivation(root);
}

}  // namespace

// Builds all roots before resolving anything, so a reference may point to a root that comes later
// in the list. A document without an "objects" array gives an empty result, and roots that fail to
// build are left out.
std::vector<std::shared_ptr<GameObject>> ObjectTree::BuildScene(const std::shared_ptr<const TreeDocument>& document,
                                                                int sceneHandle) {
    TreeBuilder builder(document);
    std::vector<std::shared_ptr<GameObject>> roots;
    auto objects = document->root.find("objects");
    if (objects != document->root.end() && objects->is_array()) {
        for (const auto& node : *objects)
            if (auto root = builder.Build(node, NameOf(node), nullptr)) roots.push_back(root);
    }
    builder.context().SetObjectPath({});
    builder.context().SetPathResolver([&roots](std::string_view path) -> GameObject* {
        auto [first, rest] = SplitFirst(path);
        // "Canvas/Panel" looks for "Panel" below the first root named "Canvas". A second root of
        // that name is not tried, even when the first has no such descendant.
        for (auto& root : roots)
            if (root->name() == first) return FindBelow(*root, rest);
        return nullptr;
    });
    builder.context().ResolveReferences();
    World& world = World::Get();
    std::vector<GameObject*> tops;
    for (auto& root : roots) {
        world.PlaceRoot(*root, sceneHandle);
        tops.push_back(root.get());
    }
    // The roots are woken in one call after each has been placed, so an Awake in the first root
    // already finds the last one in the scene.
    world.RefreshActivation(tops);
    return roots;
}

std::shared_ptr<GameObject> ObjectTree::Instantiate(const Prefab& prefab, Transform* parent, bool worldSpace,
                                                    const Vector3* position, const Quaternion* rotation) {
    const std::shared_ptr<const TreeDocument>& document = prefab.document();
    // Takes its own shared pointer to the prototype, not a reference into the cache, so it stays
    // alive if making the components clears or replaces the entry.
    if (const auto prototype = Prototypes().For(document).prototype) {
        auto root = TreeBuilder::Copy(prototype->root, document, nullptr);
        root->SetName(root->name() + "(Clone)");
        Place(*root, parent, worldSpace, position, rotation);
        return root;
    }

    TreeBuilder builder(document);
    // Taken before the build and compared after it: when the registry changed in between, the
    // result is not recorded and does not count as a refusal.
    const std::uint64_t generation = ComponentRegistry::generation();
    // Only peeked at, not used up; the difference after the build tells how many ids it consumed.
    const int firstId = PeekNextInstanceID();
    auto root = builder.Build(prefab.tree(), "", nullptr);
    if (!root) return nullptr;
    // A build that used up more ids than it made objects made something
    // while reading (an asset loaded for the first time, an inline asset):
    // it is tried again next time, and given up after a few tries.
    constexpr int kTries = 3;
    // Looked up again: reading the fields may have loaded (and so instantiated) other things.
    PrototypeCache::Entry& entry = Prototypes().For(document);
    if (entry.refusals < kTries && generation == ComponentRegistry::generation()) {
        // For the seven objects and components of the example in Snapshot this must be 7. With 8,
        // something else was made during the build, and a copy from a prototype would not make it
        // again.
        const int used = PeekNextInstanceID() - firstId;
        auto prototype = std::make_shared<PrefabPrototype>();
        int objects = 0;
        // The cheap tests run first, so Snapshot sees only builds without errors. Deferred
        // references rule a prototype out because Copy has no step that resolves them.
        if (builder.context().errors() == 0 && builder.context().deferredCount() == 0 &&
            TreeBuilder::Snapshot(*root, prefab.tree(), prototype->root, objects) && objects == used)
            entry.prototype = std::move(prototype);
        else
            ++entry.refusals;
    }
    // Renamed only after the snapshot. A prototype recorded later would hold the suffix, and its
    // copies would be called "Board(Clone)(Clone)".
    root->SetName(root->name() + "(Clone)");
    builder.context().SetObjectPath({});
    // Prefab paths leave out the root's name, so unlike in BuildScene the whole path is looked up
    // below the root.
    builder.context().SetPathResolver([&root](std::string_view path) { return FindBelow(*root, path); });
    builder.context().ResolveReferences();
    Place(*root, parent, worldSpace, position, rotation);
    return root;
}

// False as well for a prefab not instantiated yet, and again after a registry change until the
// next recorded build.
bool ObjectTree::HasPrototype(const Prefab& prefab) {
    const PrototypeCache::Entry* entry = Prototypes().Find(prefab.document().get());
    return entry && entry->prototype;
}

// Rebuilds the original's node from its document. Name, active state and placement come from the
// live object; tag, layer, components, field values and children are those of the data, so changes
// made to them at run time are not carried over.
std::shared_ptr<GameObject> ObjectTree::Clone(GameObject& original, Transform* parent, bool worldSpace,
                                              const Vector3* position, const Quaternion* rotation) {
    const auto& source = original.source();
    if (original.destroyed()) {
        Debug::LogError(fmt::format("Instantiate: \"{}\" is destroyed", original.name()));
        return nullptr;
    }
    if (!source || !source->document || !source->node) {
        Debug::LogError(fmt::format(
            "Instantiate: \"{}\" was made in code, not built from scene or prefab data, so it cannot be copied",
            original.name()));
        return nullptr;
    }
    TreeBuilder builder(source->document);
    auto root = builder.Build(*source->node, source->path, nullptr);
    if (!root) return nullptr;
    // Renaming before the references are resolved does no harm, as the resolver matches the copied
    // root by its path and not by its name.
    root->SetName(original.name() + "(Clone)");
    root->SetActive(original.activeSelf());
    Transform* from = original.transform();
    Transform* to = root->transform();
    // Under a parent with local placement, the original's local values carry over. Otherwise its
    // world position and rotation are stored as the floating copy's local values, which Place
    // takes as the intended placement.
    if (parent && !worldSpace) {
        to->SetLocalPosition(from->localPosition());
        to->SetLocalRotation(from->localRotation());
        to->SetLocalScale(from->localScale());
    } else {
        to->SetLocalPosition(from->position());
        to->SetLocalRotation(from->rotation());
        to->SetLocalScale(parent ? from->lossyScale() : from->localScale());
    }

    // Paths inside the copied part resolve in the copy; others in the original's live objects.
    const std::string copied = source->path;
    const bool scene = source->document->scene;
    builder.context().SetObjectPath({});
    builder.context().SetPathResolver([&, copied, scene](std::string_view path) -> GameObject* {
        // An empty path means the original was a prefab's root, so the copy holds the whole tree
        // and every path is looked up inside it.
        if (copied.empty()) return FindBelow(*root, path);
        if (path == copied) return root.get();
        // The slash test keeps siblings with a common prefix apart. With "Canvas/Panel" copied,
        // "Canvas/Panel/Button" resolves to "Button" in the copy, while "Canvas/PanelB" has 'B' at
        // that index and goes on to the live objects.
        if (path.size() > copied.size() && path.substr(0, copied.size()) == copied && path[copied.size()] == '/')
            return FindBelow(*root, path.substr(copied.size() + 1));
        World& world = World::Get();
        if (scene) {
            // Searches the scene the original is in now, by the roots' current names, so a root
            // renamed since loading is no longer found under its old name.
            auto [first, rest] = SplitFirst(path);
            const SceneRecord* record = world.FindScene(world.SceneOf(original));
            if (!record) return nullptr;
            for (GameObject* r : record->roots)
                if (r->name() == first) return FindBelow(*r, rest);
            return nullptr;
        }
        // A prefab instance: climb one parent per name of the copied part's path.
        GameObject* top = &original;
        // "Panel/Button" has two names, so two steps up lead from the button to the prefab's root,
        // where the full path is then looked up. The climb follows live parents and stops early at
        // an object that has none.
        for (std::string_view rest = copied; !rest.empty();) {
            auto [first, tail] = SplitFirst(rest);
            (void)first;
            rest = tail;
            Transform* up = top->transform()->parent();
            if (!up) break;
            top = up->owner();
        }
        return FindBelow(*top, path);
    });
    builder.context().ResolveReferences();
    Place(*root, parent, worldSpace, position, rotation);
    return root;
}

// ---------------------------------------------------------------------------
// Object::Instantiate

std::shared_ptr<GameObject> Object::Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent,
                                                bool instantiateInWorldSpace) {
    if (!prefab) {
        Debug::LogError("Instantiate: the prefab is null");
        return nullptr;
    }
    // Without position and rotation the placement from the prefab's data stands.
    return ObjectTree::Instantiate(*prefab, parent, instantiateInWorldSpace, nullptr, nullptr);
}

std::shared_ptr<GameObject> Object::Instantiate(const std::shared_ptr<Prefab>& prefab, const Vector3& position,
                                                const Quaternion& rotation, Transform* parent) {
    if (!prefab) {
        Debug::LogError("Instantiate: the prefab is null");
        return nullptr;
    }
    // Position and rotation are world values even under a parent, hence the fixed `true`.
    return ObjectTree::Instantiate(*prefab, parent, true, &position, &rotation);
}

std::shared_ptr<GameObject> Object::Instantiate(const std::shared_ptr<GameObject>& original, Transform* parent,
                                                bool instantiateInWorldSpace) {
    if (!original) {
        Debug::LogError("Instantiate: the object to copy is null");
        return nullptr;
    }
    // Null pointers keep the original's own placement, local or world depending on the flag.
    return ObjectTree::Clone(*original, parent, instantiateInWorldSpace, nullptr, nullptr);
}

std::shared_ptr<GameObject> Object::Instantiate(const std::shared_ptr<GameObject>& original, const Vector3& position,
                                                const Quaternion& rotation, Transform* parent) {
    if (!original) {
        Debug::LogError("Instantiate: the object to copy is null");
        return nullptr;
    }
    // With the world-space flag set, a copy under a parent starts from the original's lossy scale,
    // while the given position and rotation replace those of the original.
    return ObjectTree::Clone(*original, parent, true, &position, &rotation);
}

}  // namespace engine
