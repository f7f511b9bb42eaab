/*
 * Pins down how notifications reach mediators and commands, and what one delivery promises when
 * observers change the view, throw, or share it with other threads. Each test gets a facade from
 * CoreTest, registers recording mediators and sends notifications. Where a journal is shared, the
 * order of its entries is the order of the calls. A mediator writes its journal line before it
 * runs onHandle, so changes made in that callback happen in the middle of a delivery, after the
 * mediator's own entry.
 */
#include "runtime/mvc/View.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "MvcTestSupport.h"
#include "runtime/mvc/SimpleCommand.h"

using mvc_test::CoreTest;
using mvc_test::RecordingMediator;
using Names = std::vector<std::string>;

namespace {
// The journal may be null, which leaves just the mediator's own counters and heard list. The
// mediator does not own it, so it must outlive every call that writes to it.
std::shared_ptr<RecordingMediator> Make(const std::string& name, Names interests, Names* journal) {
    return std::make_shared<RecordingMediator>(name, std::move(interests), journal);
}
}  // namespace

using Mediators = CoreTest;

TEST_F(Mediators, RegistrationRoutesInterestsAndRemovalStopsThem) {
    Names journal;
    // The interests hold an empty name and a repeated one on purpose: registration must cope with
    // both.
    auto a = Make("A", {"X", "", "Y", "X"}, &journal);
    // Registered observers are in place by the time OnRegister runs.
    a->onRegister = [&] { facade->SendNotification("X"); };
    EXPECT_TRUE(facade->RegisterMediator(a));
    EXPECT_EQ(a->interestCalls, 1);
    EXPECT_EQ(a->registers, 1);
    EXPECT_EQ(a->MultitonKey(), key);

    facade->SendNotification("Y");
    facade->SendNotification("Z");
    // The "X" came from the send inside OnRegister and the "Y" from the one above; "Z" is not
    // among the interests.
    EXPECT_EQ(a->heard, (Names{"X", "Y"}));  // the duplicate "X" counts once

    // The name is taken: nothing changes and the newcomer is not told.
    auto twin = Make("A", {"Y"}, &journal);
    EXPECT_FALSE(facade->RegisterMediator(twin));
    EXPECT_EQ(twin->registers, 0);
    EXPECT_EQ(facade->RetrieveMediator("A"), a);
    EXPECT_EQ(facade->RetrieveMediator<RecordingMediator>("A"), a);

    EXPECT_EQ(facade->RemoveMediator("A"), a);
    EXPECT_EQ(a->removes, 1);
    EXPECT_FALSE(facade->HasMediator("A"));
    EXPECT_EQ(facade->RemoveMediator("A"), nullptr);
    facade->SendNotification("X");
    EXPECT_EQ(a->heard, (Names{"X", "Y"}));
    EXPECT_EQ(a->interestCalls, 1);  // removal uses the interests of the registration
    EXPECT_THROW(facade->RegisterMediator(nullptr), std::invalid_argument);
}

TEST_F(Mediators, CommandsAndMediatorsHearInSubscriptionOrder) {
    Names journal;
    facade->RegisterMediator(Make("First", {"N"}, &journal));
    // The command takes one place in the order, between the two mediators, although its object is
    // made by the factory during the delivery.
    facade->RegisterCommand("N", [&journal] {
        struct Cmd : mvc::SimpleCommand {
            // A local class cannot use the variables a lambda captured, so the journal is handed
            // in as a pointer.
            explicit Cmd(Names* j) : j_(j) {}
            void Execute(mvc::INotification& n) override { j_->push_back("command:" + n.Name()); }
            Names* j_;
        };
        return std::make_shared<Cmd>(&journal);
    });
    facade->RegisterMediator(Make("Last", {"N"}, &journal));
    facade->SendNotification("N");
    EXPECT_EQ(journal, (Names{"First:N", "command:N", "Last:N"}));
}

// What one delivery guarantees when its observers change the view while it runs.
using Delivery = CoreTest;

TEST_F(Delivery, ObserverRemovingItselfDoesNotMakeTheNextOneMissIt) {
    Names journal;
    auto a = Make("A", {"N"}, &journal);
    auto b = Make("B", {"N"}, &journal);
    a->onHandle = [&](mvc::INotification&) { facade->RemoveMediator("A"); };
    facade->RegisterMediator(a);
    facade->RegisterMediator(b);
    facade->SendNotification("N");
    // OnRemove runs inside RemoveMediator, so "A:removed" comes before B's turn. Walking the live
    // list would let B slide into A's place after the removal and be passed over.
    EXPECT_EQ(journal, (Names{"A:N", "A:removed", "B:N"}));
}

TEST_F(Delivery, MediatorRemovedBeforeItsTurnIsSkippedAndOutlivesTheDelivery) {
    Names journal;
    auto a = Make("A", {"N"}, &journal);
    // A weak pointer, so that the test does not keep B alive itself.
    std::weak_ptr<RecordingMediator> weakB;
    bool bAliveAfterRemoval = false;
    a->onHandle = [&](mvc::INotification&) {
        facade->RemoveMediator("B");
        // The delivery's copy still holds B, so nothing is destroyed under its feet.
        bAliveAfterRemoval = !weakB.expired();
    };
    facade->RegisterMediator(a);
    {
        // The block ends the test's own hold on B and leaves the view as its owner.
        auto b = Make("B", {"N"}, &journal);
        weakB = b;
        facade->RegisterMediator(b);
    }
    auto c = Make("C", {"N"}, &journal);
    facade->RegisterMediator(c);

    facade->SendNotification("N");
    EXPECT_TRUE(bAliveAfterRemoval);
    EXPECT_TRUE(weakB.expired());  // released once the delivery ended
    // There is no "B:N": being in the delivery's copy is not enough, an observer must still be
    // registered when its turn comes.
    EXPECT_EQ(journal, (Names{"A:N", "B:removed", "C:N"}));
}

