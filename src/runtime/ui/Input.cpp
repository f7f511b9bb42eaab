/*
 * Keeps the text of an input field and tracks which input is selected through one weak pointer
 * shared by all inputs. Insert and Backspace edit the value as code points and hand the result to
 * SetValue, which applies the limit, refreshes the label and raises onChange. Validation happens
 * in Insert alone, so text given straight to SetValue is not filtered.
 */
#include "runtime/ui/Input.h"

#include <cctype>

#include "runtime/engine/GameObject.h"
#include "runtime/ui/Font.h"
#include "runtime/ui/Label.h"

namespace ui {

namespace {

std::weak_ptr<Input>& selected() {
    static std::weak_ptr<Input> s;
    return s;
}

bool Accepts(Input::Validation validation, char32_t c, const std::u32string& current) {
    using V = Input::Validation;
    // current holds the text accepted so far, including earlier characters of the same insertion:
    // for Float, "-1.5.2" ends up as "-1.52", because the second point is refused.
    switch (validation) {
        case V::None: return c >= 0x20 || c == U'\t';
        case V::Integer: return (c >= U'0' && c <= U'9') || (c == U'-' && current.empty());
        case V::Float:
            return (c >= U'0' && c <= U'9') || (c == U'-' && current.empty()) ||
                   (c == U'.' && current.find(U'.') == std::u32string::npos);
        case V::Alphanumeric: return c < 0x80 && std::isalnum(static_cast<int>(c));
        case V::Username: return c < 0x80 && (std::isalnum(static_cast<int>(c)) || c == U'_');
        case V::Name: return c >= 0x20 && c != U'\n';
    }
    return false;
}

}  // namespace

std::shared_ptr<Input> Input::selection() {
    auto s = selected().lock();
    return engine::Alive(s) ? s : nullptr;
}

void Input::Awake() { ShowValue(); }

void Input::OnDisable() {
    if (selection().get() == this) selected().reset();
}

void Input::OnDestroy() {
    // Compares the stored pointer itself, since selection() answers null for an object that is no
    // longer alive.
    if (selected().lock().get() == this) selected().reset();
}

bool Input::isSelected() const { return selection().get() == this; }

void Input::SetSelected(bool on) {
    auto current = selection();
    if (on) {
        if (current.get() == this || !isActiveAndEnabled()) return;
        if (current) current->OnSelect(false);
        // The previous input has been told of its loss by now; the pointer changes before
        // OnSelect(true), so isSelected() already holds inside that call.
        selected() = std::static_pointer_cast<Input>(shared_from_this());
        OnSelect(true);
    } else if (current.get() == this) {
        selected().reset();
        OnSelect(false);
    }
}

void Input::SetValue(std::string value) {
    std::u32string chars = DecodeUtf8(value);
    if (characterLimit_ > 0 && chars.size() > static_cast<std::size_t>(characterLimit_)) {
        // Cuts by code points, not bytes, so a multi-byte character is never split.
        chars.resize(static_cast<std::size_t>(characterLimit_));
        value = EncodeUtf8(chars);
    }
    if (value == value_) return;
    value_ = std::move(value);
    // The label is refreshed before the event, so listeners find value and label in step.
    ShowValue();
    onChange.Invoke();
}

void Input::Insert(std::string_view text) {
    std::u32string chars = DecodeUtf8(value_);
    for (char32_t c : DecodeUtf8(text)) {
        if (characterLimit_ > 0 && chars.size() >= static_cast<std::size_t>(characterLimit_)) break;
        if (Accepts(validation_, c, chars)) chars.push_back(c);
    }
    SetValue(EncodeUtf8(chars));
}

void Input::Backspace() {
    std::u32string chars = DecodeUtf8(value_);
    if (chars.empty()) return;
    chars.pop_back();
    SetValue(EncodeUtf8(chars));
}

void Input::Submit() { onSubmit.Invoke(); }

void Input::ShowValue() {
    auto l = label_.lock();
    if (!l) return;
    if (value_.empty()) {
        l->SetText(defaultText_);
    } else if (inputType_ == InputType::Password) {
        // One star per code point: a two-byte character such as é shows one star, not two.
        l->SetText(std::string(DecodeUtf8(value_).size(), '*'));
    } else {
        l->SetText(value_);
    }
}

}  // namespace ui
