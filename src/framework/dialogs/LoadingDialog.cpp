#include "framework/dialogs/LoadingDialog.h"

#include <cmath>

#include <fmt/format.h>

#include "framework/ModuleRecords.h"
#include "framework/Notifications.h"
#include "framework/UITool.h"
#include "framework/dialogs/DialogServices.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Texture.h"

namespace Pellorin {

// Controls are looked up by path, then put in a blank state so that no template placeholder text
// shows. Without a game object all control pointers stay null.
LoadingView::LoadingView() : UIView(NAME, "UI", 3) {
    if (!gameObject()) return;
    bgTexture = FindControl<ui::Texture>("parent/bgTexture", "texture");
    progressSlider = FindControl<ui::Slider>("parent/progressSlider", "slider");
    progressLabel = FindControl<ui::Label>("parent/progressSlider/progressLabel", "label");
    hintLabel = FindControl<ui::Label>("parent/progressSlider/hintLabel", "label");
    versionLabel = FindControl<ui::Label>("parent/versionLabel", "label");
    appIconTexture = FindControl<ui::Texture>("parent/logoTexture", "texture");
    healthGameAdviceLabel = FindControl<ui::Label>("parent/healthGameAdviceLabel", "label");
    copyrightLabel = FindControl<ui::Label>("parent/copyrightLabel", "label");
    cadpaButton = FindControl<ui::Button>("parent/cadpaTexture", "button");
    if (progressSlider) {
        progressSlider->SetValue(0);
        // The bar stays hidden until the first SetProgress call turns it on.
        progressSlider->gameObject()->SetActive(false);
    }
    if (progressLabel) progressLabel->SetText("");
    if (hintLabel) hintLabel->SetText("");
    if (versionLabel) versionLabel->SetText("");
}

// Reads the value back from the slider instead of using the argument, so the label agrees with
// what the bar holds. A progress of 0.42 held by the slider shows as "42%...".
void LoadingView::SetProgress(float progress) {
    if (!progressSlider || !gameObject()) return;
    progressSlider->gameObject()->SetActive(true);
    progressSlider->SetValue(progress);
    // Whole percent, ties to even (12.5 shows 12).
    const float percent = std::nearbyint(progressSlider->value() * 100.0f);
    if (progressLabel) progressLabel->SetText(fmt::format("{0}%...", static_cast<int>(percent)));
}

void LoadingView::RefreshDisplay(const std::string& version, bool isShowCopr) {
    if (!gameObject()) return;
    if (versionLabel) versionLabel->SetText(version);
    if (copyrightLabel) copyrightLabel->gameObject()->SetActive(isShowCopr);
}

void LoadingView::SetAppIcon(const std::shared_ptr<engine::Texture2D>& texture) {
    if (!appIconTexture || !gameObject()) return;
    appIconTexture->gameObject()->SetActive(true);
    appIconTexture->SetMainTexture(texture);
    // Comes after the texture is set, so that the sizing works on the new picture.
    if (pixelPerfect) appIconTexture->MakePixelPerfect();
}

void LoadingView::SetBg(const std::shared_ptr<engine::Texture2D>& texture) {
    if (!bgTexture || !gameObject()) return;
    bgTexture->gameObject()->SetActive(true);
    bgTexture->SetMainTexture(texture);
}

void LoadingView::SetHealthGameAdvice(const std::string& content) {
    if (healthGameAdviceLabel && gameObject()) healthGameAdviceLabel->SetText(content);
}

void LoadingView::SetCopyright(const std::string& content) {
    if (copyrightLabel && gameObject()) copyrightLabel->SetText(content);
}

LoadingMediator::LoadingMediator() : UIMediator(NAME, std::make_shared<LoadingView>()) {}

std::vector<std::string> LoadingMediator::ListNotificationInterests() { return {Notifications::LoadingProgress}; }

void LoadingMediator::HandleNotification(mvc::INotification& notification) {
    // Only LoadingProgress is listed as an interest; the name is tested again in case the handler
    // is called with another notification.
    if (notification.Name() != Notifications::LoadingProgress) return;
    // The Lua-table form of the notification is for the scripts; only the record moves the bar.
    const auto* info = notification.BodyAs<ModuleResLoadingInfo>();
    // A body that isn't a ModuleResLoadingInfo gives null, and the bar keeps its last value.
    if (!info) return;
    if (auto view = View<LoadingView>()) view->SetProgress(info->progress);
}

// Requests both pictures and wires the badge. The services may call back during the request or
// later, so each callback must work in both cases.
void LoadingMediator::OnRegister() {
    auto view = View<LoadingView>();
    if (!view) return;
    // The pictures may arrive after the dialog is gone: reach the view only while it exists.
    std::weak_ptr<LoadingView> weak = view;
    auto& services = DialogServices::Get();
    services.appIconTexture([weak](std::shared_ptr<engine::Texture2D> texture) {
        if (auto v = weak.lock()) v->SetAppIcon(texture);
    });
    services.textureFromStreamingAssets("Textures/Background.jpg", [weak](std::shared_ptr<engine::Texture2D> texture) {
        if (!texture) return;  // the template's background stays
        if (auto v = weak.lock()) v->SetBg(texture);
    });
    if (view->cadpaButton) view->cadpaButton->onClick.Add(Bind(&LoadingMediator::OnClickCadpaButton));
}

// Takes the view down together with its mediator, closing it before destroying it. The weak
// pointers from OnRegister cover pictures that arrive afterwards.
void LoadingMediator::OnRemove() {
    if (auto view = View<LoadingView>()) {
        view->Close();
        view->Destroy();
    }
}

// Works out the notice's visibility anew on each open, so the member's initial value never reaches
// the view. The version gets a "V" in front: "1.2.0" shows as "V1.2.0".
void LoadingMediator::OnOpen() {
    auto& services = DialogServices::Get();
    isShowCopr = services.settingsLine() == "1803";
    if (auto view = View<LoadingView>()) view->RefreshDisplay(fmt::format("V{0}", services.appVersionName()), isShowCopr);
}

// Opens the age tip by its registered mediator name; the loading screen itself stays open.
void LoadingMediator::OnClickCadpaButton() { UITool::Open("AgeTipMediator"); }

}  // namespace Pellorin
