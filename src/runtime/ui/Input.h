#pragma once
// A text input: tapping it selects it, typed text (UIInput::TypeText) goes
// into the selected input, and its label shows the value (or the default
// text while empty; stars for passwords). The value is kept only here.
#include <memory>
#include <string>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/ui/BoxCollider.h"

namespace ui {

class Label;

class Input : public engine::Behaviour, public PointerHandler {
public:
    enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
    enum class Validation { None = 0, Integer = 1, Float = 2, Alphanumeric = 3, Username = 4, Name = 5 };

    // The text as typed (markup included).
    [[nodiscard]] const std::string& value() const { return value_; }
    // Sets the text (cut to the character limit); onChange runs when it changes.
    void SetValue(std::string value);
    // Adds typed text at the end, dropping characters the validation refuses.
    void Insert(std::string_view text);
    // Removes the last character.
    void Backspace();
    void Submit();
    [[nodiscard]] bool isSelected() const;
    void SetSelected(bool selected);
    [[nodiscard]] std::shared_ptr<Label> label() const { return label_.lock(); }
    // The selected input, or null.
    [[nodiscard]] static std::shared_ptr<Input> selection();

    engine::Event<void()> onChange;
    engine::Event<void()> onSubmit;

    void OnClick() override { SetSelected(true); }

    // Fields read from files.
    std::string value_;
    std::weak_ptr<Label> label_;
    std::string defaultText_;
    int characterLimit_ = 0;  // 0: no limit
    InputType inputType_ = InputType::Standard;
    Validation validation_ = Validation::None;

private:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void ShowValue();
};

}  // namespace ui
