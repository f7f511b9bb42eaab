// Prefab copies made from a kept prototype against copies built from the data.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/ObjectTree.h"
#include "runtime/engine/Prefab.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Square is 3 rather than 1, so the prefab's "shape": 3 gives Square only if the number is taken
// as the enumerator's value and not as its position.
enum class Shape { Round = 0, Square = 3 };

// Has no operator==, so ExpectSamePiece compares its members one by one. The strings lie two
// vectors deep inside a Piece, which shows whether a copy is deep.
struct Look {
    int level = 0;
    std::vector<std::string> sprites;
};

struct Note {
    std::string text;
};

// Counts its wake-ups and notes the values it saw at Awake, like a game component would.
class Piece : public Behaviour {
public:
    // The default differs from the 25 in the prefab, so a score that was never read shows up as
    // 10.
    int score = 10;
    float speed = 0;
    std::string label;
    Shape shape = Shape::Round;
    std::vector<int> ids;
    std::vector<Look> looks;
    std::map<std::string, int> table;
    std::optional<int> maybe;
    // Written in the data as a path and turned into a prefab by the asset resolver. Copies share
    // this pointer; they do not get a prefab each.
    std::shared_ptr<Prefab> spawn;
    // Not a registered field under RegisterTypes, so there it counts Awake calls alone.
    // ARegistrationChangeDropsThePrototype has "score" read into it, and then it holds the read
    // value plus the wake-ups.
    int awakes = 0;
    int enables = 0;
    // -1 means Awake has not run. After it, 25 shows that the fields were set first, and 10 would
    // show that Awake saw the defaults.
    int scoreAtAwake = -1;

private:
    void Awake() override {
        ++awakes;
        scoreAtAwake = score;
    }
    void OnEnable() override { ++enables; }
};

// Sits on several objects of a prefab, with a different index on each, so that a list of indices
// tells which marker was found where.
class Marker : public Behaviour {
public:
    int index = -1;
};

// A record held by a shared pointer is made anew by every read.
class Holder : public Behaviour {
public:
    std::shared_ptr<Note> note;
};

// ...and so is one inside a record held by value.
struct Wrapped {
    std::shared_ptr<Note> note;
};

class Wrapper : public Behaviour {
public:
    Wrapped inner;
};

class Linked : public Behaviour {
public:
    // Names a component on another object of the same prefab. In every copy it has to point into
    // that copy's own tree.
    std::shared_ptr<Marker> target;
};

// `scoreInto`: the member the field "score" is read into.
void RegisterPiece(int Piece::*scoreInto) {
    // May be called again under the same type name, and the later registration then takes effect.
    // Only the "score" binding varies; the other fields must stay the same, or the test that calls
    // it twice would see more than one change.
    ComponentRegistry::Register<Piece>("Test.Tree.Piece")
        .Field("score", scoreInto)
        .Field("speed", &Piece::speed)
        .Field("label", &Piece::label)
        .Field("shape", &Piece::shape)
        .Field("ids", &Piece::ids)
        .Field("looks", &Piece::looks)
        .Field("table", &Piece::table)
        .Field("maybe", &Piece::maybe)
        .Field("spawn", &Piece::spawn);
}

// Run by the fixture's constructor for every test, so a test that registers Piece differently does
// not change what the next one sees.
void RegisterTypes() {
    ComponentRegistry::Register<Look>("Test.Tree.Look").Field("level", &Look::level).Field("sprites", &Look::sprites);
    ComponentRegistry::Register<Note>("Test.Tree.Note").Field("text", &Note::text);
    RegisterPiece(&Piece::score);
    ComponentRegistry::Register<Marker>("Test.Tree.Marker").Field("index", &Marker::index);
    ComponentRegistry::Register<Holder>("Test.Tree.Holder").Field("note", &Holder::note);
    ComponentRegistry::Register<Wrapped>("Test.Tree.Wrapped").Field("note", &Wrapped::note);
    ComponentRegistry::Register<Wrapper>("Test.Tree.Wrapper").Field("inner", &Wrapper::inner);
    ComponentRegistry::Register<Linked>("Test.Tree.Linked").Field("target", &Linked::target);
}

