/*
 * Checks how commands are registered, created, run and removed when notifications are sent through
 * the facade. The test commands append to a shared journal or raise static counters, because the
 * framework makes the instances and the tests have no pointer to them. A test registers a factory
 * or a command type, sends a notification, then compares the journal, whose order shows the order
 * of execution. The journal and the counters are shared by the whole program, so the fixture
 * clears them before each test.
 */
#include "runtime/mvc/MacroCommand.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "MvcTestSupport.h"
#include "runtime/mvc/SimpleCommand.h"

using mvc_test::CoreTest;

namespace {

// Every command of these tests writes what it did here.
std::vector<std::string> journal;

class CountingCommand : public mvc::SimpleCommand {
public:
    CountingCommand() { ++made; }
    ~CountingCommand() override { ++destroyed; }
    void Execute(mvc::INotification& n) override {
        ++executions;
        journal.push_back("count:" + n.Name());
    }
    static inline int made = 0;
    static inline int destroyed = 0;
    static inline int executions = 0;
};

// The Id marks which step ran. The body is written as a number, or as "-" when BodyAs gives no
// int, so Step<1> on "Start" with 42 writes "step1:Start:42".
template <int Id>
class Step : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& n) override {
        const int* body = n.BodyAs<int>();
        journal.push_back("step" + std::to_string(Id) + ":" + n.Name() + ":" + (body ? std::to_string(*body) : "-"));
    }
};

class Throwing : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification&) override { throw std::runtime_error("step failed"); }
};

class Inner : public mvc::MacroCommand {
protected:
    void InitializeMacroCommand() override {
        AddSubCommand<Step<3>>();
        AddSubCommand<Step<4>>();
    }
};

// Mixes the ways to add a sub-command: by type, by a nested macro and by a factory lambda.
// initializations is counted apart from made, to show that the list is built once for an instance.
class Outer : public mvc::MacroCommand {
public:
    Outer() { ++made; }
    static inline int made = 0;
    static inline int initializations = 0;

protected:
    void InitializeMacroCommand() override {
        ++initializations;
        AddSubCommand<Step<1>>();
        AddSubCommand<Inner>();
        AddSubCommand([] {
            // A sub-command may send on the core: its key was set before it ran.
            struct Relay : mvc::SimpleCommand {
                void Execute(mvc::INotification&) override { SendNotification("Relayed"); }
            };
            return std::make_shared<Relay>();
        });
        AddSubCommand<Step<2>>();
    }
};

// The throwing command sits between two steps, so the journal shows both that the first ran and
// that the last did not.
class FailingMacro : public mvc::MacroCommand {
protected:
    void InitializeMacroCommand() override {
        AddSubCommand<Step<1>>();
        AddSubCommand<Throwing>();
        AddSubCommand<Step<2>>();
    }
};

class CommandTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        journal.clear();
        CountingCommand::made = CountingCommand::destroyed = CountingCommand::executions = 0;
        Outer::made = Outer::initializations = 0;
    }
};

}  // namespace

TEST_F(CommandTest, EachNotificationMakesAFreshCommand) {
    facade->RegisterCommand<CountingCommand>("Count");
    EXPECT_TRUE(facade->HasCommand("Count"));
    facade->SendNotification("Count");
    facade->SendNotification("Count");
    EXPECT_EQ(CountingCommand::made, 2);
    EXPECT_EQ(CountingCommand::executions, 2);
    EXPECT_EQ(CountingCommand::destroyed, 2);  // released after each execution
    facade->SendNotification("Other");
    EXPECT_EQ(CountingCommand::executions, 2);
}

TEST_F(CommandTest, RegisteringAgainReplacesTheFactoryWithoutASecondSubscription) {
    facade->RegisterCommand<Step<1>>("Go");
    facade->RegisterCommand<Step<2>>("Go");
    facade->SendNotification("Go", 9);
    // One entry proves two things: the first factory is gone, and the command is not called twice,
    // as a second subscription would cause.
    EXPECT_EQ(journal, (std::vector<std::string>{"step2:Go:9"}));
}

