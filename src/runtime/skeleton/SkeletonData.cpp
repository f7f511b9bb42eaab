/*
 * Turns a figure's JSON text into SkeletonData and answers look-ups of animations, events and
 * frames. FromFile reads the whole file and hands the text to FromJson, which passes each
 * animation to ReadAnimation and, through it, to the sheet and number readers. Those throw
 * ReadError naming the place of the bad field; FromJson catches it and answers null with one error
 * line, so no half-read figure gets out.
 */
#include "runtime/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace skeleton {
namespace {

using nlohmann::json;

// Carries a message from the readers to the catch in FromJson. It does not derive from
// std::exception, so a handler for that type would miss it.
struct ReadError {
    std::string message;
};

// An optional key that is absent reads as 0, but one that is present is checked in either case.
// Also reads frameRate, which follows the same number rules.
float ReadSeconds(const json& object, const char* key, const std::string& where, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) throw ReadError{fmt::format("{}: {} is missing", where, key)};
        return 0.0f;
    }
    if (!it->is_number()) throw ReadError{fmt::format("{}: {} must be a number", where, key)};
    const double value = it->get<double>();
    if (!std::isfinite(value) || value < 0) throw ReadError{fmt::format("{}: {} is {}, expected a number of seconds >= 0", where, key, value)};
    return static_cast<float>(value);
}

// `least` also decides whether the key is required: with 1 a missing key is an error, with 0 it
// reads as 0. Thus columns may be left out but frameWidth may not. A value written as 6.0 is
// refused because JSON numbers with a fraction part are not integers here; the upper limit keeps
// the result within int.
int ReadCount(const json& object, const char* key, const std::string& where, int least) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (least > 0) throw ReadError{fmt::format("{}: {} is missing", where, key)};
        return 0;
    }
    if (!it->is_number_integer() || it->get<long long>() < least || it->get<long long>() > 1'000'000)
        throw ReadError{fmt::format("{}: {} must be a whole number of at least {}", where, key, least)};
    return it->get<int>();
}

// Without a "sheet" key the picture stays empty, which marks an animation without frames
// everywhere else; the other sheet keys are then not looked at.
void ReadSheet(const json& body, const std::string& where, Animation& animation) {
    auto picture = body.find("sheet");
    if (picture == body.end()) return;
    if (!picture->is_string() || picture->get<std::string>().empty())
        throw ReadError{fmt::format("{}: sheet must be a picture path", where)};
    FrameSheet& sheet = animation.sheet;
    sheet.picture = picture->get<std::string>();
    sheet.frameWidth = ReadCount(body, "frameWidth", where, 1);
    sheet.frameHeight = ReadCount(body, "frameHeight", where, 1);
    sheet.frameCount = ReadCount(body, "frameCount", where, 1);
    sheet.columns = ReadCount(body, "columns", where, 0);
    sheet.frameRate = ReadSeconds(body, "frameRate", where, true);
    // ReadSeconds lets 0 through, but ReadAnimation may divide by this rate.
    if (!(sheet.frameRate > 0)) throw ReadError{fmt::format("{}: frameRate must be above 0", where)};
}

Animation ReadAnimation(const std::string& name, const json& body, const std::string& where) {
    if (!body.is_object()) throw ReadError{fmt::format("{} must be an object", where)};
    Animation animation;
    animation.name = name;
    ReadSheet(body, where, animation);
    const bool framed = !animation.sheet.picture.empty();
    animation.duration = ReadSeconds(body, "duration", where, !framed);
    // Tests for the key rather than for 0, so a written duration wins over the computed one, even
    // a written 0. With 6 frames at 5 per second the computed duration is 1.2 seconds.
    if (framed && !body.contains("duration"))
        animation.duration = static_cast<float>(animation.sheet.frameCount) / animation.sheet.frameRate;
    if (auto events = body.find("events"); events != body.end()) {
        if (!events->is_array()) throw ReadError{fmt::format("{}: events must be an array", where)};
        int index = 0;
        for (const auto& e : *events) {
            const std::string at = fmt::format("{}.events[{}]", where, index++);
            if (!e.is_object()) throw ReadError{fmt::format("{} must be an object", at)};
            EventData event;
            auto n = e.find("name");
            if (n == e.end() || !n->is_string() || n->get<std::string>().empty())
                throw ReadError{fmt::format("{}: name is missing", at)};
            event.name = n->get<std::string>();
            event.time = ReadSeconds(e, "time", at, false);
            // The duration has to be settled before the events are read, as this check needs it.
            // An event exactly at the end is allowed.
            if (event.time > animation.duration)
                throw ReadError{fmt::format("{}: time {} lies after the duration {}", at, event.time, animation.duration)};
            // These three values are optional and, unlike name and time, a wrong type is ignored
            // and leaves the default: "int": 2.5 stays 0, while "float": 2 is taken as 2.
            if (auto v = e.find("int"); v != e.end() && v->is_number_integer()) event.intValue = v->get<int>();
            if (auto v = e.find("float"); v != e.end() && v->is_number()) event.floatValue = v->get<float>();
            if (auto v = e.find("string"); v != e.end() && v->is_string()) event.stringValue = v->get<std::string>();
            animation.events.push_back(std::move(event));
        }
        // Stable, so events at the same time keep their order from the file. FindEvent relies on
        // the sorting to return the earliest event of a name.
        std::stable_sort(animation.events.begin(), animation.events.end(),
                         [](const EventData& a, const EventData& b) { return a.time < b.time; });
    }
    return animation;
}

}  // namespace

