#pragma once
// Data assets: named records of a registered type, read from files such as
//   {"$type": "Pellorin.PoolerScriptable", "itemsToPool": [...]}
// A data type derives from ScriptableObject (an engine object with a name
// and instance id) or is a plain struct registered as a record; DataAsset
// holds either kind. Fields are set by name with the rules of JsonFields.h.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "runtime/engine/Object.h"

namespace engine {

class ScriptableObject : public Object {
public:
    ~ScriptableObject() override;

    // Reads a data asset whose "$type" names a registered ScriptableObject
    // type. Broken text or an unknown type are logged naming the file and
    // answer null; a bad field is logged and the others are still set.
    static std::shared_ptr<ScriptableObject> FromJson(std::string_view text, const std::string& file);
    // The same for JSON already parsed.
    static std::shared_ptr<ScriptableObject> FromTree(const nlohmann::json& value, const std::string& file);

    // A fresh instance with default field values.
    template <typename T>
    static std::shared_ptr<T> CreateInstance() {
        static_assert(std::is_base_of_v<ScriptableObject, T>);
        auto asset = std::make_shared<T>();
        static_cast<ScriptableObject&>(*asset).Awake();
        return asset;
    }

protected:
    ScriptableObject();
    // Called once the fields are set (after reading, or on CreateInstance).
    virtual void Awake() {}

private:
    friend class ComponentRegistry;
    friend std::shared_ptr<ScriptableObject> ReadInlineDataAsset(const std::type_info&, const nlohmann::json&,
                                                                 class ReadContext&);
};

// A data asset of any registered type: a ScriptableObject or a plain record.
struct DataAsset {
    std::string typeName;
    std::shared_ptr<ScriptableObject> asset;  // set for ScriptableObject types
    std::shared_ptr<void> record;             // set for plain records
    const std::type_info* type = nullptr;

    explicit operator bool() const { return asset || record; }
    // The value as T: a ScriptableObject type (or a base of it) or the exact record type; null otherwise.
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> As() const {
        if constexpr (std::is_base_of_v<ScriptableObject, T>) {
            return std::dynamic_pointer_cast<T>(asset);
        } else {
            if (!record || !type || *type != typeid(T)) return nullptr;
            return std::static_pointer_cast<T>(record);
        }
    }
};

// Reads a data asset of any registered type ("$type" names it). Errors as FromJson.
[[nodiscard]] DataAsset LoadDataAsset(std::string_view text, const std::string& file);

}  // namespace engine