// Holds values that differ from the defaults of Piece, one disabled component and one inactive
// child. Bone carries no active flag of its own but lies under the inactive SpineAnim, so the
// inherited state is compared as well as each object's own.
const char* kPiecePrefab = R"({
    "name": "Piece", "tag": "Item", "layer": 8, "hideFlags": 2,
    "position": [1, 2, -0.5], "rotation": 90, "scale": [0.42, 0.42, 1],
    "components": [
        {"$type": "Test.Tree.Piece", "score": 25, "speed": 1.5, "label": "plain", "shape": 3,
         "ids": [4, 2], "looks": [{"level": 1, "sprites": ["a", "b"]}], "table": {"x": 1},
         "maybe": 7, "spawn": "Prefabs/Spawn"},
        {"$type": "Test.Tree.Marker", "$enabled": false, "index": 3}
    ],
    "children": [
        {"name": "Sprite", "position": [0, 0.1, 0], "components": [{"$type": "Test.Tree.Marker", "index": 0}]},
        {"name": "SpineAnim", "active": false, "children": [
            {"name": "Bone", "components": [{"$type": "Test.Tree.Marker", "index": 1}]}
        ]}
    ]
})";

// What a copy is made of, object by object in tree order: everything a build sets.
struct ObjectView {
    std::string name;
    bool activeSelf = false;
    bool activeInHierarchy = false;
    std::string tag;
    int layer = 0;
    HideFlags hideFlags = HideFlags::None;
    Vector3 position, scale;
    Quaternion rotation;
    std::vector<std::string> componentTypes;
    std::vector<int> ids;  // instance ids of the object, its Transform and its components, from the copy's first id
};

// Walks depth first and adds a parent before its children. Ids are stored as distances from
// firstId: with firstId 40, an id of 42 becomes 2. Two copies made at different times therefore
// compare equal when their ids were given out in the same order.
void Describe(GameObject& object, int firstId, std::vector<ObjectView>& out) {
    ObjectView v;
    v.name = object.name();
    v.activeSelf = object.activeSelf();
    v.activeInHierarchy = object.activeInHierarchy();
    v.tag = object.tag();
    v.layer = object.layer();
    v.hideFlags = object.hideFlags();
    v.position = object.transform()->localPosition();
    v.rotation = object.transform()->localRotation();
    v.scale = object.transform()->localScale();
    v.ids.push_back(object.GetInstanceID() - firstId);
    for (const auto& c : object.components()) {
        // typeid of the dereferenced component gives its real class, not the base class it is held
        // by, so a Marker in place of a Piece is noticed.
        v.componentTypes.push_back(ComponentRegistry::TypeNameOf(typeid(*c)));
        v.ids.push_back(c->GetInstanceID() - firstId);
    }
    out.push_back(v);
    for (Transform* child : object.transform()->children()) Describe(*child->owner(), firstId, out);
}

void ExpectSameTree(const std::vector<ObjectView>& built, const std::vector<ObjectView>& copied) {
    // A failed ASSERT leaves this function, so the loop never indexes past the end of the shorter
    // list. The calling test still goes on.
    ASSERT_EQ(built.size(), copied.size());
    for (std::size_t i = 0; i < built.size(); ++i) {
        // Adds the object's name to each failure, which an index into the list would not explain.
        SCOPED_TRACE(built[i].name);
        EXPECT_EQ(built[i].name, copied[i].name);
        EXPECT_EQ(built[i].activeSelf, copied[i].activeSelf);
        EXPECT_EQ(built[i].activeInHierarchy, copied[i].activeInHierarchy);
        EXPECT_EQ(built[i].tag, copied[i].tag);
        EXPECT_EQ(built[i].layer, copied[i].layer);
        EXPECT_EQ(built[i].hideFlags, copied[i].hideFlags);
        EXPECT_EQ(built[i].position, copied[i].position);
        EXPECT_EQ(built[i].rotation, copied[i].rotation);
        EXPECT_EQ(built[i].scale, copied[i].scale);
        EXPECT_EQ(built[i].componentTypes, copied[i].componentTypes);
        EXPECT_EQ(built[i].ids, copied[i].ids);
    }
}

