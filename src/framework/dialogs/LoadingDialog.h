/*
 * Splits the screen into a view that owns the control pointers and setters, and a mediator that
 * decides when to call them. Services and notifications reach the mediator, which passes plain
 * values to the view.
 */
#pragma once
// The loading screen: logo, background, app version, the age-rating badge
// (opens the age tip), an optional publication notice, and a progress bar
// with a percentage that follows "LoadingProgress".
#include <memory>
#include <string>

#include "framework/UIMediator.h"
#include "framework/UIView.h"

namespace engine {
class Texture2D;
}
namespace ui {
class Button;
class Label;
class Slider;
class Texture;
}  // namespace ui

namespace Pellorin {

class LoadingView : public UIView {
public:
    static constexpr const char* NAME = "LoadingView";
    LoadingView();

    // Also makes the bar visible; takes a fraction, where 1 stands for 100 percent.
    void SetProgress(float progress);
    void RefreshDisplay(const std::string& version, bool isShowCopr);
    void SetAppIcon(const std::shared_ptr<engine::Texture2D>& texture);
    void SetBg(const std::shared_ptr<engine::Texture2D>& texture);
    void SetHealthGameAdvice(const std::string& content);
    void SetCopyright(const std::string& content);

    // Read on each SetAppIcon call: when true, the icon widget is resized to fit its new picture.
    bool pixelPerfect = true;
    // Each control pointer is null if the view has no game object, so test it before use.
    std::shared_ptr<ui::Texture> bgTexture;
    std::shared_ptr<ui::Slider> progressSlider;
    std::shared_ptr<ui::Label> progressLabel;
    std::shared_ptr<ui::Label> hintLabel;
    std::shared_ptr<ui::Label> versionLabel;
    std::shared_ptr<ui::Texture> appIconTexture;
    std::shared_ptr<ui::Label> healthGameAdviceLabel;
    std::shared_ptr<ui::Label> copyrightLabel;
    std::shared_ptr<ui::Button> cadpaButton;
};

class LoadingMediator : public UIMediator {
public:
    static constexpr const char* NAME = "LoadingMediator";
    LoadingMediator();

    std::vector<std::string> ListNotificationInterests() override;
    void HandleNotification(mvc::INotification& notification) override;
    void OnRegister() override;
    void OnRemove() override;
    void OnOpen() override;
    void OnClickCadpaButton();

    // Overwritten on each OnOpen from the settings line.
    bool isShowCopr = true;
};

}  // namespace Pellorin
