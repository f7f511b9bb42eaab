// Kestrune.Utility: memory and quality, pictures, time, device facts and the
// local settings' line.
#include <chrono>

#include "framework/Settings.h"
#include "framework/Utility.h"
#include "framework/WebImage.h"
#include "resources/AssetBundleUtility.h"
#include "resources/KestruneUtility.h"
#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "resources/Managers.h"
#include "runtime/assets/Resources.h"
#include "runtime/assets/TextAsset.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/lua/Lua.h"

namespace Kestrune {

void Utility::ClearCache() {
    // Asset bundles are downloaded by the module updater into each module's
    // folder, not into an engine cache, so there is no download cache to clear.
}

void Utility::ClearMemory() {
    UnloadUnusedAssets();
    if (const auto& managers = LuaHelper::managers()) {
        if (auto host = managers->GetLuaManager(); engine::Alive(host)) host->LuaGC();
    }
}

void Utility::UnloadAsset(const TexturePtr& asset) {
    if (!asset) return;
    // Frees the pixels; the picture object stays valid (0 by 0) for whoever still holds it.
    std::string name = std::move(asset->name);
    *asset = engine::Texture2D();
    asset->name = std::move(name);
}

void Utility::UnloadUnusedAssets() { engine::Resources::UnloadUnusedAssets(); }

int Utility::GetQualityLevel() { return engine::Application::qualityLevel(); }

void Utility::SetQualityLevel(int level) { engine::Application::SetQualityLevel(level); }

void Utility::GetAppIconTexture(const lua::LuaFunction& callback) {
    Pellorin::Utility::GetAppIconTexture(Pellorin::Utility::TextureCallback([callback](TexturePtr texture) {
        if (callback) callback.CallOnce(texture);
    }));
}

void Utility::GetTextureFromStreamingAssets(const std::string& texturePath, const lua::LuaFunction& callback) {
    Pellorin::Utility::GetTextureFromStreamingAssets(
        texturePath, Pellorin::Utility::TextureCallback([callback](TexturePtr texture) {
            if (callback) callback.CallOnce(texture);
        }));
}

void Utility::LoadWebImage(const std::string& url, const lua::LuaFunction& finish, const lua::LuaFunction& progress) {
    Pellorin::WebImage::FinishAction onFinish;
    if (finish) onFinish = Pellorin::WebImage::FinishAction([finish](TexturePtr texture) { finish.CallOnce(texture); });
    // The scripts gave a progress function, so they get the download's progress.
    Pellorin::WebImage::ProgressAction onProgress;
    if (progress) onProgress = Pellorin::WebImage::ProgressAction([progress](float value) { progress.Call(value); });
    Pellorin::WebImage::Load(url, std::move(onFinish), std::move(onProgress));
}

Utility::TexturePtr Utility::GetWebImage(const std::string& url) { return Pellorin::WebImage::Get(url); }

void Utility::UnloadWebImage(const std::string& url) { Pellorin::WebImage::Unload(url); }

std::int64_t Utility::GetTime() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int Utility::GetNetworkReachability() { return static_cast<int>(engine::Application::internetReachability()); }

std::string Utility::MD5(const std::string& text) { return AssetBundles::Utility::MD5Encrypt(text); }

std::string Utility::GetSettingsLine() {
    const auto settings = Pellorin::LocalSettings::LoadFromResources();
    if (!settings) return {};
    const std::string& line = settings->line;
    // The first four characters, or what there is of a shorter line.
    std::size_t end = 0;
    for (int characters = 0; characters < 4 && end < line.size(); ++characters) {
        ++end;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
    }
    return line.substr(0, end);
}

}  // namespace Kestrune
