#pragma once
// Anything that sends notifications on the facade of its core: proxies,
// mediators and commands. The facade sets the multiton key when the object is
// registered (or, for a command, just before it runs); the notifier finds its
// facade through the registry by that key at each send.
#include <any>
#include <memory>
#include <string>

namespace mvc {

class Facade;

class INotifier {
public:
    virtual ~INotifier() = default;
    virtual void SendNotification(const std::string& name, std::any body = {}, const std::string& type = {}) = 0;
    virtual void InitializeNotifier(const std::string& key) = 0;
};

class Notifier : public INotifier {
public:
    // Throws std::logic_error when the key was never set or its core was removed.
    void SendNotification(const std::string& name, std::any body = {}, const std::string& type = {}) override;
    void InitializeNotifier(const std::string& key) override { multitonKey_ = key; }
    [[nodiscard]] const std::string& MultitonKey() const { return multitonKey_; }

protected:
    // The facade of this notifier's core; throws std::logic_error like SendNotification.
    [[nodiscard]] std::shared_ptr<Facade> GetFacade() const;

    std::string multitonKey_;
};

}  // namespace mvc
