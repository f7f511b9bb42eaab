/*
 * Converts command parameters from text, reports a command's end to its sequencer and keeps the
 * process-wide map from words to factories. The sequencer asks Has, then Create, and fills in the
 * new command before its first phase runs. Each function that works on the map adds the built-in
 * words first, so the game may register its own words at any time and replace a built-in one.
 */
#include "runtime/dialogue/SequencerCommand.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "runtime/dialogue/Sequencer.h"

namespace dialogue {

namespace {

// The transparent comparison lets a string_view be looked up without building a string.
std::map<std::string, SequencerCommands::Factory, std::less<>>& Factories() {
    static std::map<std::string, SequencerCommands::Factory, std::less<>> factories;
    return factories;
}

// The view points into the argument, so the string must outlive it.
std::string_view Trimmed(const std::string& text) {
    std::string_view view(text);
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front()))) view.remove_prefix(1);
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back()))) view.remove_suffix(1);
    return view;
}

template <typename T>
T ReadNumber(const std::string& text, T fallback) {
    std::string_view view = Trimmed(text);
    // from_chars does not accept a leading plus, so "+5" is read as "5".
    if (!view.empty() && view.front() == '+') view.remove_prefix(1);
    T value{};
    auto [end, problem] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The whole text must be a number that fits. As int, "12" gives 12, while "12abc", "3.5" and
    // "99999999999" give the fallback.
    if (view.empty() || problem != std::errc() || end != view.data() + view.size()) return fallback;
    return value;
}

// The sequencer's own words.
class ContinueCommand : public SequencerCommand {
    void OnCreated() override {
        // Must come before Stop, which clears the sequencer pointer.
        if (sequencer()) sequencer()->onContinue.Invoke();
        Stop();
    }
};
class DelayCommand : public SequencerCommand {
    void OnCreated() override {
        // A missing or unreadable time becomes 0, and the command then ends at once.
        seconds_ = GetParameterAsFloat(0, 0);
        if (seconds_ <= 0) Stop();
    }
    void OnFrame(float time) override {
        if (time >= seconds_) Stop();
    }
    float seconds_ = 0;
};
class SendMessageCommand : public SequencerCommand {
    void OnCreated() override {
        const std::string message = GetParameter(0);
        // Stopping first means this command is gone when receivers run. For "Send(A) then B", B is
        // therefore sent before A.
        Stop();
        if (!message.empty()) Sequencer::SequencerMessage(message);
    }
};
class NoneCommand : public SequencerCommand {
    // Useful for its clauses: "Nothing() after 2 then Go" sends Go two seconds into the sequence.
    void OnCreated() override { Stop(); }
};

void RegisterBuiltIns() {
    // Runs once per process, so a built-in word that was unregistered does not come back. It fills
    // the map directly because Register would re-enter this initialisation.
    static const bool done = [] {
        auto& factories = Factories();
        auto add = [&](const char* word, auto make) { factories.emplace(word, make); };
        add("ContinueConversation", [](engine::GameObject& host) -> std::shared_ptr<SequencerCommand> {
            return host.AddComponent<ContinueCommand>();
        });
        add("Wait", [](engine::GameObject& host) -> std::shared_ptr<SequencerCommand> {
            return host.AddComponent<DelayCommand>();
        });
        add("Send", [](engine::GameObject& host) -> std::shared_ptr<SequencerCommand> {
            return host.AddComponent<SendMessageCommand>();
        });
        add("Nothing", [](engine::GameObject& host) -> std::shared_ptr<SequencerCommand> {
            return host.AddComponent<NoneCommand>();
        });
        return true;
    }();
    (void)done;
}

}  // namespace

SequencerCommand::~SequencerCommand() = default;

std::string SequencerCommand::GetParameter(int index, std::string_view defaultValue) const {
    // The default stands in for a missing parameter, not an empty one: for "(,x)" index 0 gives an
    // empty text.
    if (index < 0 || index >= static_cast<int>(parameters_.size())) return std::string(defaultValue);
    return parameters_[static_cast<std::size_t>(index)];
}

int SequencerCommand::GetParameterAsInt(int index, int defaultValue) const {
    if (index < 0 || index >= static_cast<int>(parameters_.size())) return defaultValue;
    return ReadNumber<int>(parameters_[static_cast<std::size_t>(index)], defaultValue);
}

float SequencerCommand::GetParameterAsFloat(int index, float defaultValue) const {
    if (index < 0 || index >= static_cast<int>(parameters_.size())) return defaultValue;
    return ReadNumber<float>(parameters_[static_cast<std::size_t>(index)], defaultValue);
}

bool SequencerCommand::GetParameterAsBool(int index, bool defaultValue) const {
    if (index < 0 || index >= static_cast<int>(parameters_.size())) return defaultValue;
    std::string text(Trimmed(parameters_[static_cast<std::size_t>(index)]));
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text == "true") return true;
    if (text == "false") return false;
    // Other spellings, such as "1" or "yes", give the default.
    return defaultValue;
}

void SequencerCommand::Stop() {
    // CommandFinished is reached at most once. After the sequencer has ended the command, a late
    // Stop just sets the flag.
    if (finished_) return;
    finished_ = true;
    if (sequencer_) sequencer_->CommandFinished(*this);
}

void SequencerCommands::Register(std::string word, Factory factory) {
    RegisterBuiltIns();
    // Replaces an existing factory; commands already created are unaffected.
    Factories()[std::move(word)] = std::move(factory);
}

void SequencerCommands::Unregister(std::string_view word) {
    RegisterBuiltIns();
    auto& factories = Factories();
    if (auto it = factories.find(word); it != factories.end()) factories.erase(it);
}

bool SequencerCommands::Has(std::string_view word) {
    RegisterBuiltIns();
    return Factories().find(word) != Factories().end();
}

std::shared_ptr<SequencerCommand> SequencerCommands::Create(std::string_view word, engine::GameObject& host) {
    RegisterBuiltIns();
    auto& factories = Factories();
    auto it = factories.find(word);
    // An empty factory counts as unknown, since calling an empty std::function throws.
    if (it == factories.end() || !it->second) return nullptr;
    return it->second(host);
}

}  // namespace dialogue
