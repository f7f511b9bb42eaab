// The frame phases call only runnable behaviours, in creation order, and stay
// correct when a callback switches objects or behaviours on or off, destroys
// them or adds new ones in the middle of a walk.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// Notes its phase callbacks; its Update runs a scripted change first.
class Walker : public Behaviour {
public:
    Walker(std::string id_, Calls* out_) : id(std::move(id_)), out(out_) {}
    std::string id;
    // Points to the fixture's list and does not own it. All walkers write to the same list, which
    // is what makes the order between objects visible.
    Calls* out;
    std::function<void()> duringUpdate;

private:
    void FixedUpdate() override { out->push_back(id + ".Fixed"); }
    void Update() override {
        // Noted before the change runs, so the call is on record even if the change destroys this
        // walker.
        out->push_back(id + ".Update");
        // The change is moved out of the member first. It therefore runs once, and it stays alive
        // in the local variable even if it destroys the walker.
        if (auto change = std::exchange(duringUpdate, {})) change();
    }
    void LateUpdate() override { out->push_back(id + ".Late"); }
};

// Overrides Update only: it must never show up in the other phases.
class UpdateOnly : public Behaviour {
public:
    explicit UpdateOnly(Calls* out_) : out(out_) {}
    Calls* out;

private:
    void Update() override { out->push_back("U.Update"); }
};

class PhaseWalk : public testing_support::EngineTest {
public:
    Calls calls;
    std::vector<std::shared_ptr<GameObject>> objects;
    std::vector<std::shared_ptr<Walker>> walkers;

    // Walkers 0..count-1, one object each, created in that order and started.
    void Make(int count) {
        for (int i = 0; i < count; ++i) {
            objects.push_back(GameObject::Create("W" + std::to_string(i)));
            walkers.push_back(objects.back()->AddComponent<Walker>(std::to_string(i), &calls));
        }
        // Uses up the first frame, so that the walkers are started and the frames a test looks at
        // are ordinary ones.
        Frame();
    }
    Calls Frame() {
        calls.clear();
        player().Step(0.02f);  // one fixed step
        // Hands the list over and leaves an empty one behind, so two frames are never mixed.
        return std::exchange(calls, {});
    }
    // Keeps the order of the calls: of "0.Fixed", "0.Update" and "1.Update", the suffix ".Update"
    // leaves the last two.
    static Calls Only(const Calls& all, const std::string& suffix) {
        Calls out;
        for (const auto& c : all)
            if (c.ends_with(suffix)) out.push_back(c);
        return out;
    }
};

// One change made from inside walker 1's Update. Walker 0 has then been passed already, while 2
// and 3 are still to come, which is why the cases pick those numbers.
struct MidWalkCase {
    const char* name;
    std::function<void(PhaseWalk&)> before;  // between the set-up frame and the tested one
    std::function<void(PhaseWalk&)> during;  // run by walker 1's Update
    // The first two belong to the frame in which the change happens; nextUpdates belongs to the
    // frame after it.
    Calls updates, lates, nextUpdates;
};

}  // namespace

