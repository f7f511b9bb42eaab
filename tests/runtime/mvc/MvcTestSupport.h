#pragma once
// Small helpers for the MVC tests: a core of its own per test, and a
// mediator that records what it hears and can run an action while it does.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/mvc/Facade.h"

namespace mvc_test {

// Gives each test a facade under a key of its own and removes it afterwards.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        key = std::string(info->test_suite_name()) + "." + info->name();
        facade = mvc::Facade::GetInstance(key);
    }
    void TearDown() override { mvc::Facade::RemoveCore(key); }

    std::string key;
    std::shared_ptr<mvc::Facade> facade;
};

class RecordingMediator : public mvc::Mediator {
public:
    RecordingMediator(std::string name, std::vector<std::string> interests, std::vector<std::string>* journal = nullptr)
        : Mediator(std::move(name)), interests_(std::move(interests)), journal_(journal) {}

    std::vector<std::string> ListNotificationInterests() override {
        ++interestCalls;
        return interests_;
    }
    void HandleNotification(mvc::INotification& notification) override {
        heard.push_back(notification.Name());
        if (journal_) journal_->push_back(MediatorName() + ":" + notification.Name());
        if (onHandle) onHandle(notification);
    }
    void OnRegister() override {
        ++registers;
        if (onRegister) onRegister();
    }
    void OnRemove() override {
        ++removes;
        if (journal_) journal_->push_back(MediatorName() + ":removed");
    }

    std::vector<std::string> heard;
    int interestCalls = 0;
    int registers = 0;
    int removes = 0;
    std::function<void(mvc::INotification&)> onHandle;
    std::function<void()> onRegister;

private:
    std::vector<std::string> interests_;
    std::vector<std::string>* journal_;
};

}  // namespace mvc_test