TEST_F(CommandTest, RemovedCommandNoLongerRuns) {
    facade->RegisterCommand<CountingCommand>("Count");
    facade->RemoveCommand("Count");
    EXPECT_FALSE(facade->HasCommand("Count"));
    facade->SendNotification("Count");
    EXPECT_EQ(CountingCommand::made, 0);
    facade->RemoveCommand("Count");  // removing twice is harmless

    // A command may remove itself while it runs; the next send finds none.
    auto& f = facade;
    facade->RegisterCommand("Once", [&f] {
        struct Once : mvc::SimpleCommand {
            // The command keeps its own shared_ptr to the facade, so it holds the facade alive
            // while it removes the factory that made it.
            explicit Once(std::shared_ptr<mvc::Facade> facade) : facade_(std::move(facade)) {}
            void Execute(mvc::INotification&) override {
                journal.push_back("once");
                facade_->RemoveCommand("Once");
            }
            std::shared_ptr<mvc::Facade> facade_;
        };
        return std::make_shared<Once>(f);
    });
    facade->SendNotification("Once");
    facade->SendNotification("Once");
    EXPECT_EQ(journal, (std::vector<std::string>{"once"}));
}

// Start must reach the nested steps 3 and 4 with its name and body unchanged. "heard:Relayed"
// stands before step2, which shows that a notification sent by a sub-command is handled before the
// macro goes on.
TEST_F(CommandTest, MacroRunsFreshSubCommandsInOrderWithTheSameNotification) {
    auto listener = std::make_shared<mvc_test::RecordingMediator>("L", std::vector<std::string>{"Relayed"});
    listener->onHandle = [](mvc::INotification& n) { journal.push_back("heard:" + n.Name()); };
    facade->RegisterMediator(listener);
    facade->RegisterCommand<Outer>("Start");

    facade->SendNotification("Start", 42);
    EXPECT_EQ(journal, (std::vector<std::string>{"step1:Start:42", "step3:Start:42", "step4:Start:42",
                                                 "heard:Relayed", "step2:Start:42"}));
    facade->SendNotification("Start", 1);
    EXPECT_EQ(Outer::made, 2);
    EXPECT_EQ(Outer::initializations, 2);  // once per instance
}

TEST_F(CommandTest, MacroInitializesOnceEvenWhenAskedEarly) {
    Outer macro;
    macro.Initialize();
    macro.Initialize();
    // The nested macro counts as one sub-command although it adds two of its own. If the second
    // Initialize built the list again, the count would be 8.
    EXPECT_EQ(macro.SubCommandCount(), 4u);
    EXPECT_EQ(Outer::initializations, 1);
}

// The exception passes through the macro and SendNotification to the caller, and the sub-commands
// after the failing one are not run.
TEST_F(CommandTest, FailingSubCommandStopsTheMacroAndReachesTheSender) {
    facade->RegisterCommand<FailingMacro>("Start");
    EXPECT_THROW(facade->SendNotification("Start", 1), std::runtime_error);
    EXPECT_EQ(journal, (std::vector<std::string>{"step1:Start:1"}));
}

// An empty factory can be refused when it is registered, and then leaves no command behind. A
// factory that returns null looks valid until it is called, so that error comes with the first
// send.
TEST_F(CommandTest, FactoriesThatMakeNothingAreRejected) {
    EXPECT_THROW(facade->RegisterCommand("Empty", mvc::CommandFactory{}), std::invalid_argument);
    EXPECT_FALSE(facade->HasCommand("Empty"));
    facade->RegisterCommand("Null", [] { return std::shared_ptr<mvc::ICommand>(); });
    EXPECT_THROW(facade->SendNotification("Null"), std::logic_error);
}