TEST_F(PhaseWalk, ChangesDuringAWalkKeepOrderAndCallEachBehaviourOnce) {
    const MidWalkCase cases[] = {
        {"deactivating a later object skips it at once", nullptr,
         [](PhaseWalk& t) { t.objects[3]->SetActive(false); },
         {"0.Update", "1.Update", "2.Update"}, {"0.Late", "1.Late", "2.Late"},
         {"0.Update", "1.Update", "2.Update"}},
        {"reactivating a later object runs it in the same walk", [](PhaseWalk& t) { t.objects[2]->SetActive(false); },
         [](PhaseWalk& t) { t.objects[2]->SetActive(true); },
         {"0.Update", "1.Update", "2.Update", "3.Update"}, {"0.Late", "1.Late", "2.Late", "3.Late"},
         {"0.Update", "1.Update", "2.Update", "3.Update"}},
        {"reactivating an earlier object waits for the next walk and shifts nobody",
         [](PhaseWalk& t) { t.objects[0]->SetActive(false); }, [](PhaseWalk& t) { t.objects[0]->SetActive(true); },
         {"1.Update", "2.Update", "3.Update"}, {"0.Late", "1.Late", "2.Late", "3.Late"},
         {"0.Update", "1.Update", "2.Update", "3.Update"}},
        {"switching itself off and on is one call", nullptr,
         [](PhaseWalk& t) {
             // Being switched on again within its own call must not earn the walker a second
             // Update in this walk.
             t.walkers[1]->SetEnabled(false);
             t.walkers[1]->SetEnabled(true);
         },
         {"0.Update", "1.Update", "2.Update", "3.Update"}, {"0.Late", "1.Late", "2.Late", "3.Late"},
         {"0.Update", "1.Update", "2.Update", "3.Update"}},
        {"disabling and re-enabling a later one keeps its place", nullptr,
         [](PhaseWalk& t) {
             // Walker 3 is back on before the walk reaches it and runs in its old place. Walker 2
             // stays off, so it is missing from the next frame too.
             t.walkers[3]->SetEnabled(false);
             t.walkers[2]->SetEnabled(false);
             t.walkers[3]->SetEnabled(true);
         },
         {"0.Update", "1.Update", "3.Update"}, {"0.Late", "1.Late", "3.Late"}, {"0.Update", "1.Update", "3.Update"}},
        {"destroying itself and a later object at once", nullptr,
         [](PhaseWalk& t) {
             // Walker 2 goes with its object, and walker 1 is removed while its own Update is
             // still running. That is why "1.Update" is listed but "1.Late" is not.
             Object::DestroyImmediate(t.objects[2]);
             Object::DestroyImmediate(t.walkers[1]);
         },
         {"0.Update", "1.Update", "3.Update"}, {"0.Late", "3.Late"}, {"0.Update", "3.Update"}},
        {"a behaviour added mid-walk starts at the next frame", nullptr,
         [](PhaseWalk& t) {
             // The new walker misses the LateUpdate of this frame as well. Switching object 0 off
             // and on beside it must neither call walker 0 twice nor move it behind the others.
             t.objects.push_back(GameObject::Create("New"));
             t.walkers.push_back(t.objects.back()->AddComponent<Walker>("N", &t.calls));
             t.objects[0]->SetActive(false);
             t.objects[0]->SetActive(true);
         },
         {"0.Update", "1.Update", "2.Update", "3.Update"}, {"0.Late", "1.Late", "2.Late", "3.Late"},
         {"0.Update", "1.Update", "2.Update", "3.Update", "N.Update"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(4);
        if (c.before) c.before(*this);
        // A frame between the preparation and the change, so that the tested walk starts from a
        // settled state.
        Frame();
        walkers[1]->duringUpdate = [this, &c] { c.during(*this); };
        const Calls frame = Frame();
        EXPECT_EQ(Only(frame, ".Update"), c.updates);
        EXPECT_EQ(Only(frame, ".Late"), c.lates);
        EXPECT_EQ(Only(Frame(), ".Update"), c.nextUpdates);
        // Without the reset, the walkers of this case would still be walked beside the next four.
        // Emptying the vectors makes the indices start at 0 again.
        player().Reset();
        objects.clear();
        walkers.clear();
    }
}

TEST_F(PhaseWalk, PooledObjectsRunOnlyWhileActiveAndInCreationOrder) {
    Make(5);
    for (int i : {0, 2, 3}) objects[i]->SetActive(false);
    // All objects finish one phase before the next phase starts, so the list is grouped by phase
    // and not by object.
    EXPECT_EQ(Frame(), (Calls{"1.Fixed", "4.Fixed", "1.Update", "4.Update", "1.Late", "4.Late"}));
    // Taken back from the pool in another order: they still run in creation order.
    for (int i : {3, 0}) objects[i]->SetActive(true);
    // Switches off the behaviour and not its object, so both ways of stopping a walker are mixed
    // in one frame.
    walkers[4]->SetEnabled(false);
    EXPECT_EQ(Only(Frame(), ".Update"), (Calls{"0.Update", "1.Update", "3.Update"}));
    walkers[4]->SetEnabled(true);
    objects[2]->SetActive(true);
    // Walker 2 came back after walker 4 and still runs before it, since the place depends on
    // creation alone.
    EXPECT_EQ(Only(Frame(), ".Late"), (Calls{"0.Late", "1.Late", "2.Late", "3.Late", "4.Late"}));
}

TEST_F(PhaseWalk, ABehaviourStaysOutOfThePhasesItDoesNotOverride) {
    auto object = GameObject::Create("U");
    object->AddComponent<UpdateOnly>(&calls);
    // Repeated because each switching on puts the behaviour back into the walk, and it must return
    // to Update alone every time.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(Frame(), (Calls{"U.Update"})) << "round " << round;
        object->SetActive(false);
        EXPECT_TRUE(Frame().empty());
        object->SetActive(true);
    }
}
