#include "framework/dialogs/DialogServices.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/Settings.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"

namespace Pellorin {

namespace {

template <typename T>
std::optional<T> StoredRecord(const char* key) {
    if (auto shared = Blackboard::Get<std::shared_ptr<T>>(key)) return *shared;
    auto any = Blackboard::Get(key);
    if (const T* value = std::any_cast<T>(&any)) return *value;
    return std::nullopt;
}

std::shared_ptr<engine::Texture2D> ReadStreamingPicture(const std::string& relative) {
    std::filesystem::path file = std::filesystem::path(engine::Application::streamingAssetsPath()) / relative;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto texture = std::make_shared<engine::Texture2D>();
    if (!texture->LoadImage(bytes)) return nullptr;
    texture->name = file.stem().string();
    return texture;
}

DialogServices& current() {
    static DialogServices services = DialogServices::Defaults();
    return services;
}

}  // namespace

DialogServices DialogServices::Defaults() {
    DialogServices s;
    s.appVersionName = [] { return engine::Application::version(); };
    s.settingsLine = [] {
        auto settings = StoredRecord<LocalSettings>(BBKeys::LocalSettings);
        if (!settings || settings->line.size() < 4) return std::string();
        return settings->line.substr(0, 4);
    };
    s.appIconTexture = [](TextureCallback callback) {
        if (callback) callback(ReadStreamingPicture("Textures/Logo_Icon.png"));
    };
    s.textureFromStreamingAssets = [](const std::string& path, TextureCallback callback) {
        if (callback) callback(ReadStreamingPicture(path));
    };
    s.updateApp = [](const std::string&, const std::string&, int) {
        engine::Debug::LogError("[PellorinSDK]UpdateApp: no platform update is available on this device.");
        return false;
    };
    s.openURL = [](const std::string& url) {
        engine::Debug::LogError("[ERROR] No URL handler is installed, \"" + url + "\" is not opened.");
    };
    s.quit = [] { engine::Application::Quit(); };
    s.checkIDCardNumberFormat = [](const std::string&) {
        engine::Debug::LogError("[PellorinSDK]CheckIDCardNumberFormat: no identity check is installed.");
        return false;
    };
    s.gotoStep = [](int state) {
        engine::Debug::LogError("[PellorinSDK]GotoStep(" + std::to_string(state) +
                                "): no platform verification is installed.");
    };
    return s;
}

DialogServices& DialogServices::Get() { return current(); }
void DialogServices::Reset() { current() = Defaults(); }

bool InformationLogsEnabled() {
    if (engine::Application::isEditor()) return true;
    auto line = StoredRecord<LineSettings>(BBKeys::LineSettings);
    return line && line->log == 1;
}

bool IsWebAddress(const std::string& url) {
    std::string lower = url.substr(0, std::min<std::size_t>(url.size(), 8));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool http = lower.rfind("http://", 0) == 0 && url.size() > 7;
    const bool https = lower.rfind("https://", 0) == 0 && url.size() > 8;
    if (!http && !https) return false;
    // No control characters or spaces, which a handler could read as more than one argument.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

}  // namespace Pellorin