// Compares the live components, not a snapshot, so a later change to either one counts. The spawn
// check compares pointers: both must hold the very same prefab.
void ExpectSamePiece(const Piece& built, const Piece& copied) {
    EXPECT_EQ(built.score, copied.score);
    EXPECT_EQ(built.speed, copied.speed);
    EXPECT_EQ(built.label, copied.label);
    EXPECT_EQ(built.shape, copied.shape);
    EXPECT_EQ(built.ids, copied.ids);
    ASSERT_EQ(built.looks.size(), copied.looks.size());
    for (std::size_t i = 0; i < built.looks.size(); ++i) {
        EXPECT_EQ(built.looks[i].level, copied.looks[i].level);
        EXPECT_EQ(built.looks[i].sprites, copied.looks[i].sprites);
    }
    EXPECT_EQ(built.table, copied.table);
    EXPECT_EQ(built.maybe, copied.maybe);
    EXPECT_EQ(built.spawn, copied.spawn);
    EXPECT_EQ(built.awakes, copied.awakes);
    EXPECT_EQ(built.enables, copied.enables);
    EXPECT_EQ(built.scoreAtAwake, copied.scoreAtAwake);
    EXPECT_EQ(built.isActiveAndEnabled(), copied.isActiveAndEnabled());
}

// The argument true brings in markers on inactive objects; without it the one on Bone would be
// left out.
std::vector<int> MarkerIndices(GameObject& root) {
    std::vector<int> out;
    for (const auto& m : root.GetComponentsInChildren<Marker>(true)) out.push_back(m->index);
    return out;
}

// Reads each marker's own switch, not whether it can run. Bone's marker gives true although its
// parent object is inactive.
std::vector<bool> MarkersEnabled(GameObject& root) {
    std::vector<bool> out;
    for (const auto& m : root.GetComponentsInChildren<Marker>(true)) out.push_back(m->enabled());
    return out;
}

// Sets up the types, the resolver, the two prefabs and a parent object. Tests get their copies
// through Make, so these come with a description that can be compared.
class PrefabPrototypes : public testing_support::EngineTest {
protected:
    PrefabPrototypes() {
        RegisterTypes();
        spawn = Prefab::FromJson(R"({"name": "Spawn"})", "Prefabs/Spawn.json");
        // The lambda keeps a pointer to the fixture and reads spawn when it is called. A path
        // other than "Prefabs/Spawn" gives null.
        ComponentRegistry::SetAssetResolver([this](std::string_view path, const std::type_info&) -> std::shared_ptr<Object> {
            return path == "Prefabs/Spawn" ? spawn : nullptr;
        });
        piece = Prefab::FromJson(kPiecePrefab, "Prefabs/Piece.json");
        parent = GameObject::Create("Board");
    }
    // The resolver must go before the fixture does, because it would otherwise keep a pointer to a
    // destroyed object.
    ~PrefabPrototypes() override { ComponentRegistry::SetAssetResolver(nullptr); }

    // A copy and the description of its tree, with ids counted from the copy's first one.
    std::pair<std::shared_ptr<GameObject>, std::vector<ObjectView>> Make(const std::shared_ptr<Prefab>& prefab) {
        // Must be read right before Instantiate. An object created between the two lines would
        // shift all the relative ids of this copy.
        const int firstId = PeekNextInstanceID();
        auto copy = Object::Instantiate(prefab, parent->transform());
        std::vector<ObjectView> view;
        // A failed copy leaves the view empty, so callers check the returned object before they
        // use it.
        if (copy) Describe(*copy, firstId, view);
        return {copy, view};
    }

    std::shared_ptr<Prefab> spawn;
    std::shared_ptr<Prefab> piece;
    std::shared_ptr<GameObject> parent;
};

}  // namespace

