#pragma once
// Scene and prefab data, and the builder that turns it into scene objects.
// A scene file is {"objects": [object, ...]}; a prefab is one object:
//
//   {
//     "name": "Board", "active": true, "tag": "Untagged", "layer": 0 | "UI",
//     "hideFlags": 0,
//     "position": [x, y, z], "rotation": zDegrees | [x, y, z] | {"x","y","z","w"},
//     "scale": [x, y, z],                       (all local to the parent)
//     "components": [ {"$type": "Pellorin.Garden.Scene", "$enabled": true,
//                      "<field>": value, ...} ],
//     "children": [ object, ... ]
//   }
//
// Component fields follow JsonFields.h. A reference to another object of the
// same data is a slash path of names from the top: in a scene the first name
// is a root's ("Canvas/Panel"); in a prefab paths start below its root (""
// is the root itself, "Panel/Button" a descendant). With two siblings of one
// name the first is meant. Building creates every object and component, sets
// the fields, resolves the references, and only then wakes the objects
// (Awake, OnEnable) in tree order. Unknown component types, unknown keys and
// fields and bad values are logged naming the file; the rest still loads.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"

namespace engine {

struct TreeDocument {
    nlohmann::json root;
    std::string file;   // named in every error about this data
    bool scene = false;  // a scene's "objects" list, or one prefab object
};

// Where a built object came from: its node in the data and its path from the top.
struct ObjectSource {
    std::shared_ptr<const TreeDocument> document;
    const nlohmann::json* node = nullptr;
    std::string path;
};

class ObjectTree {
public:
    // Parses JSON text (comments allowed). Broken text logs
    // "<file>: broken JSON at line L, column C: <reason>" and answers nothing.
    static std::optional<nlohmann::json> Parse(std::string_view text, const std::string& file);

    // Builds the objects of a scene document as roots of a scene and wakes them.
    static std::vector<std::shared_ptr<GameObject>> BuildScene(const std::shared_ptr<const TreeDocument>& document,
                                                               int sceneHandle);
    // A live copy of a prefab (named "<name>(Clone)"). `position`/`rotation`,
    // when given, are its world placement.
    //
    // The first copy is built from the data. When that build needed nothing
    // but plain values (no error, no reference between its objects, no object
    // made while its fields were read, every field copyable), the prefab keeps
    // a prototype: the objects' names, flags and placement, and per component
    // its type and the values its fields were given. Later copies are made
    // from the prototype: the same objects and components, created in the same
    // order (so the same instance ids), with those values, woken the same way.
    // A change of the type registry or of the asset resolver drops it.
    // Prototypes are kept beside the documents, not in them: a prototype
    // holds assets, which may hold the prefab again.
    static std::shared_ptr<GameObject> Instantiate(const Prefab& prefab, Transform* parent, bool worldSpace,
                                                   const Vector3* position, const Quaternion* rotation);
    // Whether copies of the prefab are now made from its prototype (tests and diagnostics).
    [[nodiscard]] static bool HasPrototype(const Prefab& prefab);
    // A copy of a live object rebuilt from its source data (see Object::Instantiate).
    static std::shared_ptr<GameObject> Clone(GameObject& original, Transform* parent, bool worldSpace,
                                             const Vector3* position, const Quaternion* rotation);

private:
    friend class TreeBuilder;
    static void SetSource(GameObject& object, std::shared_ptr<const ObjectSource> source);
};

}  // namespace engine
