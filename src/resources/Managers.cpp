#include "resources/Managers.h"

#include <fmt/format.h>

#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/Vector3.h"

namespace Kestrune {
namespace {

template <typename T>
std::shared_ptr<T> LiveEntry(const std::map<std::string, std::shared_ptr<T>>& table, const std::string& name) {
    auto it = table.find(name);
    if (it == table.end() || !engine::Alive(it->second)) return nullptr;
    return it->second;
}

// A clip out of a loaded audio asset: the audio layer's clip when the loader
// made one, else the asset's bytes decoded here.
std::shared_ptr<audio::AudioClip> ClipOf(const engine::LoadedAsset& asset) {
    if (!asset) return nullptr;
    if (auto clip = asset.As<audio::AudioClip>()) return clip;
    if (auto data = asset.As<engine::AudioData>()) {
        if (!data->bytes) return nullptr;
        return audio::AudioClip::Decode(*data->bytes, data->name.empty() ? asset.name() : data->name);
    }
    return nullptr;
}

// An audio manager's clips come from whatever resource manager its module has at the time.
class ModuleClipSource : public IAudioClipSource {
public:
    ModuleClipSource(const Managers& managers, std::string gameName)
        : managers_(managers), gameName_(std::move(gameName)) {}

    std::shared_ptr<audio::AudioClip> LoadAudioClip(const std::string& zipName, const std::string& clipName) override {
        auto resources = Resources();
        if (!resources) return nullptr;
        return ClipOf(resources->LoadAudioClip(zipName, clipName));
    }

    void LoadAudioClipAsync(const std::string& zipName, const std::string& clipName, bool autoUnload,
                            AudioClipCallback done) override {
        auto resources = Resources();
        if (!resources) {
            if (done) done(nullptr);
            return;
        }
        resources->LoadAudioClipAsync(zipName, clipName, AssetBundles::Flag(autoUnload),
                                      [done](engine::LoadedAsset clip) {
                                          if (done) done(ClipOf(clip));
                                      });
    }

private:
    std::shared_ptr<AssetBundles::ResourceManager> Resources() const {
        auto resources = managers_.GetResourceManager(gameName_);
        if (!resources)
            engine::Debug::LogError(
                fmt::format("[ERROR] AudioManager({}): the module has no resource manager to load clips from", gameName_));
        return resources;
    }

    const Managers& managers_;
    std::string gameName_;
};

}  // namespace

Managers::Managers() {
    gameObject_ = engine::GameObject::Create("Managers");
    engine::Object::DontDestroyOnLoad(gameObject_);
    // Through LuaHelper, so the loader never holds on to this object.
    luaManager_ = gameObject_->AddComponent<LuaManager>([](const std::string& gameName) -> std::optional<std::string> {
        const auto& managers = LuaHelper::managers();
        if (!managers) return std::nullopt;
        return managers->GetCodeBundleName(gameName);
    });
}

Managers::~Managers() = default;

std::shared_ptr<AssetBundles::ResourceManager> Managers::GetResourceManager(const std::string& gameName) const {
    return LiveEntry(resourceManagerDict, gameName);
}

std::shared_ptr<AssetBundles::ResourceManager> Managers::AddResourceManager(const std::string& gameName) {
    if (auto existing = GetResourceManager(gameName)) return existing;
    auto manager = AddChild(fmt::format("ResourceManager({0})", gameName))->AddComponent<AssetBundles::ResourceManager>();
    manager->SetModuleName(gameName);
    resourceManagerDict[gameName] = manager;
    return manager;
}

bool Managers::RemoveResourceManager(const std::string& gameName) {
    auto it = resourceManagerDict.find(gameName);
    if (it == resourceManagerDict.end()) return false;
    if (it->second) engine::Object::Destroy(it->second->gameObject());
    resourceManagerDict.erase(it);
    return true;
}

std::shared_ptr<AudioManager> Managers::GetAudioManager(const std::string& gameName) const {
    return LiveEntry(audioManagerDict, gameName);
}

std::shared_ptr<AudioManager> Managers::AddAudioManager(const std::string& gameName) {
    if (auto existing = GetAudioManager(gameName)) return existing;
    auto manager = AddChild(fmt::format("AudioManager({0})", gameName))->AddComponent<AudioManager>();
    audioManagerDict[gameName] = manager;
    AddResourceManager(gameName);
    auto& source = clipSources_[gameName];
    if (!source) source = std::make_shared<ModuleClipSource>(*this, gameName);
    manager->Initialize(source);
    return manager;
}

bool Managers::RemoveAudioManager(const std::string& gameName) {
    auto it = audioManagerDict.find(gameName);
    if (it == audioManagerDict.end()) return false;
    if (it->second) engine::Object::Destroy(it->second->gameObject());
    audioManagerDict.erase(it);
    return true;
}

std::shared_ptr<engine::GameObject> Managers::AddChild(const std::string& name) {
    auto child = engine::GameObject::Create(name);
    child->transform()->SetParent(gameObject_->transform(), false);
    child->transform()->SetLocalPosition(engine::Vector3{0, 0, 0});
    child->transform()->SetLocalScale(engine::Vector3{1, 1, 1});
    return child;
}

void Managers::Dispose() {
    resourceManagerDict.clear();
    audioManagerDict.clear();
    if (gameObject_) engine::Object::Destroy(gameObject_);
}

std::optional<std::string> Managers::GetCodeBundleName(const std::string& gameName) const {
    auto resources = GetResourceManager(gameName);
    if (!resources) return std::nullopt;
    return resources->GetCodeAssetBundleName();
}

}  // namespace Kestrune
