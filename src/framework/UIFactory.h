#pragma once
// Makes a dialog's mediator (with its view) from the mediator's name. The
// start-up view preparation registers the six system dialogs.
#include <functional>
#include <memory>
#include <string>

namespace Pellorin {

class UIMediator;

class UIFactory {
public:
    using Factory = std::function<std::shared_ptr<UIMediator>()>;

    // False when the name is registered already (the first factory stays).
    static bool Register(const std::string& mediatorName, Factory factory);
    // A new mediator, or none (logged) for an unregistered name.
    static std::shared_ptr<UIMediator> Create(const std::string& mediatorName);
    [[nodiscard]] static bool Contains(const std::string& mediatorName);
    // Forgets every factory (tests).
    static void Clear();
};

}  // namespace Pellorin
