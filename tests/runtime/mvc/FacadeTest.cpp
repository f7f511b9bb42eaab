/*
 * Checks the registry that hands out one facade per string key, the proxies a facade holds, and
 * the errors and texts of notifiers and notifications. The registry outlives a single test, so the
 * registry tests use keys of their own and remove what they made, while the proxy tests get a
 * facade from CoreTest and leave its removal to the teardown. A proxy's OnRegister sends a
 * notification, so registering one runs the whole path from the facade through the proxy to a
 * listening mediator. The Notification texts at the end need no core at all.
 */
#include "runtime/mvc/Facade.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "MvcTestSupport.h"

using mvc::Facade;
using mvc_test::CoreTest;

namespace {

// Records what a facade finds when InitializeFacade runs: how often it is called, and whether the
// registry already knows the facade.
class StartingFacade : public Facade {
public:
    using Facade::Facade;
    int initializeCalls = 0;
    bool foundItselfInRegistry = false;

protected:
    void InitializeFacade() override {
        ++initializeCalls;
        // GetInstance is still running at this point. The lookup succeeds only if the facade is
        // entered in the registry before InitializeFacade is called, and if Find does not wait for
        // something the creating call holds.
        foundItselfInRegistry = Facade::Find(MultitonKey()).get() == this;
        RegisterCommand("Ping", [] { return std::make_shared<mvc::SimpleCommand>(); });
    }
};

class ScoreProxy : public mvc::Proxy {
public:
    explicit ScoreProxy(std::string name, int score = 0) : Proxy(std::move(name), score) {}
    void OnRegister() override {
        ++registers;
        // This needs the proxy to have its core key before OnRegister is called, since a notifier
        // without a core throws std::logic_error.
        SendNotification("ProxyRegistered", ProxyName());
    }
    void OnRemove() override { ++removes; }
    int registers = 0;
    int removes = 0;
};

}  // namespace

TEST(FacadeRegistry, MakesACoreOnceThroughTheFactoryAndRemovesIt) {
    const std::string key = "FacadeRegistry.Once";
    int factoryCalls = 0;
    auto factory = [&](const std::string& k) {
        ++factoryCalls;
        return std::make_shared<StartingFacade>(k);
    };
    EXPECT_FALSE(Facade::HasCore(key));
    auto first = Facade::GetInstance(key, factory);
    // The key is taken, so the stored facade comes back and the factory is not called a second
    // time.
    auto second = Facade::GetInstance(key, factory);
    EXPECT_EQ(first, second);
    EXPECT_EQ(factoryCalls, 1);
    auto* starting = dynamic_cast<StartingFacade*>(first.get());
    ASSERT_NE(starting, nullptr);
    EXPECT_EQ(starting->initializeCalls, 1);
    EXPECT_TRUE(starting->foundItselfInRegistry);
    EXPECT_TRUE(first->HasCommand("Ping"));
    EXPECT_EQ(first->MultitonKey(), key);

    Facade::RemoveCore(key);
    EXPECT_FALSE(Facade::HasCore(key));
    // Find gives null for an unknown key, where GetInstance would make a new core.
    EXPECT_EQ(Facade::Find(key), nullptr);
    // The removed core's contents are gone even for someone still holding it.
    EXPECT_FALSE(first->HasCommand("Ping"));

    // The key is free again, and without a factory a plain Facade is made, hence the null cast
    // below. Because first is still held, the new object cannot reuse its address and the
    // comparison means something.
    auto plain = Facade::GetInstance(key);
    EXPECT_NE(plain, first);
    EXPECT_EQ(dynamic_cast<StartingFacade*>(plain.get()), nullptr);
    Facade::RemoveCore(key);
}

TEST(FacadeRegistry, RejectsFactoriesThatMakeNoFacadeOrAnotherKey) {
    const std::string key = "FacadeRegistry.Bad";
    // A factory may fail in two ways: by returning null, or by returning a facade whose own key
    // differs from the one asked for.
    EXPECT_THROW(Facade::GetInstance(key, [](const std::string&) { return std::shared_ptr<Facade>(); }),
                 std::logic_error);
    EXPECT_THROW(Facade::GetInstance(key, [](const std::string&) { return std::make_shared<Facade>("other"); }),
                 std::logic_error);
    // A rejected facade leaves no entry behind, neither under the requested key nor under its own.
    EXPECT_FALSE(Facade::HasCore(key));
    EXPECT_FALSE(Facade::HasCore("other"));
}

TEST(FacadeRegistry, ConcurrentFirstUseMakesOneFacade) {
    const std::string key = "FacadeRegistry.Concurrent";
    std::atomic<int> made{0};
    // Sized before the threads start, so each thread writes just its own slot and no lock is
    // needed.
    std::vector<std::shared_ptr<Facade>> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            seen[i] = Facade::GetInstance(key, [&](const std::string& k) {
                ++made;
                return std::make_shared<Facade>(k);
            });
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(made.load(), 1);
    for (auto& f : seen) EXPECT_EQ(f, seen[0]);
    Facade::RemoveCore(key);
}