// Time is not wrapped: past the end the last frame stays. With 6 frames at 5 per second, 0.5 s
// gives 2.5 and so frame 2, and 9 s gives 45, held at frame 5. The negated tests also send a NaN
// time to frame 0.
int Animation::FrameAt(float time) const {
    const int count = sheet.frameCount;
    if (count <= 1 || !(sheet.frameRate > 0) || !(time > 0)) return 0;
    // A hair of tolerance: summed frame steps land on frame boundaries.
    const double frame = std::floor(static_cast<double>(time) * sheet.frameRate + 1e-4);
    // Compared as a double before the cast, because converting a value too large for int is
    // undefined.
    return frame >= count ? count - 1 : static_cast<int>(frame);
}

const EventData* Animation::FindEvent(std::string_view eventName) const {
    for (const auto& e : events)
        if (e.name == eventName) return &e;
    return nullptr;
}

// The result points into animations_, so a later AddAnimation may leave it dangling or change what
// it points to.
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

// An animation with a known name replaces the old one in its place in the list, so names stay
// unique.
void SkeletonData::AddAnimation(Animation animation) {
    for (auto& a : animations_) {
        if (a.name == animation.name) {
            a = std::move(animation);
            return;
        }
    }
    animations_.push_back(std::move(animation));
}

std::shared_ptr<SkeletonData> SkeletonData::FromJson(std::string_view text, std::string_view source, std::string* error) {
    const std::string file(source);
    // With exceptions switched off, bad text gives a discarded value, tested below, instead of a
    // throw that the ReadError handler would not catch.
    json root = json::parse(text, nullptr, false);
    auto fail = [&](std::string message) -> std::shared_ptr<SkeletonData> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    if (root.is_discarded()) return fail(fmt::format("skeleton file {}: not valid JSON", file));
    if (!root.is_object()) return fail(fmt::format("skeleton file {}: expected an object", file));
    auto data = std::make_shared<SkeletonData>();
    try {
        // This block is optional; without it the name stays empty and the member defaults hold for
        // scale and pivot.
        if (auto s = root.find("skeleton"); s != root.end() && s->is_object()) {
            if (auto n = s->find("name"); n != s->end() && n->is_string()) data->name_ = n->get<std::string>();
            if (auto p = s->find("pixelsPerUnit"); p != s->end()) {
                // Must be above 0 because the renderer divides frame sizes by it.
                if (!p->is_number() || !(p->get<double>() > 0) || !std::isfinite(p->get<double>()))
                    throw ReadError{"skeleton.pixelsPerUnit must be a number above 0"};
                data->pixelsPerUnit_ = p->get<float>();
            }
            // The two numbers are not limited to 0..1, so a pivot may lie outside the frame.
            if (auto p = s->find("pivot"); p != s->end()) {
                if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number())
                    throw ReadError{"skeleton.pivot must be two numbers"};
                data->pivotX_ = (*p)[0].get<float>();
                data->pivotY_ = (*p)[1].get<float>();
            }
        }
        auto list = root.find("animations");
        if (list == root.end()) throw ReadError{"animations is missing"};
        // In this form the key is the animation's name. nlohmann::json keeps object keys sorted,
        // so the animations come out in key order, whereas the array form keeps the order of the
        // file.
        if (list->is_object()) {
            for (auto it = list->begin(); it != list->end(); ++it)
                data->AddAnimation(ReadAnimation(it.key(), it.value(), "animations." + it.key()));
        } else if (list->is_array()) {
            int index = 0;
            for (const auto& body : *list) {
                const std::string where = fmt::format("animations[{}]", index++);
                auto n = body.is_object() ? body.find("name") : body.end();
                if (!body.is_object() || n == body.end() || !n->is_string() || n->get<std::string>().empty())
                    throw ReadError{where + ": name is missing"};
                // Checked here because AddAnimation would silently replace the first one.
                if (data->FindAnimation(n->get<std::string>()))
                    throw ReadError{fmt::format("{}: animation {} is listed twice", where, n->get<std::string>())};
                data->AddAnimation(ReadAnimation(n->get<std::string>(), body, where));
            }
        } else {
            throw ReadError{"animations must be an object or an array"};
        }
    } catch (const ReadError& e) {
        return fail(fmt::format("skeleton file {}: {}", file, e.message));
    }
    return data;
}

// Binary mode hands the bytes to the parser unchanged. An empty file opens fine and then fails in
// FromJson as invalid JSON.
std::shared_ptr<SkeletonData> SkeletonData::FromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = fmt::format("skeleton file {}: cannot be read", path);
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromJson(text.str(), path, error);
}

}  // namespace skeleton