// Both Make calls look alike but take different routes. The HasPrototype check between them is
// what shows that the second one had a prototype to copy from.
TEST_F(PrefabPrototypes, CopyFromThePrototypeIsTheTreeABuildMakes) {
    ASSERT_TRUE(piece);
    auto [built, builtView] = Make(piece);
    ASSERT_TRUE(built);
    // The first copy was built from the data and taught the prefab its prototype.
    ASSERT_TRUE(ObjectTree::HasPrototype(*piece));
    auto [copied, copiedView] = Make(piece);
    ASSERT_TRUE(copied);
    EXPECT_FALSE(log.HasErrorsOrExceptions());

    // The views hold relative ids too, so this also demands that both routes number their objects
    // and components in the same order.
    ExpectSameTree(builtView, copiedView);
    EXPECT_EQ(copied->name(), "Piece(Clone)");
    EXPECT_EQ(copied->transform()->parent(), parent->transform());
    auto a = built->GetComponent<Piece>();
    auto b = copied->GetComponent<Piece>();
    ASSERT_TRUE(a && b);
    ExpectSamePiece(*a, *b);
    EXPECT_EQ(b->score, 25);
    // The prefab in the field is an asset and is shared, unlike the child objects, which must
    // differ between the copies.
    EXPECT_EQ(b->spawn, spawn);
    EXPECT_EQ(b->awakes, 1);
    EXPECT_EQ(b->scoreAtAwake, 25);  // fields are set before the copy wakes
    EXPECT_EQ(MarkerIndices(*built), MarkerIndices(*copied));
    EXPECT_EQ(MarkersEnabled(*built), MarkersEnabled(*copied));
    EXPECT_EQ(MarkersEnabled(*copied), (std::vector<bool>{false, true, true}));
    // Fresh objects: every instance id of the copy is new.
    EXPECT_GT(copied->GetInstanceID(), built->GetInstanceID());
    EXPECT_NE(copied->transform()->GetChild(0), built->transform()->GetChild(0));
    // Copies keep where they came from, so a copy of a copy can be made.
    auto third = Object::Instantiate(copied);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->GetComponent<Piece>()->score, 25);
}

// The first copy is the reference, the second is altered in as many ways as possible, and the
// third shows whether any of it reached the prototype.
TEST_F(PrefabPrototypes, ChangesToOneCopyDoNotReachTheNext) {
    auto [first, firstView] = Make(piece);
    auto [second, secondView] = Make(piece);
    ASSERT_TRUE(first && second);
    auto p = second->GetComponent<Piece>();
    p->score = 1;
    p->ids.push_back(9);
    // Reaches through a vector, a record and another vector. If any of these levels were shared
    // with the prototype, the third copy would show "changed".
    p->looks[0].sprites[0] = "changed";
    p->table["y"] = 2;
    p->label = "changed";
    second->SetActive(false);
    second->transform()->GetChild(0)->SetLocalPosition(Vector3(5, 5, 5));
    // Child 1 is SpineAnim, which the prefab makes inactive, so this is a real change, as
    // switching off the root is.
    second->transform()->GetChild(1)->owner()->SetActive(true);
    second->SetTag("Other");

    auto [third, thirdView] = Make(piece);
    ASSERT_TRUE(third);
    // firstView was taken before the changes, while the next line reads the first copy as it is
    // now. Together they cover both the later copy and the earlier one.
    ExpectSameTree(firstView, thirdView);
    ExpectSamePiece(*first->GetComponent<Piece>(), *third->GetComponent<Piece>());
}