using FacadeProxies = CoreTest;

TEST_F(FacadeProxies, RegisterRetrieveReplaceAndRemove) {
    std::vector<std::string> announced;
    auto listener = std::make_shared<mvc_test::RecordingMediator>("Listener", std::vector<std::string>{"ProxyRegistered"});
    // The body is dereferenced unchecked, so this listener relies on the sender passing a
    // std::string.
    listener->onHandle = [&](mvc::INotification& n) { announced.push_back(*n.BodyAs<std::string>()); };
    facade->RegisterMediator(listener);

    auto first = std::make_shared<ScoreProxy>("Score", 5);
    facade->RegisterProxy(first);
    EXPECT_EQ(first->registers, 1);
    EXPECT_EQ(first->MultitonKey(), key);
    EXPECT_TRUE(facade->HasProxy("Score"));
    EXPECT_EQ(facade->RetrieveProxy("Score"), first);
    EXPECT_EQ(facade->RetrieveProxy<ScoreProxy>("Score"), first);
    // The typed lookup yields null when the stored proxy is of another type.
    EXPECT_EQ(facade->RetrieveProxy<mvc_test::RecordingMediator>("Score"), nullptr);
    EXPECT_EQ(std::any_cast<int>(facade->RetrieveProxy("Score")->Data()), 5);

    // A second proxy of the same name takes the place of the first, which is told.
    auto second = std::make_shared<ScoreProxy>("Score", 7);
    facade->RegisterProxy(second);
    EXPECT_EQ(first->removes, 1);
    EXPECT_EQ(facade->RetrieveProxy("Score"), second);

    EXPECT_EQ(facade->RemoveProxy("Score"), second);
    EXPECT_EQ(second->removes, 1);
    EXPECT_FALSE(facade->HasProxy("Score"));
    EXPECT_EQ(facade->RemoveProxy("Score"), nullptr);
    EXPECT_EQ(facade->RetrieveProxy("Missing"), nullptr);
    // One entry for each of the two registrations, the replacement included; removals announce
    // nothing here.
    EXPECT_EQ(announced, (std::vector<std::string>{"Score", "Score"}));
    EXPECT_THROW(facade->RegisterProxy(nullptr), std::invalid_argument);
}

TEST_F(FacadeProxies, RemoveCoreReleasesContentsWithoutRemovalHooks) {
    auto proxy = std::make_shared<ScoreProxy>("Score");
    auto mediator = std::make_shared<mvc_test::RecordingMediator>("M", std::vector<std::string>{"X"});
    facade->RegisterProxy(proxy);
    facade->RegisterMediator(mediator);
    std::weak_ptr<ScoreProxy> weakProxy = proxy;
    std::weak_ptr<mvc_test::RecordingMediator> weakMediator = mediator;
    // From here on the core is the only owner, so the weak pointers tell whether it let go.
    proxy.reset();
    mediator.reset();

    Facade::RemoveCore(key);
    // The fixture still holds the facade, so the contents were freed by RemoveCore and not by the
    // facade's destruction.
    EXPECT_TRUE(weakProxy.expired());
    EXPECT_TRUE(weakMediator.expired());
    // The held facade no longer delivers anything.
    facade->SendNotification("X");
}

TEST(Notifier, SendingWithoutACoreIsAClearError) {
    mvc::SimpleCommand loose;
    EXPECT_THROW(loose.SendNotification("X"), std::logic_error);
    // Now there is a key but no core under it, which must fail too and name the key in its
    // message.
    loose.InitializeNotifier("Notifier.NoSuchCore");
    try {
        loose.SendNotification("X");
        FAIL() << "expected a logic_error";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("Notifier.NoSuchCore"), std::string::npos);
    }
}

TEST(Notification, ToStringShowsNameBodyAndType) {
    EXPECT_EQ(mvc::Notification("StartUp").ToString(), "Notification Name: StartUp\nBody: null\nType: null");
    EXPECT_EQ(mvc::Notification("AppPause", true).ToString(), "Notification Name: AppPause\nBody: true\nType: null");
    EXPECT_EQ(mvc::Notification("N", std::string("Match3"), "kind").ToString(),
              "Notification Name: N\nBody: Match3\nType: kind");
    EXPECT_EQ(mvc::Notification("N", 2.5).ToString(), "Notification Name: N\nBody: 2.5\nType: null");
    struct Custom {};
    // A body type without a text form of its own still shows its type name.
    EXPECT_NE(mvc::Notification("N", Custom{}).ToString().find("Custom>"), std::string::npos);
}