TEST_F(Delivery, MediatorRemovingItselfStaysValidUntilItsHandlerReturns) {
    std::weak_ptr<RecordingMediator> weak;
    {
        auto a = Make("A", {"N"}, nullptr);
        weak = a;
        // Captures the fixture alone. Holding the mediator's own shared pointer here would form a
        // cycle, and the weak pointer would not expire.
        a->onHandle = [this](mvc::INotification&) { facade->RemoveMediator("A"); };
        facade->RegisterMediator(a);
    }
    facade->SendNotification("N");  // RecordingMediator touches its members after onHandle
    EXPECT_TRUE(weak.expired());
}

TEST_F(Delivery, ObserverAddedDuringADeliveryHearsTheNextOne) {
    Names journal;
    auto late = Make("Late", {"N"}, &journal);
    auto a = Make("A", {"N"}, &journal);
    // This runs again on the second send. By then the name "Late" is taken, so the repeated
    // registration changes nothing and "Late:N" appears once.
    a->onHandle = [&](mvc::INotification&) { facade->RegisterMediator(late); };
    facade->RegisterMediator(a);
    facade->RegisterMediator(Make("B", {"N"}, &journal));
    facade->SendNotification("N");
    EXPECT_EQ(journal, (Names{"A:N", "B:N"}));
    journal.clear();
    facade->SendNotification("N");
    EXPECT_EQ(journal, (Names{"A:N", "B:N", "Late:N"}));
}

TEST_F(Delivery, ExceptionOfAnObserverReachesTheSender) {
    Names journal;
    auto a = Make("A", {"N"}, &journal);
    a->onHandle = [](mvc::INotification&) { throw std::runtime_error("handler failed"); };
    facade->RegisterMediator(a);
    facade->RegisterMediator(Make("B", {"N"}, &journal));
    EXPECT_THROW(facade->SendNotification("N"), std::runtime_error);
    EXPECT_EQ(journal, (Names{"A:N"}));  // the rest of that delivery is skipped
    // With the throwing callback gone, the next send shows that the exception left the view usable
    // and B registered.
    a->onHandle = nullptr;
    facade->SendNotification("N");
    EXPECT_EQ(journal, (Names{"A:N", "A:N", "B:N"}));
}

TEST_F(Delivery, RemovingTheCoreStopsTheRestOfTheDelivery) {
    Names journal;
    auto a = Make("A", {"N"}, &journal);
    // Removes the core from within its own delivery; the send must then return normally.
    a->onHandle = [this](mvc::INotification&) { mvc::Facade::RemoveCore(key); };
    facade->RegisterMediator(a);
    facade->RegisterCommand("N", [&journal] {
        journal.push_back("command made");
        return std::make_shared<mvc::SimpleCommand>();
    });
    facade->RegisterMediator(Make("B", {"N"}, &journal));
    facade->SendNotification("N");
    // The command factory is not even called. There is no "A:removed" either, as RemoveCore drops
    // mediators without OnRemove. Teardown depends on that: mediators still registered then point
    // to a journal that went out of scope with the test body.
    EXPECT_EQ(journal, (Names{"A:N"}));
}

TEST_F(Delivery, RunsOnTheSendersThread) {
    auto a = Make("A", {"N"}, nullptr);
    std::thread::id heardOn;
    a->onHandle = [&](mvc::INotification&) { heardOn = std::this_thread::get_id(); };
    facade->RegisterMediator(a);
    std::thread::id senderId;
    std::thread sender([&] {
        senderId = std::this_thread::get_id();
        facade->SendNotification("N");
    });
    sender.join();
    // Both ids were written on the other thread; the join makes them readable here.
    EXPECT_EQ(heardOn, senderId);
    EXPECT_NE(heardOn, std::this_thread::get_id());
}

TEST_F(Delivery, ConcurrentRegistrationAndSendingStayConsistent) {
    std::atomic<int> heard{0};
    auto steady = Make("Steady", {"N"}, nullptr);
    steady->onHandle = [&](mvc::INotification&) { ++heard; };
    facade->RegisterMediator(steady);
    std::thread churn([&] {
        for (int i = 0; i < 500; ++i) {
            // Each round removes the name again, so the next registration is not turned away as a
            // duplicate.
            facade->RegisterMediator(Make("Churn", {"N"}, nullptr));
            facade->RemoveMediator("Churn");
        }
    });
    for (int i = 0; i < 500; ++i) facade->SendNotification("N");
    churn.join();
    // Steady must hear each of the 500 sends exactly once, whatever the other thread does. How
    // many Churn heard depends on timing and is not checked.
    EXPECT_EQ(heard.load(), 500);
    EXPECT_FALSE(facade->HasMediator("Churn"));
}
