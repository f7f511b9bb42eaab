#pragma once
// Reads and writes bare JSON arrays through the record serialiser, which only
// handles objects: the array travels inside a one-member wrapper object
// {"Array": [...]}. The garden reads its characters' paths this way.
//
// Elements convert through the usual pair of free functions of their type,
// to_json(json&, const T&) and from_json(const json&, T&) (found by argument
// lookup, or made with NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE). Records are read by
// field name: what the element's from_json leaves alone keeps its default.
// A writer for nlohmann::ordered_json, when the type has one, keeps the
// declaration order of its fields in the output; otherwise members come out
// sorted by name.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Pellorin {

class JsonHelper {
public:
    // The serialisable record around an array; its one field is the member "Array".
    template <typename T>
    struct ArrayWrapper {
        std::vector<T> Array;
    };

    // "{ \"Array\": " + jsonArray + "}".
    [[nodiscard]] static std::string WrapArray(std::string_view jsonArray) {
        std::string text = "{ \"Array\": ";
        text.append(jsonArray);
        text.push_back('}');
        return text;
    }

    // The elements of a bare JSON array ("[1,2,3]").
    // Throws std::invalid_argument when the text is no valid JSON or an element
    // does not convert to T.
    template <typename T>
    [[nodiscard]] static std::vector<T> FromJson(std::string_view jsonArray) {
        return FromJsonWrapped<T>(WrapArray(jsonArray));
    }

    // The "Array" member of a JSON object. A missing or null member reads as
    // no elements, as the record serialiser leaves a missing field at its
    // default. Throws std::invalid_argument when the text is no JSON object,
    // "Array" is not an array, or an element does not convert to T.
    template <typename T>
    [[nodiscard]] static std::vector<T> FromJsonWrapped(std::string_view jsonObject) {
        nlohmann::json document = nlohmann::json::parse(jsonObject.begin(), jsonObject.end(), nullptr, false);
        if (document.is_discarded()) throw std::invalid_argument("JsonHelper: the text is not valid JSON");
        if (!document.is_object()) throw std::invalid_argument("JsonHelper: JSON must represent an object type");
        auto member = document.find("Array");
        if (member == document.end() || member->is_null()) return {};
        if (!member->is_array())
            throw std::invalid_argument(std::string("JsonHelper: member \"Array\" is ") + member->type_name() +
                                        ", expected an array");
        std::vector<T> out;
        out.reserve(member->size());
        for (std::size_t i = 0; i < member->size(); ++i) {
            try {
                out.push_back(ReadElement<T>((*member)[i]));
            } catch (const nlohmann::json::exception& error) {
                throw std::invalid_argument("JsonHelper: element " + std::to_string(i) + " of \"Array\": " +
                                            error.what());
            }
        }
        return out;
    }

    // The serialiser's text of an ArrayWrapper holding the array: {"Array":[...]},
    // indented by four spaces when prettyPrint.
    template <typename T>
    [[nodiscard]] static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        auto write = [&](auto document) {
            document["Array"] = decltype(document)::array();
            for (const T& element : array) document["Array"].push_back(decltype(document)(element));
            return prettyPrint ? document.dump(4) : document.dump();
        };
        if constexpr (WritesOrdered<T>())
            return write(nlohmann::ordered_json::object());
        else
            return write(nlohmann::json::object());
    }

private:
    template <typename T>
    static constexpr bool WritesOrdered() {
        return requires(const T& value) { nlohmann::ordered_json(value); };
    }

    template <typename T>
    static T ReadElement(const nlohmann::json& element) {
        if constexpr (requires(const nlohmann::json& j) { j.get<T>(); }) {
            return element.get<T>();
        } else {
            nlohmann::ordered_json copy = nlohmann::ordered_json::parse(element.dump());
            return copy.get<T>();
        }
    }
};

}  // namespace Pellorin
