/*
 * Binds the names used in scene and data files to the mixer's settings, the mixer itself and the
 * audio source. Mixer data and group references are written straight into struct fields, while a
 * source's values go through its setters, so loading one has the same effects as setting it from
 * code. The output group takes one more step: it is read as a GroupReference, and SetOutputGroup
 * then looks the named group up in the referenced mixer.
 */
#include "runtime/audio/AudioTypes.h"

#include <memory>
#include <string>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"

namespace audio {
namespace {

// How a file names a source's output group.
struct GroupReference {
    std::shared_ptr<AudioMixer> mixer;
    std::string group;
};

// Ends in a call to SetOutputAudioMixerGroup on both paths, so an earlier group is replaced even
// when the reference names no mixer.
void SetOutputGroup(AudioSource& source, const GroupReference& reference) {
    if (!reference.mixer) {
        source.SetOutputAudioMixerGroup(nullptr);
        return;
    }
    // An empty group name stands for the group called "Master".
    auto group = reference.mixer->FindGroup(reference.group.empty() ? std::string("Master") : reference.group);
    // An unknown group is logged but doesn't stop the load: the null result is still passed on
    // below, which leaves the source as if no mixer had been given.
    if (!group)
        engine::Debug::LogError(fmt::format("audio source {}: {} has no group \"{}\"", source.name(),
                                            reference.mixer->name().empty()
                                                ? std::string("an inline mixer")
                                                : "mixer " + reference.mixer->name(),
                                            reference.group));
    source.SetOutputAudioMixerGroup(std::move(group));
}

}  // namespace

void RegisterAudioTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<AudioMixer::GroupSettings>("AudioMixerGroupSettings")
        .Field("name", &AudioMixer::GroupSettings::name)
        .Field("parent", &AudioMixer::GroupSettings::parent)
        .Field("volume", &AudioMixer::GroupSettings::volume);
    ComponentRegistry::Register<AudioMixer::ParameterSettings>("AudioMixerParameterSettings")
        .Field("name", &AudioMixer::ParameterSettings::name)
        .Field("group", &AudioMixer::ParameterSettings::group);
    ComponentRegistry::Register<AudioMixer>("AudioMixer")
        .Field("groups", &AudioMixer::groupSettings)
        .Field("exposedParameters", &AudioMixer::parameterSettings);
    ComponentRegistry::Register<GroupReference>("AudioMixerGroupReference")
        .Field("mixer", &GroupReference::mixer)
        .Field("group", &GroupReference::group);
    ComponentRegistry::Register<AudioSource>("AudioSource")
        .Property<std::shared_ptr<AudioClip>>("clip", [](AudioSource& s, std::shared_ptr<AudioClip> c) { s.SetClip(std::move(c)); })
        .Property<float>("volume", [](AudioSource& s, float v) { s.SetVolume(v); })
        .Property<float>("pitch", [](AudioSource& s, float v) { s.SetPitch(v); })
        .Property<bool>("loop", [](AudioSource& s, bool v) { s.SetLoop(v); })
        .Property<bool>("mute", [](AudioSource& s, bool v) { s.SetMute(v); })
        .Property<bool>("playOnAwake", [](AudioSource& s, bool v) { s.SetPlayOnAwake(v); })
        .Property<GroupReference>("outputAudioMixerGroup", &SetOutputGroup);
}

}  // namespace audio
