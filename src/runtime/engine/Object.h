#pragma once
// Base of every engine object: scene objects, their components and assets
// (prefabs, data assets). Each has a name, an instance id from one
// process-wide counter in creation order (its hash code too), hide flags and
// a destroyed flag. Objects live in std::shared_ptr; a destroyed object may
// still be held, so "is it there?" is asked with engine::Alive(ptr).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Prefab;
struct Vector3;
struct Quaternion;

// Bits that tell editors and savers what to skip; the runtime only keeps them.
enum class HideFlags : unsigned {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};
constexpr HideFlags operator|(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr HideFlags operator&(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr HideFlags operator~(HideFlags a) { return static_cast<HideFlags>(~static_cast<unsigned>(a)); }

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // A component answers (and renames) the name of its scene object.
    [[nodiscard]] virtual const std::string& name() const;
    virtual void SetName(std::string name);
    [[nodiscard]] int GetInstanceID() const { return instanceId_; }
    [[nodiscard]] int GetHashCode() const { return instanceId_; }
    [[nodiscard]] HideFlags hideFlags() const { return hideFlags_; }
    void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }
    // True once the object has been destroyed (at the end of the frame of a
    // Destroy call, or at once for DestroyImmediate).
    [[nodiscard]] bool destroyed() const { return destroyed_; }
    // "name (type)" where the type is the registered type name when there is one.
    [[nodiscard]] virtual std::string ToString() const;

    // Destroys a scene object (with its children) or a component at the end of
    // the frame, or at the end of the first frame `delaySeconds` of scaled time
    // later. Null and already destroyed objects are ignored; a Transform cannot
    // be destroyed on its own (logged). Assets are only marked destroyed.
    static void Destroy(const std::shared_ptr<Object>& object, float delaySeconds = 0.0f);
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    // Destroys at once: OnDisable and OnDestroy run before this returns.
    static void DestroyImmediate(const std::shared_ptr<Object>& object);
    static void DestroyImmediate(Object* object);
    // Keeps a root scene object (or the object of a component) across single
    // scene loads by moving it to the "DontDestroyOnLoad" scene.
    static void DontDestroyOnLoad(const std::shared_ptr<Object>& object);
    static void DontDestroyOnLoad(Object* object);

    // Builds a copy of a prefab. With a parent the copy's transform values are
    // local to it (or, with instantiateInWorldSpace, its world placement is kept).
    static std::shared_ptr<GameObject> Instantiate(const std::shared_ptr<Prefab>& prefab,
                                                   Transform* parent = nullptr,
                                                   bool instantiateInWorldSpace = false);
    static std::shared_ptr<GameObject> Instantiate(const std::shared_ptr<Prefab>& prefab, const Vector3& position,
                                                   const Quaternion& rotation,
                                                   Transform* parent = nullptr);
    // Copies a live scene object that was built from scene or prefab data. The
    // copy is rebuilt from that data: its component fields, children and
    // components are those of the data, while the root's name, active flag and
    // local placement are taken from the original. Objects made in code have no
    // data to rebuild from: that is logged and answers null.
    static std::shared_ptr<GameObject> Instantiate(const std::shared_ptr<GameObject>& original,
                                                   Transform* parent = nullptr,
                                                   bool instantiateInWorldSpace = false);
    static std::shared_ptr<GameObject> Instantiate(const std::shared_ptr<GameObject>& original,
                                                   const Vector3& position, const Quaternion& rotation,
                                                   Transform* parent = nullptr);
    // Copies a component's scene object and answers the copy's component at the same place.
    template <typename T>
    static std::shared_ptr<T> Instantiate(const std::shared_ptr<T>& component,
                                          Transform* parent = nullptr,
                                          bool instantiateInWorldSpace = false);

    // The first component of type T on an active scene object of the loaded
    // scenes (in hierarchy order), or all of them. Defined in GameObject.h.
    template <typename T>
    static std::shared_ptr<T> FindObjectOfType(bool includeInactive = false);
    template <typename T>
    static std::vector<std::shared_ptr<T>> FindObjectsOfType(bool includeInactive = false);

    // Counts the objects marked destroyed so far: while it is unchanged, no
    // object was destroyed, so lists of objects need no check for dead entries.
    [[nodiscard]] static std::uint64_t destroyedCount() { return destroyedCount_; }

protected:
    explicit Object(std::string name = {});
    // Marks the object destroyed; the world calls it.
    void MarkDestroyed() {
        destroyed_ = true;
        ++destroyedCount_;
    }

private:
    friend class World;
    std::string name_;
    int instanceId_;
    HideFlags hideFlags_ = HideFlags::None;
    bool destroyed_ = false;
    bool destroying_ = false;  // inside its destruction (callbacks running)
    static inline std::uint64_t destroyedCount_ = 0;
};

// The "is it still there?" check: false for null and for destroyed objects.
template <typename T>
[[nodiscard]] bool Alive(const std::shared_ptr<T>& object) {
    return object && !static_cast<const Object&>(*object).destroyed();
}
template <typename T>
[[nodiscard]] bool Alive(const std::weak_ptr<T>& object) {
    auto locked = object.lock();
    return locked && !static_cast<const Object&>(*locked).destroyed();
}
template <typename T>
[[nodiscard]] bool Alive(const T* object) {
    return object && !static_cast<const Object&>(*object).destroyed();
}

// The instance id the next object will get (tests and diagnostics).
[[nodiscard]] int PeekNextInstanceID();

}  // namespace engine
