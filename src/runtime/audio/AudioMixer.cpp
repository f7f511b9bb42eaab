/*
 * Keeps a mixer's groups as a tree linked from child to parent, and turns their decibel volumes
 * into linear gains multiplied up to the root. The constructor makes the Master group; Awake then
 * adds the groups from the settings and exposes the parameters, which need their groups to exist
 * first. A parameter holds no current value, only a pointer to the group it controls and the
 * volume that group had when exposed. Groups point back at the mixer through weak pointers, which
 * BindGroups can fill in only once a shared pointer owns the mixer.
 */
#include "runtime/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine/Debug.h"

namespace audio {

float DecibelsToGain(float decibels) {
    // The negated test also sends NaN to silence, since every comparison with NaN is false.
    if (!(decibels > kSilentDecibels)) return 0.0f;
    // Every 20 dB is a factor of ten: -20 gives 0.1, 0 gives 1, and the cap of 20 gives 10.
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

AudioMixerGroup::AudioMixerGroup(Key, std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : engine::Object(name), parent_(std::move(parent)) {
    path_ = parent_ ? parent_->path_ + "/" + name : name;
}

AudioMixerGroup::~AudioMixerGroup() = default;

std::shared_ptr<AudioMixer> AudioMixerGroup::audioMixer() const { return mixer_.lock(); }

void AudioMixerGroup::SetVolume(float decibels) {
    // std::clamp would hand NaN through, so it is dropped here and the old volume stays.
    if (std::isnan(decibels)) return;
    volumeDecibels_ = std::clamp(decibels, kSilentDecibels, kMaxDecibels);
}

float AudioMixerGroup::gain() const {
    float g = 1.0f;
    // Levels multiply up the tree: -20 dB here under a parent at -20 dB gives 0.1 x 0.1 = 0.01,
    // and one silent ancestor silences the whole branch.
    for (const AudioMixerGroup* at = this; at; at = at->parent_.get()) g *= DecibelsToGain(at->volumeDecibels_);
    return g;
}

AudioMixer::AudioMixer() {
    groups_.push_back(std::make_shared<AudioMixerGroup>(AudioMixerGroup::Key{}, "Master", nullptr));
}

void AudioMixer::BindGroups() const {
    // The lock yields null while no shared pointer owns the mixer, as in the constructor. The
    // accessors therefore call this again each time, and only links that are still empty get
    // filled.
    auto self = std::dynamic_pointer_cast<AudioMixer>(const_cast<AudioMixer*>(this)->weak_from_this().lock());
    if (!self) return;
    for (const auto& group : groups_)
        if (group->mixer_.expired()) group->mixer_ = self;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::master() const {
    BindGroups();
    return groups_.front();
}

const std::vector<std::shared_ptr<AudioMixerGroup>>& AudioMixer::groups() const {
    BindGroups();
    return groups_;
}

AudioMixer::~AudioMixer() = default;

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    auto mixer = engine::ScriptableObject::CreateInstance<AudioMixer>();
    mixer->SetName(std::move(name));
    return mixer;
}

void AudioMixer::Awake() {
    BindGroups();
    for (const auto& settings : groupSettings) {
        // Settings apply in file order, so a parent must be listed before its children. A refused
        // group is skipped and the rest still load.
        if (auto group = AddGroup(settings.name, settings.parent)) group->SetVolume(settings.volume);
    }
    // Runs after the volumes are set, so that ClearFloat goes back to the file's volume and not to
    // 0 dB.
    for (const auto& settings : parameterSettings) ExposeVolume(settings.name, settings.group);
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, std::string_view parent) {
    if (name.empty() || name.find('/') != std::string::npos) {
        engine::Debug::LogError(fmt::format("audio mixer {}: group name \"{}\" must be non-empty and hold no \"/\"",
                                            this->name(), name));
        return nullptr;
    }
    // Names are unique in the whole tree, not just among siblings, so that a lookup by bare name
    // has one answer.
    if (FindGroup(name)) {
        engine::Debug::LogError(fmt::format("audio mixer {}: a group named \"{}\" exists already", this->name(), name));
        return nullptr;
    }
    auto parentGroup = FindGroup(parent.empty() ? std::string_view("Master") : parent);
    if (!parentGroup) {
        engine::Debug::LogError(
            fmt::format("audio mixer {}: no parent group \"{}\" for group \"{}\"", this->name(), parent, name));
        return nullptr;
    }
    auto group = std::make_shared<AudioMixerGroup>(AudioMixerGroup::Key{}, std::move(name), parentGroup);
    groups_.push_back(group);
    BindGroups();
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view nameOrPath) const {
    BindGroups();
    for (const auto& group : groups_)
        if (group->path() == nameOrPath) return group;
    for (const auto& group : groups_)
        if (group->name() == nameOrPath) return group;
    return nullptr;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    // A plain substring test: "Sound" also finds "Master/Sound/Steps", and an empty string finds
    // every group.
    for (const auto& group : groups_)
        if (group->path().find(subPath) != std::string::npos) out.push_back(group);
    return out;
}

bool AudioMixer::ExposeVolume(std::string parameter, std::string_view group) {
    if (FindParameter(parameter)) {
        engine::Debug::LogError(
            fmt::format("audio mixer {}: parameter \"{}\" is exposed already", name(), parameter));
        return false;
    }
    auto target = FindGroup(group);
    if (!target) {
        engine::Debug::LogError(
            fmt::format("audio mixer {}: parameter \"{}\" names no group \"{}\"", name(), parameter, group));
        return false;
    }
    // The raw pointer stays valid because groups_ shares ownership of the group and no method
    // removes one.
    parameters_.push_back({std::move(parameter), target.get(), target->volume()});
    return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> out;
    for (const auto& p : parameters_) out.push_back(p.name);
    return out;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    const Parameter* p = FindParameter(name);
    if (!p) return false;
    // The value lives in the group itself, so two parameters on one group see each other's
    // changes, and GetFloat returns the clamped volume.
    p->group->SetVolume(value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const Parameter* p = FindParameter(name);
    if (!p) return false;
    value = p->group->volume();
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    const Parameter* p = FindParameter(name);
    if (!p) return false;
    p->group->SetVolume(p->initial);
    return true;
}

}  // namespace audio
