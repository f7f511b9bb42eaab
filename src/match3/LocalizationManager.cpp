/*
 * Holds one table of texts for the whole run and answers lookups by id from it. The table, its
 * language and the loaded flag are static, so GetText works without a component in the scene and
 * loads the table itself if nothing has yet. The component loads the system language when it
 * awakes and survives scene changes.
 */
#include "match3/LocalizationManager.h"

#include "match3/DebugSettings.h"
#include "runtime/assets/Resources.h"
#include "runtime/assets/TextAsset.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/ui/Label.h"

namespace Corvela {

LocalizationManager* LocalizationManager::THIS = nullptr;
LocalizationTable LocalizationManager::dic_;
std::string LocalizationManager::language_;
bool LocalizationManager::loaded_ = false;

LocalizationManager::~LocalizationManager() {
    if (THIS == this) THIS = nullptr;
}

void LocalizationManager::Awake() {
    // A second manager, such as one from a scene loaded again, removes its own object and leaves
    // the table as it is.
    if (THIS && THIS != this) {
        Destroy(gameObject());
        return;
    }
    THIS = this;
    DontDestroyOnLoad(gameObject());
    LoadSystemLanguage();
}

void LocalizationManager::OnDestroy() {
    // The check matters for a removed duplicate, which must not clear the surviving manager's
    // entry.
    if (THIS == this) THIS = nullptr;
}

std::string LocalizationManager::GetSystemLanguage(const DebugSettings* settings) {
    if (engine::Application::isEditor() && settings) return settings->TestLanguage;
    return engine::Application::systemLanguage();
}

void LocalizationManager::LoadSystemLanguage() {
    auto settings = engine::Resources::Load<DebugSettings>("Scriptable/DebugSettings");
    LoadLanguage(GetSystemLanguage(settings.get()));
}

void LocalizationManager::LoadLanguage(const std::string& language) {
    language_ = language;
    // Set even when no file is found, so GetText does not search for the files again at each call;
    // LoadLanguage or Reset starts afresh.
    loaded_ = true;
    std::string path = "Localization/" + language;
    auto asset = engine::Resources::LoadText(path);
    if (!asset) {
        // The path is replaced as well, so parser warnings name the file that was really read,
        // while language_ keeps the language asked for.
        path = "Localization/" + std::string(kFallbackLanguage);
        asset = engine::Resources::LoadText(path);
    }
    dic_ = asset ? ParseLocalization(asset->text(), path) : LocalizationTable{};
}

std::string LocalizationManager::GetText(int instanceId, const std::string& defaultText) {
    if (!loaded_) LoadSystemLanguage();
    if (dic_.empty()) {
        engine::Debug::LogError(language_ + " language file not exist");
        return "";
    }
    const auto found = dic_.find(instanceId);
    if (found == dic_.end() || found->second.empty()) return defaultText;
    return found->second;
}

void LocalizationManager::Reset() {
    dic_.clear();
    language_.clear();
    loaded_ = false;
}

void LocalizeText::OnEnable() {
    auto label = GetComponent<ui::Label>();
    if (!label) return;
    // Read before SetText overwrites it, since the label's own text is the fallback for an id
    // without an entry.
    originalText_ = label->text();
    currentText_ = LocalizationManager::GetText(instanceID, originalText_);
    label->SetText(currentText_);
}

}  // namespace Corvela
