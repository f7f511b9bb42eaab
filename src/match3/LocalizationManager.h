#pragma once
// The localised texts of the match-3 scene: one table per run, read from the
// text asset "Localization/" + language of the resources folder and kept
// across scene loads. Labels, menus and goal descriptions ask it for a text
// by id with their own text as the fallback.
#include <memory>
#include <string>
#include <string_view>

#include "match3/Localization.h"
#include "runtime/engine/Behaviour.h"

namespace Corvela {

class DebugSettings;

class LocalizationManager final : public engine::Behaviour {
public:
    ~LocalizationManager() override;
    static LocalizationManager* THIS;

    // The language read when nothing is asked for and a file is missing.
    static constexpr std::string_view kFallbackLanguage = "Chinese";

    // The settings' TestLanguage in the editor, the device's language elsewhere.
    [[nodiscard]] static std::string GetSystemLanguage(const DebugSettings* settings);
    // Rebuilds the table from "Localization/" + language, or from the fallback
    // language's file when that one is missing (empty when both are).
    static void LoadLanguage(const std::string& language);
    // The table's text for the id, or defaultText when the id has none or an
    // empty one. Loads the system language on first use. Without a table (no
    // file, or an empty one) it logs "<language> language file not exist" and
    // answers the empty text.
    [[nodiscard]] static std::string GetText(int instanceId, const std::string& defaultText);

    [[nodiscard]] static const LocalizationTable& table() { return dic_; }
    [[nodiscard]] static const std::string& language() { return language_; }
    // Forgets the table (a new run, or a test).
    static void Reset();

private:
    void Awake() override;
    void OnDestroy() override;
    static void LoadSystemLanguage();

    static LocalizationTable dic_;
    static std::string language_;
    static bool loaded_;
};

// A label's text replaced by its localised text when it is enabled.
class LocalizeText final : public engine::Behaviour {
public:
    int instanceID = 0;
    [[nodiscard]] const std::string& originalText() const { return originalText_; }
    [[nodiscard]] const std::string& currentText() const { return currentText_; }

private:
    void OnEnable() override;
    std::string originalText_;
    std::string currentText_;
};

}  // namespace Corvela
