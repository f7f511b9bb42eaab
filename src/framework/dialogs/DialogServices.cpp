/*
 * Supplies the functions the dialogs call for platform, settings and picture access. One set is
 * shared by the whole program: it is built from Defaults() on first use, handed out by reference
 * through Get(), and overwritten in place by Reset(). The defaults turn several failures into
 * plain results, such as a null picture, an empty line or false, so dialogs need not catch
 * exceptions from them.
 */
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
#include "platform/bridge/MInterfaceDefault.h"
#include "platform/requests/MUtilities.h"
#include "platform/util/MUtils.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/host/HostBridge.h"

namespace Pellorin {

namespace {

// Looks for a record on the Blackboard first as a shared pointer, then by value, since it may be
// stored either way. The result is a copy, so later changes to the stored record don't show in it;
// neither form present gives nullopt.
template <typename T>
std::optional<T> StoredRecord(const char* key) {
    if (auto shared = Blackboard::Get<std::shared_ptr<T>>(key)) return *shared;
    auto any = Blackboard::Get(key);
    if (const T* value = std::any_cast<T>(&any)) return *value;
    return std::nullopt;
}

// Reads and decodes the file before it returns. A file that can't be opened or decoded gives null;
// a good one is named after the file without its extension, so "Textures/Logo_Icon.png" becomes
// "Logo_Icon".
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
    // Reset() assigns to this same object, so references from Get() stay valid but see the
    // replaced functions.
    static DialogServices services = DialogServices::Defaults();
    return services;
}

}  // namespace

DialogServices DialogServices::Defaults() {
    DialogServices s;
    s.appVersionName = []() -> std::string {
        try {
            if (auto name = GameCenterSDK::MInterfaceDefault::mInstance().GetAppVersionName()) return *name;
        } catch (const std::exception&) {
            // No host to ask (a run without the phone's stand-in): the application's own version.
        }
        return engine::Application::version();
    };
    s.settingsLine = [] {
        auto settings = StoredRecord<LocalSettings>(BBKeys::LocalSettings);
        // The length test keeps substr to full four-character results: "18035" gives "1803", while
        // "180" gives an empty string.
        if (!settings || settings->line.size() < 4) return std::string();
        return settings->line.substr(0, 4);
    };
    s.appIconTexture = [](TextureCallback callback) {
        // The default calls back before it returns, so callers must have their state ready when
        // they ask.
        if (callback) callback(ReadStreamingPicture("Textures/Logo_Icon.png"));
    };
    s.textureFromStreamingAssets = [](const std::string& path, TextureCallback callback) {
        if (callback) callback(ReadStreamingPicture(path));
    };
    s.updateApp = [](const std::string& url, const std::string& md5, int style) {
        try {
            // An empty checksum is passed as an empty MText, not as a text of length zero.
            return MUtilities::GetInstance().Call_UpdateApp(url, md5.empty() ? MUtilities::MText() : MUtilities::MText(md5),
                                                            style);
        } catch (const std::exception& error) {
            engine::Debug::LogError(std::string("[PellorinSDK]UpdateApp failed: ") + error.what());
            return false;
        }
    };
    s.openURL = [](const std::string& url) { engine::HostBridge::OpenURL(url); };
    s.quit = [] { engine::Application::Quit(); };
    s.checkIDCardNumberFormat = [](const std::string& idNumber) {
        return GameCenterSDK::MUtils::CheckIDCardNumberFormat(std::string_view(idNumber));
    };
    s.gotoStep = [](int state) { MUtilities::GotoStep(static_cast<MUtilities::InitStates>(state)); };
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
    // tolower needs a value in the unsigned char range; a plain char may be negative for non-ASCII
    // bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool http = lower.rfind("http://", 0) == 0 && url.size() > 7;
    const bool https = lower.rfind("https://", 0) == 0 && url.size() > 8;
    if (!http && !https) return false;
    // No control characters or spaces, which a handler could read as more than one argument.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

}  // namespace Pellorin
