#pragma once
// Shared set-up of the command tests: a fresh facade "AppFacade" in a fresh
// Blackboard, a recorder of the notifications the commands send, and the
// line settings a test wants in the Blackboard.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/MainThread.h"
#include "framework/Settings.h"
#include "runtime/mvc/Facade.h"
#include "support/EngineTest.h"

namespace command_test {

struct Sent {
    std::string name;
    std::any body;
};

// Records every notification of the names it watches, with its body.
class Recorder : public mvc::Mediator {
public:
    explicit Recorder(std::vector<std::string> names)
        : mvc::Mediator("CommandTestRecorder"), names_(std::move(names)) {}
    std::vector<std::string> ListNotificationInterests() override { return names_; }
    void HandleNotification(mvc::INotification& note) override { sent.push_back({note.Name(), note.Body()}); }

    template <typename T>
    [[nodiscard]] std::vector<T> BodiesOf(const std::string& name) const {
        std::vector<T> out;
        for (const auto& s : sent)
            if (s.name == name)
                if (const T* body = std::any_cast<T>(&s.body)) out.push_back(*body);
        return out;
    }
    [[nodiscard]] int CountOf(const std::string& name) const {
        int count = 0;
        for (const auto& s : sent) count += s.name == name ? 1 : 0;
        return count;
    }

    std::vector<Sent> sent;

private:
    std::vector<std::string> names_;
};

class CommandTest : public testing_support::EngineTest {
protected:
    CommandTest() {
        Pellorin::Blackboard::ResetForTests();
        mvc::Facade::RemoveCore(Pellorin::BBKeys::AppFacade);
        facade = mvc::Facade::GetInstance(Pellorin::BBKeys::AppFacade);
        Pellorin::Blackboard::Set(Pellorin::BBKeys::AppFacade, facade);
    }
    ~CommandTest() override {
        mvc::Facade::RemoveCore(Pellorin::BBKeys::AppFacade);
        Pellorin::Blackboard::ResetForTests();
    }

    std::shared_ptr<Recorder> Record(std::vector<std::string> names) {
        auto recorder = std::make_shared<Recorder>(std::move(names));
        facade->RegisterMediator(recorder);
        return recorder;
    }
    void UseLineSettings(const Pellorin::LineSettings& line) {
        Pellorin::Blackboard::Set(Pellorin::BBKeys::LineSettings, std::make_shared<Pellorin::LineSettings>(line));
    }

    std::shared_ptr<mvc::Facade> facade;
};

}  // namespace command_test
