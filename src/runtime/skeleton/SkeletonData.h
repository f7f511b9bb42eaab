#pragma once
// Skeleton data: the named animations of one skeletal figure with their
// durations and timed events, read from a JSON file. Nothing is drawn yet, so
// bones, slots and attachments are not kept; the data answers what the game
// asks of a figure: which animations it has and how long each runs.
//
// File form:
//   {"skeleton": {"name": "bonus"},           (optional)
//    "animations": {"state_idle": {"duration": 1.2,
//                                  "events": [{"name": "hit", "time": 0.4,
//                                              "int": 0, "float": 0, "string": ""}]}}}
// "animations" may also be an array of objects with a "name".
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skeleton {

struct EventData {
    std::string name;
    float time = 0;  // seconds from the animation's start
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Animation {
    std::string name;
    float duration = 0;            // seconds
    std::vector<EventData> events;  // sorted by time
};

class SkeletonData {
public:
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::vector<Animation>& animations() const { return animations_; }
    // Null when the figure has no animation of that name.
    [[nodiscard]] const Animation* FindAnimation(std::string_view name) const;

    // Reads the JSON text; `source` names the file in error messages. On failure
    // answers null and sets `error` to a line naming the file and the field.
    [[nodiscard]] static std::shared_ptr<SkeletonData> FromJson(std::string_view text, std::string_view source,
                                                                std::string* error = nullptr);
    // Reads a file; a missing file is an error like a broken one.
    [[nodiscard]] static std::shared_ptr<SkeletonData> FromFile(const std::string& path, std::string* error = nullptr);

    // For code that builds figures directly (tests, generated content).
    void SetName(std::string name) { name_ = std::move(name); }
    void AddAnimation(Animation animation);

private:
    std::string name_;
    std::vector<Animation> animations_;
};

}  // namespace skeleton
