#pragma once
// A command made of sub-commands, given as factories and run in the order
// they were added, each a fresh instance executed with the same notification.
//
// A C++ base cannot call an override from its constructor, so the
// sub-commands are added on first use: Execute calls Initialize, which runs
// InitializeMacroCommand once per instance. A derived class that needs its
// sub-commands earlier calls Initialize at the end of its own constructor.
#include <cstddef>
#include <vector>

#include "runtime/mvc/ICommand.h"

namespace mvc {

class MacroCommand : public ICommand {
public:
    // Runs the sub-commands in order. An exception thrown by one propagates and
    // the later ones do not run.
    void Execute(INotification& notification) override;

    // Calls InitializeMacroCommand the first time; later calls do nothing.
    void Initialize();

    [[nodiscard]] std::size_t SubCommandCount() const { return subCommands_.size(); }

protected:
    virtual void InitializeMacroCommand() {}

    // Throws std::invalid_argument for an empty factory.
    void AddSubCommand(CommandFactory factory);
    template <typename T>
    void AddSubCommand() {
        AddSubCommand(MakeCommandFactory<T>());
    }

private:
    std::vector<CommandFactory> subCommands_;
    bool initialized_ = false;
};

}  // namespace mvc
