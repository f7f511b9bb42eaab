#pragma once
// Skeleton data: the named animations of one skeletal figure with their
// durations and timed events, read from a JSON file. Bones, slots and
// attachments are not kept: a figure is drawn as frames of a picture sheet
// per animation, and the data answers what the game asks of a figure:
// which animations it has, how long each runs and which frame shows when.
//
// File form (content/README.md, "Skeleton figures and their frame sheets"):
//   {"skeleton": {"name": "bonus", "pixelsPerUnit": 1, "pivot": [0.5, 0]},   (optional)
//    "animations": {"state_idle": {"duration": 1.2,
//                                  "sheet": "Garden/Spines/bonus_idle", "frameWidth": 64,
//                                  "frameHeight": 64, "frameCount": 6, "frameRate": 5,
//                                  "columns": 6,
//                                  "events": [{"name": "hit", "time": 0.4,
//                                              "int": 0, "float": 0, "string": ""}]}}}
// "animations" may also be an array of objects with a "name". An animation
// with a sheet may leave out "duration": it is then frameCount / frameRate.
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

// Where an animation's frames lie: a picture of the resources folder cut
// into frames of frameWidth x frameHeight pixels, read left to right in rows
// of `columns` from the top row down.
struct FrameSheet {
    std::string picture;  // resources path; empty: the animation draws nothing
    int frameWidth = 0;
    int frameHeight = 0;
    int frameCount = 0;
    float frameRate = 0;  // frames per second
    int columns = 0;      // 0: as many as fit the picture's width
};

struct Animation {
    std::string name;
    float duration = 0;            // seconds
    std::vector<EventData> events;  // sorted by time
    FrameSheet sheet;

    // The frame shown `time` seconds into the animation (0 .. frameCount - 1).
    [[nodiscard]] int FrameAt(float time) const;
    // The first event of that name, or null.
    [[nodiscard]] const EventData* FindEvent(std::string_view eventName) const;
};

class SkeletonData {
public:
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::vector<Animation>& animations() const { return animations_; }
    // Null when the figure has no animation of that name.
    [[nodiscard]] const Animation* FindAnimation(std::string_view name) const;
    // Sheet pixels per world unit, and the point of a frame (fractions of its
    // width and height from its bottom left) that sits on the figure's position.
    [[nodiscard]] float pixelsPerUnit() const { return pixelsPerUnit_; }
    [[nodiscard]] float pivotX() const { return pivotX_; }
    [[nodiscard]] float pivotY() const { return pivotY_; }

    // Reads the JSON text; `source` names the file in error messages. On failure
    // answers null and sets `error` to a line naming the file and the field.
    [[nodiscard]] static std::shared_ptr<SkeletonData> FromJson(std::string_view text, std::string_view source,
                                                                std::string* error = nullptr);
    // Reads a file; a missing file is an error like a broken one.
    [[nodiscard]] static std::shared_ptr<SkeletonData> FromFile(const std::string& path, std::string* error = nullptr);

    // For code that builds figures directly (tests, generated content).
    void SetName(std::string name) { name_ = std::move(name); }
    void AddAnimation(Animation animation);
    void SetFrameLayout(float pixelsPerUnit, float pivotX, float pivotY) {
        pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
        pivotX_ = pivotX;
        pivotY_ = pivotY;
    }

private:
    std::string name_;
    float pixelsPerUnit_ = 1;
    float pivotX_ = 0.5f;
    float pivotY_ = 0;
    std::vector<Animation> animations_;
};

}  // namespace skeleton