TEST_F(PrefabPrototypes, BuiltFromTheDataWhenACopyCouldDiffer) {
    struct Case {
        const char* what;
        const char* prefab;
        // Errors logged by one copy. Two copies are made, so the unknown field with 1 here must
        // give 2; a second copy that skipped reading the data would leave the count at 1.
        int errorsPerCopy;
    };
    // The first three cases are used again by index after the loop, so their order matters and new
    // ones belong at the end.
    const Case cases[] = {
        {"reference between its objects",
         R"({"name": "L", "components": [{"$type": "Test.Tree.Linked", "target": "M"}],
             "children": [{"name": "M", "components": [{"$type": "Test.Tree.Marker", "index": 4}]}]})",
         0},
        {"record made by every read", R"({"name": "H", "components": [{"$type": "Test.Tree.Holder", "note": {"text": "hi"}}]})", 0},
        {"record made by every read inside a record",
         R"({"name": "W", "components": [{"$type": "Test.Tree.Wrapper", "inner": {"note": {"text": "hi"}}}]})", 0},
        {"unknown field", R"({"name": "U", "components": [{"$type": "Test.Tree.Marker", "nope": 1}]})", 1},
        {"inline prefab", R"({"name": "I", "components": [{"$type": "Test.Tree.Piece", "spawn": {"name": "Inline"}}]})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto prefab = Prefab::FromJson(c.prefab, "Prefabs/Case.json");
        ASSERT_TRUE(prefab);
        // Drops anything logged while the prefab was parsed, so that the count below comes from
        // the two copies alone.
        log.Clear();
        auto [one, oneView] = Make(prefab);
        auto [two, twoView] = Make(prefab);
        ASSERT_TRUE(one && two);
        EXPECT_FALSE(ObjectTree::HasPrototype(*prefab));
        // Every copy reports its faults, as a build from the data does.
        EXPECT_EQ(static_cast<int>(log.Errors().size()), 2 * c.errorsPerCopy);
        ExpectSameTree(oneView, twoView);
    }
    // What these cases guard against: each copy has its own record and its own references.
    auto linked = Prefab::FromJson(cases[0].prefab, "Prefabs/Linked.json");
    auto [l1, v1] = Make(linked);
    auto [l2, v2] = Make(linked);
    // A pointer carried over from the first copy would lead to the M under l1, not to the child of
    // l2.
    EXPECT_EQ(l2->GetComponent<Linked>()->target->owner(), l2->transform()->GetChild(0)->owner());
    auto holder = Prefab::FromJson(cases[1].prefab, "Prefabs/Holder.json");
    auto [h1, w1] = Make(holder);
    auto [h2, w2] = Make(holder);
    // Compares pointers, not text: both notes say "hi", but changing one must not change the
    // other.
    EXPECT_NE(h1->GetComponent<Holder>()->note, h2->GetComponent<Holder>()->note);
    EXPECT_EQ(h2->GetComponent<Holder>()->note->text, "hi");
    auto wrapper = Prefab::FromJson(cases[2].prefab, "Prefabs/Wrapper.json");
    auto [r1, u1] = Make(wrapper);
    auto [r2, u2] = Make(wrapper);
    // The shared pointer lies one record deeper than in Holder, so looking only at a component's
    // direct fields would not find it.
    EXPECT_NE(r1->GetComponent<Wrapper>()->inner.note, r2->GetComponent<Wrapper>()->inner.note);
}

TEST_F(PrefabPrototypes, ARegistrationChangeDropsThePrototype) {
    auto [first, firstView] = Make(piece);
    ASSERT_TRUE(ObjectTree::HasPrototype(*piece));
    // The type now reads "score" into another member: copies follow the new registration.
    RegisterPiece(&Piece::awakes);
    auto [second, secondView] = Make(piece);
    ASSERT_TRUE(second);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
    // Nothing reads into score any more, so it keeps the default from the class.
    EXPECT_EQ(second->GetComponent<Piece>()->score, 10);
    EXPECT_EQ(second->GetComponent<Piece>()->awakes, 26);  // 25 read, then its Awake
    ASSERT_TRUE(ObjectTree::HasPrototype(*piece));
    auto [third, thirdView] = Make(piece);
    ExpectSameTree(secondView, thirdView);
    EXPECT_EQ(third->GetComponent<Piece>()->score, 10);
    // Still 26, because the copy takes the 25 that was read and wakes once. Taking the count of a
    // copy that had already woken would give 27.
    EXPECT_EQ(third->GetComponent<Piece>()->awakes, 26);
}
