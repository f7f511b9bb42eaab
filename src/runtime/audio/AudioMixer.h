#pragma once
// Mixer assets: a tree of named groups under "Master", each with a volume in
// decibels, and parameters exposed by name that set a group's volume
// (SetFloat("SoundVolume", -80) silences the "Sound" group). An audio source
// sends its output through one group; the group's gain, times the gains of
// its parents, scales what the source adds to the mix. Mixers are data
// assets, written like this:
//
//   {"$type": "AudioMixer",
//    "groups": [{"name": "Music"}, {"name": "Sound", "parent": "Master", "volume": 0}],
//    "exposedParameters": [{"name": "MusicVolume", "group": "Music"},
//                          {"name": "SoundVolume", "group": "Sound"}]}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/engine/ScriptableObject.h"

namespace audio {

class AudioMixer;

// Group volumes are kept between these; at kSilentDecibels a group is silent.
inline constexpr float kSilentDecibels = -80.0f;
inline constexpr float kMaxDecibels = 20.0f;

// Linear gain of a level in decibels (0 at kSilentDecibels and below).
[[nodiscard]] float DecibelsToGain(float decibels);

class AudioMixerGroup final : public engine::Object {
    struct Key {};

public:
    AudioMixerGroup(Key, std::string name, std::shared_ptr<AudioMixerGroup> parent);
    ~AudioMixerGroup() override;

    // The mixer the group belongs to (null once the mixer is gone).
    [[nodiscard]] std::shared_ptr<AudioMixer> audioMixer() const;
    // A group keeps its parents alive, so a source that holds a group can
    // always compute its gain, even after the mixer asset was released.
    [[nodiscard]] const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
    // "Master", "Master/Sound", ...
    [[nodiscard]] const std::string& path() const { return path_; }

    [[nodiscard]] float volume() const { return volumeDecibels_; }
    void SetVolume(float decibels);
    // This group's gain times its parents' gains.
    [[nodiscard]] float gain() const;

private:
    friend class AudioMixer;
    mutable std::weak_ptr<AudioMixer> mixer_;
    std::shared_ptr<AudioMixerGroup> parent_;
    std::string path_;
    float volumeDecibels_ = 0.0f;
};

class AudioMixer final : public engine::ScriptableObject {
public:
    // How files describe groups and exposed parameters (see the top of this file).
    struct GroupSettings {
        std::string name;
        std::string parent = "Master";
        float volume = 0.0f;
    };
    struct ParameterSettings {
        std::string name;
        std::string group;
    };

    AudioMixer();
    ~AudioMixer() override;

    // A mixer with only its "Master" group.
    [[nodiscard]] static std::shared_ptr<AudioMixer> Create(std::string name);

    [[nodiscard]] std::shared_ptr<AudioMixerGroup> master() const;
    [[nodiscard]] const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const;
    // Adds a group below `parent` (a group's name or path). Null (logged) when
    // the parent is unknown or a group of that name exists already.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::string_view parent = "Master");
    // A group by its name or its path, or null.
    [[nodiscard]] std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view nameOrPath) const;
    // Every group whose path contains `subPath`, in the order they were added.
    [[nodiscard]] std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;

    // Exposes a group's volume under a parameter name. False (logged) for an
    // unknown group or a name already exposed.
    bool ExposeVolume(std::string parameter, std::string_view group);
    [[nodiscard]] std::vector<std::string> exposedParameters() const;

    // Sets an exposed parameter (a volume in decibels, kept in -80..20).
    // False when no parameter has that name.
    bool SetFloat(std::string_view name, float value);
    // The parameter's value; false (value untouched) when none has that name.
    bool GetFloat(std::string_view name, float& value) const;
    // Back to the value the mixer was made with; false for an unknown name.
    bool ClearFloat(std::string_view name);

    // Read from files; applied once the fields are set.
    std::vector<GroupSettings> groupSettings;
    std::vector<ParameterSettings> parameterSettings;

private:
    struct Parameter {
        std::string name;
        AudioMixerGroup* group;
        float initial;
    };
    void Awake() override;
    // Points the groups back at this mixer (not possible while it is being constructed).
    void BindGroups() const;
    [[nodiscard]] const Parameter* FindParameter(std::string_view name) const;

    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::vector<Parameter> parameters_;
};

}  // namespace audio
