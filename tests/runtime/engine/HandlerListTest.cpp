// Handler lists in files: an event field joined to registered methods of
// components found by path, bound per copy of a prefab, and refused with a
// message naming what is wrong.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Keeps Reset on the base type alone, so binding "Reset" through Counter's type info only succeeds
// if the lookup follows the base link.
class CounterBase : public Behaviour {
public:
    int count = 0;
    void Reset() { count = 0; }
};

class Counter : public CounterBase {
public:
    void Bump() { ++count; }
};

// The event is the field that the handler list in the file fills; the test never adds a handler to
// it in code.
class Clicker : public Behaviour {
public:
    Event<void()> onClick;
};

class HandlerList : public testing_support::EngineTest {
protected:
    // ComponentRegistry is static and outlives a single test, so whatever is registered here has
    // to be removed in the destructor. Counter lists only Bump and gets Reset through
    // Base<CounterBase>().
    HandlerList() {
        ComponentRegistry::Register<CounterBase>("Test.Handlers.CounterBase").Method("Reset", &CounterBase::Reset);
        ComponentRegistry::Register<Counter>("Test.Handlers.Counter").Base<CounterBase>().Method("Bump", &Counter::Bump);
        ComponentRegistry::Register<Clicker>("Test.Handlers.Clicker").Field("onClick", &Clicker::onClick);
    }
    // Names leave in the reverse order of their registration, so Counter goes before the base type
    // it refers to.
    ~HandlerList() override {
        for (const char* name : {"Test.Handlers.Clicker", "Test.Handlers.Counter", "Test.Handlers.CounterBase"})
            ComponentRegistry::Unregister(name);
    }

    // The text is pasted in unquoted as the value of onClick, so it must be JSON itself. It may
    // have the wrong shape, such as an object in place of a list, which is what the bad cases rely
    // on.
    static std::string PanelWith(const std::string& handlers) {
        // Paths in a prefab start below its root.
        return R"({"name": "Menu", "children": [
                     {"name": "Panel", "components": [{"$type": "Test.Handlers.Counter"}]},
                     {"name": "Button", "components": [{"$type": "Test.Handlers.Clicker", "onClick": )" +
               handlers + "}]}]}";
    }
};

}  // namespace

TEST_F(HandlerList, EachCopyCallsTheMethodsOfItsOwnObjects) {
    auto prefab = Prefab::FromJson(PanelWith(R"([
        {"target": "Panel", "component": "Test.Handlers.Counter", "method": "Bump"},
        {"target": "Panel", "component": "Test.Handlers.Counter", "method": "Bump"}])"),
                                   "Prefabs/Panel.json");
    ASSERT_TRUE(prefab);
    auto first = Object::Instantiate(prefab);
    auto second = Object::Instantiate(prefab);
    ASSERT_TRUE(first && second);
    // Only the second copy's button is clicked. A handler bound to the prefab or to the first copy
    // would show up as a wrong count below.
    auto clicker = second->transform()->Find("Button")->gameObject()->GetComponent<Clicker>();
    auto counterOf = [](const std::shared_ptr<GameObject>& menu) {
        return menu->transform()->Find("Panel")->gameObject()->GetComponent<Counter>();
    };
    // The file names the same handler twice and both entries are kept, so one Invoke raises the
    // count from 0 to 2.
    ASSERT_EQ(clicker->onClick.Count(), 2u);
    clicker->onClick.Invoke();
    EXPECT_EQ(counterOf(second)->count, 2);
    EXPECT_EQ(counterOf(first)->count, 0);
    EXPECT_FALSE(log.HasErrorsOrExceptions());

    // Delegates of one method on one component are equal, so code can remove a handler a file added.
    const TypeInfo* counter = ComponentRegistry::Find("Test.Handlers.Counter");
    ASSERT_TRUE(counter);
    // The shared_ptr from counterOf ends with this statement, so the reference is good only while
    // the object keeps its component. It must not be used after the DestroyImmediate below.
    Counter& target = *counterOf(second);
    EXPECT_TRUE(clicker->onClick.Contains(counter->BindMethod(target, "Bump")));
    // The same method on the first copy's Counter is a different delegate: the target takes part
    // in the comparison, not just the method name.
    EXPECT_FALSE(clicker->onClick.Contains(counter->BindMethod(*counterOf(first), "Bump")));
    EXPECT_TRUE(counter->BindMethod(target, "Reset")) << "a base type's method";
    // An unknown name gives an empty delegate, which tests false, rather than an exception.
    EXPECT_FALSE(counter->BindMethod(target, "Missing"));

    // A handler whose component is gone does nothing.
    Object::DestroyImmediate(counterOf(second));
    clicker->onClick.Invoke();
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

// Each message is matched as a part of a log line, so the text around it may change freely. The
// path of the prefab file must appear in the log as well.
TEST_F(HandlerList, ABadHandlerIsNamedInTheLog) {
    struct Case {
        const char* handlers;
        const char* message;
    };
    const Case cases[] = {
        {R"({"target": "Panel"})", "expected a list of handlers"},
        {R"(["Panel.Bump"])", "expected a handler"},
        {R"([{"component": "Test.Handlers.Counter", "method": "Bump"}])", "a handler needs a text \"target\""},
        {R"([{"target": "Panel", "method": "Bump"}])", "a handler needs a text \"component\""},
        {R"([{"target": "Panel", "component": "Test.Handlers.Nothing", "method": "Bump"}])",
         "\"Test.Handlers.Nothing\" is not a registered component type"},
        {R"([{"target": "Panel", "component": "Test.Handlers.Counter", "method": "Jump"}])",
         "\"Test.Handlers.Counter\" has no handler \"Jump\""},
        {R"([{"target": "Nowhere", "component": "Test.Handlers.Counter", "method": "Bump"}])", "Nowhere"},
        {R"([{"target": "Button", "component": "Test.Handlers.Counter", "method": "Bump"}])",
         "the object at \"Button\" has no Test.Handlers.Counter component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handlers);
        // Without this, a message left by an earlier case could satisfy the checks of this one.
        log.Clear();
        auto prefab = Prefab::FromJson(PanelWith(c.handlers), "Prefabs/Bad.json");
        // The test leaves open which step refuses the list: a null prefab, a null copy or a
        // finished copy are all accepted, as long as the log names the fault.
        auto copy = prefab ? Object::Instantiate(prefab) : nullptr;
        // Gathered only to be printed when a check fails.
        std::string errors;
        for (const std::string& line : log.Errors()) errors += line + "\n";
        EXPECT_TRUE(log.HasContaining(c.message)) << errors;
        EXPECT_TRUE(log.HasContaining("Prefabs/Bad.json")) << errors;
        // If a copy was made in spite of the bad handler, its event must have stayed empty.
        if (copy) EXPECT_TRUE(copy->transform()->Find("Button")->gameObject()->GetComponent<Clicker>()->onClick.Empty());
    }
}
