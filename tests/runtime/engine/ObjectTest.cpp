/*
 * Exercises game objects and components through their public calls: destruction, lookup by name,
 * tag and type, parenting, messages and scene membership. Most tests build a small hierarchy,
 * change it and then check both the objects and the log, since refused calls are reported there.
 * Tests of deferred destruction have to run frames before the effect can be seen. Held shared_ptrs
 * outlive destruction, so Alive, not the pointer, tells whether an object still exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/engine/Scene.h"
#include "runtime/engine/SceneManager.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class Objects : public testing_support::EngineTest {};

// Counts OnDestroy calls, so a test can tell one call from none or two. The count is read through
// a held reference after the component is destroyed.
class Counter : public Behaviour {
public:
    int destroyCalls = 0;

private:
    void OnDestroy() override { ++destroyCalls; }
};
// Adds nothing; it exists so that searches for Counter have a derived type to find.
class Special : public Counter {};

// A hierarchy: Root/{A/{Leaf}, B (inactive)/{Hidden}}
struct Tree {
    std::shared_ptr<GameObject> root = GameObject::Create("Root");
    std::shared_ptr<GameObject> a = GameObject::Create("A");
    std::shared_ptr<GameObject> leaf = GameObject::Create("Leaf");
    std::shared_ptr<GameObject> b = GameObject::Create("B");
    std::shared_ptr<GameObject> hidden = GameObject::Create("Hidden");
    // Only B is switched off. Hidden stays active itself but is inactive through its parent, which
    // gives the searches both kinds of inactive object.
    Tree() {
        a->transform()->SetParent(root->transform());
        leaf->transform()->SetParent(a->transform());
        b->transform()->SetParent(root->transform());
        hidden->transform()->SetParent(b->transform());
        b->SetActive(false);
    }
};

}  // namespace

TEST_F(Objects, DestroyTakesEffectAtTheEndOfTheFrameAndAliveTellsTheRest) {
    auto parent = GameObject::Create("Parent");
    auto child = GameObject::Create("Child");
    child->transform()->SetParent(parent->transform());
    auto counter = child->AddComponent<Counter>();
    // Only the parent is named; the child and its component must go along with it.
    Object::Destroy(parent);
    EXPECT_TRUE(Alive(parent));
    EXPECT_EQ(counter->destroyCalls, 0);
    RunFrames(1);
    EXPECT_FALSE(Alive(parent));
    EXPECT_FALSE(Alive(child));
    EXPECT_FALSE(Alive(counter));
    // The test still holds the child, so this weak_ptr has not expired. The answer has to come
    // from the destroyed state, not from a failed lock.
    EXPECT_FALSE(Alive(std::weak_ptr<GameObject>(child)));
    EXPECT_EQ(counter->destroyCalls, 1);
    // A held reference stays safe to read.
    EXPECT_EQ(child->name(), "Child");
    // The links are cut on one side only: the component still knows its object, while the object
    // no longer lists its components.
    EXPECT_EQ(counter->gameObject(), child);
    EXPECT_TRUE(child->components().empty());
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    std::shared_ptr<GameObject> none;
    EXPECT_FALSE(Alive(none));
}

TEST_F(Objects, DestroyWithADelayWaitsForScaledTime) {
    auto go = GameObject::Create("Later");
    Object::Destroy(go, 0.1f);
    // Four frames make 0.08 seconds, short of the 0.1 asked for; the fifth frame reaches it.
    RunFrames(4, 0.02f);
    EXPECT_TRUE(Alive(go));
    RunFrames(1, 0.02f);
    EXPECT_FALSE(Alive(go));
}

TEST_F(Objects, DestroyingAComponentLeavesTheObject) {
    auto go = GameObject::Create("Holder");
    auto counter = go->AddComponent<Counter>();
    // Acts at once, so no frame has to run before the checks.
    Object::DestroyImmediate(counter);
    EXPECT_FALSE(Alive(counter));
    EXPECT_EQ(counter->destroyCalls, 1);
    EXPECT_TRUE(Alive(go));
    EXPECT_EQ(go->GetComponent<Counter>(), nullptr);
}

TEST_F(Objects, TheTransformCannotBeDestroyedAlone) {
    auto go = GameObject::Create("Holder");
    // Refused with an error, and the object stays alive, since it cannot exist without its
    // transform.
    Object::Destroy(go->sharedTransform());
    RunFrames(1);
    EXPECT_TRUE(Alive(go));
    EXPECT_TRUE(log.Has(LogType::Error,
                        "Destroy: the Transform of \"Holder\" cannot be destroyed on its own; destroy the object "
                        "instead"));
}

TEST_F(Objects, FindByNameAndPathSeesOnlyActiveObjects) {
    Tree t;
    EXPECT_EQ(GameObject::Find("Leaf"), t.leaf);
    // Without a leading slash a path may start at a nested object, as here with A below Root. A
    // leading slash ties the first name to a root.
    EXPECT_EQ(GameObject::Find("A/Leaf"), t.leaf);
    EXPECT_EQ(GameObject::Find("Root/A/Leaf"), t.leaf);
    EXPECT_EQ(GameObject::Find("/Root/A"), t.a);
    EXPECT_EQ(GameObject::Find("/A/Leaf"), nullptr);  // A is not a root
    // B is inactive itself and Hidden through its parent; neither is found.
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Root/Nope"), nullptr);
    // Transform::Find walks inactive children too.
    EXPECT_EQ(t.root->transform()->Find("B/Hidden"), t.hidden->transform());
    EXPECT_EQ(t.root->transform()->Find("A/Leaf/Deeper"), nullptr);
    EXPECT_EQ(t.root->transform()->Find(""), t.root->transform());
}

TEST_F(Objects, TagsLayersAndHideFlags) {
    Tree t;
    t.leaf->SetTag("Piece");
    t.hidden->SetTag("Piece");
    EXPECT_EQ(GameObject::FindWithTag("Piece"), t.leaf);
    // Two objects carry the tag, but Hidden is inactive, so one is counted.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Piece").size(), 1u);
    EXPECT_TRUE(t.leaf->CompareTag("Piece"));
    EXPECT_EQ(t.root->tag(), "Untagged");

    LayerMask::SetLayerName(8, "Layer 8");
    EXPECT_EQ(LayerMask::NameToLayer("Layer 8"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    // An unknown name gives -1, which must not be used as a shift count. GetMask below leaves such
    // names out instead.
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    // Default is layer 0 and gives bit 0, "Layer 8" gives bit 8, and "Nope" adds nothing: 1 + 256
    // = 257.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Layer 8", "Nope"}), 1 | 1 << 8);
    t.leaf->SetLayer(8);
    EXPECT_EQ(t.leaf->layer(), 8);
    t.leaf->SetLayer(40);
    // A layer outside the range is refused and the old value kept, not clamped to 31.
    EXPECT_EQ(t.leaf->layer(), 8);
    EXPECT_TRUE(log.Has(LogType::Error, "SetLayer on \"Leaf\": layer 40 is outside 0..31"));

    t.root->SetHideFlags(HideFlags::HideAndDontSave);
    // The combined flag contains HideInHierarchy as one of its bits.
    EXPECT_EQ(t.root->hideFlags() & HideFlags::HideInHierarchy, HideFlags::HideInHierarchy);
}

TEST_F(Objects, ComponentsAreFoundByTypeIncludingDerivedOnes) {
    Tree t;
    auto special = t.leaf->AddComponent<Special>();
    auto plain = t.leaf->AddComponent<Counter>();
    auto hiddenCounter = t.hidden->AddComponent<Counter>();
    // Both components match Counter; the one added first is answered, even though it is of the
    // derived type.
    EXPECT_EQ(t.leaf->GetComponent<Counter>(), special);
    EXPECT_EQ(t.leaf->GetComponents<Counter>().size(), 2u);
    EXPECT_EQ(t.leaf->GetComponent<Transform>().get(), t.leaf->transform());
    EXPECT_EQ(t.root->GetComponentInChildren<Special>(), special);
    // Inactive objects are left out unless true is passed: Leaf's two components alone, or three
    // with the one on Hidden.
    EXPECT_EQ(t.root->GetComponentsInChildren<Counter>().size(), 2u);
    EXPECT_EQ(t.root->GetComponentsInChildren<Counter>(true).size(), 3u);
    // The object that is asked is held to the same rule: B is inactive, so the search finds
    // nothing without the flag.
    EXPECT_EQ(t.b->GetComponentInChildren<Counter>(), nullptr);
    EXPECT_EQ(t.b->GetComponentInChildren<Counter>(true), hiddenCounter);
    // The search starts at the component's own object, so it answers Leaf's transform and not A's.
    EXPECT_EQ(special->GetComponentInParent<Transform>().get(), t.leaf->transform());
    EXPECT_EQ(Object::FindObjectOfType<Special>(), special);
    EXPECT_EQ(Object::FindObjectsOfType<Counter>(true).size(), 3u);
}

TEST_F(Objects, InstanceIdsCountUpInCreationOrderAndAreTheHashCode) {
    auto first = GameObject::Create("First");
    auto second = GameObject::Create("Second");
    EXPECT_LT(first->GetInstanceID(), second->GetInstanceID());
    // An object takes its id before its transform does, so one GameObject uses up at least two
    // ids.
    EXPECT_LT(first->GetInstanceID(), first->transform()->GetInstanceID());
    EXPECT_EQ(second->GetHashCode(), second->GetInstanceID());
    int next = PeekNextInstanceID();
    player().Reset();
    // The reset does not restart the numbering, so an id from before it is not given out again.
    EXPECT_GE(GameObject::Create("After reset")->GetInstanceID(), next);
}

TEST_F(Objects, SetParentKeepsOrReplacesTheWorldPlacement) {
    auto parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    parent->transform()->SetLocalScale({2, 2, 2});
    auto child = GameObject::Create("Child");
    child->transform()->SetPosition({10, 4, 0});

    // The child lies (0, 4, 0) from the parent. Turned back by 90 degrees that is (4, 0, 0), and
    // divided by the scale of 2 it becomes the local position (2, 0, 0).
    child->transform()->SetParent(parent->transform(), true);
    EXPECT_EQ(child->transform()->position(), Vector3(10, 4, 0));
    EXPECT_EQ(child->transform()->localPosition(), Vector3(2, 0, 0));
    EXPECT_EQ(child->transform()->lossyScale(), Vector3(1, 1, 1));

    // With false the local values are kept, so without a parent the local (2, 0, 0) becomes the
    // world position.
    child->transform()->SetParent(nullptr, false);
    EXPECT_EQ(child->transform()->position(), Vector3(2, 0, 0));
    child->transform()->SetParent(parent->transform(), false);
    // The same local values under the same parent lead back: 2 times scale 2 is 4, turned to point
    // up, from (10, 0, 0).
    EXPECT_EQ(child->transform()->position(), Vector3(10, 4, 0));
    // The first reparenting kept the world rotation by turning the local one back by 90 degrees.
    EXPECT_NEAR(child->transform()->localEulerAngles().z, 270.0f, 1e-3f);
    EXPECT_NEAR(child->transform()->eulerAngles().z, 0.0f, 1e-3f);

    EXPECT_EQ(parent->transform()->childCount(), 1);
    EXPECT_EQ(parent->transform()->GetChild(0), child->transform());
    // An index past the end answers null instead of failing.
    EXPECT_EQ(parent->transform()->GetChild(1), nullptr);
    EXPECT_EQ(child->transform()->root(), parent->transform());

    // The child is below the parent at this point, so this would close a loop. The call is refused
    // and the parent remains a root.
    parent->transform()->SetParent(child->transform());
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    EXPECT_TRUE(log.Has(LogType::Error,
                        "SetParent: \"Parent\" cannot become a child of itself or of its descendant \"Child\""));
}

TEST_F(Objects, SiblingOrderCanBeChanged) {
    auto parent = GameObject::Create("Parent");
    std::vector<std::shared_ptr<GameObject>> kids;
    for (const char* name : {"0", "1", "2"}) {
        kids.push_back(GameObject::Create(name));
        kids.back()->transform()->SetParent(parent->transform());
    }
    // From 012 this gives 201, and moving 0 to the end then gives 210.
    kids[2]->transform()->SetAsFirstSibling();
    kids[0]->transform()->SetAsLastSibling();
    auto order = [&] {
        std::string s;
        for (Transform* c : parent->transform()->children()) s += c->name();
        return s;
    };
    EXPECT_EQ(order(), "210");
    // The index is the place after the move: 0 goes from the end to the middle, which pushes 1 to
    // place 2.
    kids[0]->transform()->SetSiblingIndex(1);
    EXPECT_EQ(order(), "201");
    EXPECT_EQ(kids[1]->transform()->GetSiblingIndex(), 2);
    EXPECT_EQ(parent->transform()->GetSiblingIndex(), 0);
}

namespace {
class Receiver : public Behaviour {
public:
    std::vector<std::string> got;
    // Handlers are registered in the constructor, so they are in place before the component can be
    // sent a message. One takes the text, the other takes no argument.
    Receiver() {
        RegisterMessage("OnLogin", [this](const std::string& text) { got.push_back(text); });
        RegisterMessage("Ping", [this] { got.push_back("ping"); });
    }
};
}  // namespace

TEST_F(Objects, SendMessageCallsHandlersByName) {
    auto go = GameObject::Create("Callback_Object");
    auto first = go->AddComponent<Receiver>();
    auto second = go->AddComponent<Receiver>();
    second->SetEnabled(false);  // disabled behaviours still receive messages
    EXPECT_TRUE(GameObject::Find("Callback_Object")->SendMessage("OnLogin", "{\"code\":0}"));
    EXPECT_TRUE(go->SendMessage("Ping"));
    EXPECT_EQ(first->got, (std::vector<std::string>{"{\"code\":0}", "ping"}));
    // Each component on the object with a matching handler is called; the first one does not use
    // up the message.
    EXPECT_EQ(second->got, first->got);

    EXPECT_FALSE(go->SendMessage("OnShare", "x"));
    EXPECT_TRUE(log.Has(LogType::Error, "SendMessage OnShare has no receiver on \"Callback_Object\""));
    log.Clear();
    // The option only silences the error. The result is still false, because nobody received the
    // message.
    EXPECT_FALSE(go->SendMessage("OnShare", "x", SendMessageOptions::DontRequireReceiver));
    EXPECT_FALSE(log.HasErrorsOrExceptions());
    go->SetActive(false);
    // Both receivers know OnLogin, but an inactive object delivers nothing. This differs from a
    // disabled behaviour, which still receives.
    EXPECT_FALSE(go->SendMessage("OnLogin", "late"));
    EXPECT_TRUE(log.Has(LogType::Error, "SendMessage OnLogin to \"Callback_Object\": the object is inactive"));
    EXPECT_EQ(first->got.size(), 2u);
}

TEST_F(Objects, AddComponentOnADestroyedObjectAnswersNull) {
    auto go = GameObject::Create("Gone");
    Object::DestroyImmediate(go);
    // The held shared_ptr keeps the object in memory, so the call can be made, but it answers null
    // and logs an error. Callers have to check the result.
    EXPECT_EQ(go->AddComponent<Counter>(), nullptr);
    EXPECT_TRUE(log.Has(LogType::Error, "AddComponent on \"Gone\": the object is destroyed"));
}

TEST_F(Objects, NewObjectsJoinTheActiveSceneAsRoots) {
    auto go = GameObject::Create("Root");
    Scene scene = SceneManager::GetActiveScene();
    EXPECT_EQ(go->scene(), scene);
    EXPECT_EQ(scene.rootCount(), 1);
    // Moves the object to a scene of its own, so the active scene loses its only root.
    Object::DontDestroyOnLoad(go);
    EXPECT_EQ(go->scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(scene.rootCount(), 0);
    auto child = GameObject::Create("Child");
    child->transform()->SetParent(go->transform());
    // Only roots can be moved this way; for a child the call logs a warning.
    Object::DontDestroyOnLoad(child);
    EXPECT_TRUE(log.Has(LogType::Warning, "DontDestroyOnLoad only works for root objects: \"Child\" has a parent"));
}
