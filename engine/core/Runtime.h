#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTable.h"
#include "engine/core/Random.h"
#include "engine/core/Scenes.h"
#include "engine/core/Service.h"
#include "engine/core/Store.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace engine {

/// Owns every object, the clock and the services of one game. The runtime constructed last
/// (or made current) is the one that free functions such as `engine::time()` reach.
///
/// When calls are allowed: creating, copying, destroying, activating and re-parenting objects
/// are allowed at any moment, from every engine step and callback (updates, fixed steps,
/// trigger entries, clicks, routines, host messages): what is created joins the walks from the
/// next phase, and what is destroyed stays alive, its `Ref`s resolving, until the end of the
/// frame. Only `frame`, and the loader's `beginBuild`/`endBuild`, must not be called from inside
/// a frame.
class Runtime {
  public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The runtime that `Ref`s and the service functions resolve against; null if none.
    static Runtime* current();
    void makeCurrent();

    Time& time() { return time_; }
    Log& log() { return log_; }
    Store& store() { return store_; }
    Random& random() { return random_; }
    Trace& trace() { return trace_; }
    SceneManager& scenes() { return scenes_; }
    Registry& registry() { return registry_; }
    const Registry& registry() const { return registry_; }

    /// Adds a service; its frame hooks run after those of services added before it.
    template <class S, class... Args>
    S& addService(Args&&... args) {
        auto s = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *s;
        serviceIndex_[typeid(S)] = s.get();
        services_.push_back(std::move(s));
        return ref;
    }
    /// The service of type `S`, or null.
    template <class S>
    S* service() const {
        auto it = serviceIndex_.find(typeid(S));
        return it == serviceIndex_.end() ? nullptr : static_cast<S*>(it->second);
    }

    /// Creates an active object under `parent` (a scene root when null). Allowed at any time; its
    /// components start before the next fixed step or update, whichever comes first.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// Creates the root of a template: inactive, outside every scene, kept across scene loads.
    GameObject& createTemplate(std::string name, std::string assetPath);
    /// Adds a component of `type` to `object`.
    Component& addComponent(GameObject& object, const ComponentType& type);
    /// Deep copy of `original` (a template or a live object) at a world pose under `parent`.
    /// References inside the copied subtree point at the copies.
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    /// Deep copy of `original` keeping its local pose, under `parent`.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    /// Destroys an object (with its subtree) or a single component at the end of this frame,
    /// or after `delay` seconds of game time. Allowed at any time, also twice; until the frame
    /// ends the target still exists and its `Ref`s resolve, but it receives no later trigger
    /// entry of the physics step in which it was destroyed.
    void destroy(Object& target, double delay = 0.0);
    /// Keeps the root of `object` alive across scene loads.
    void dontDestroyOnLoad(GameObject& object);

    /// An active object with `tag`, or null.
    GameObject* findWithTag(std::string_view tag) const;
    /// Every active object with `tag`. The list is the live index: it changes when a tagged
    /// object is activated, deactivated or re-tagged, so copy it before a walk that may do so.
    const std::vector<GameObject*>& findGameObjectsWithTag(std::string_view tag) const;
    /// Number of active objects with `tag`; costs nothing per untagged object.
    std::size_t countWithTag(std::string_view tag) const {
        return findGameObjectsWithTag(tag).size();
    }
    /// An object by slash path from the scene root, inactive ones included; null if none.
    GameObject* findPath(std::string_view path) const;
    /// Active object by name anywhere in the scene; null if none.
    GameObject* find(std::string_view name) const;
    /// First enabled `T` on an active object, in hierarchy order; null if none.
    template <class T>
    T* findObjectOfType() const;
    /// Every enabled `T` on an active object, in hierarchy order.
    template <class T>
    std::vector<T*> findObjectsOfType() const;
    /// Roots of the scene and persistent objects, in creation order. The live list: copy it
    /// before a walk that may create, re-parent or destroy roots.
    const std::vector<GameObject*>& roots() const { return roots_; }
    /// Number of live objects, templates included.
    std::size_t objectCount() const { return objectCount_; }
    /// Object behind a handle, or null.
    Object* resolve(Handle h) const { return table_.resolve(h); }

    /// Grows on every change to a transform of this runtime: unchanged means nothing moved.
    std::uint64_t transformChanges() const { return transformChanges_; }
    void transformChanged() { ++transformChanges_; }

    /// Runs one frame whose real length is `realDt` seconds. Never from inside a frame.
    void frame(double realDt);
    /// Runs `fn` for `component`; an exception is logged with the step and the object path.
    template <class F>
    void guarded(Component* component, const char* step, F&& fn);
    /// Logs an exception that escaped `step` of `component`.
    void reportException(Component* component, const char* step, const std::exception_ptr& e);
    /// Calls `onTriggerEnter(other)` on every enabled component of `object`.
    void sendTriggerEnter(GameObject& object, Collider& other);
    /// Set by whatever should end the run (a quit request).
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    /// Loader support: objects created between these calls are built dead and woken together.
    /// Called by the scene loader between frames (phase 1), never from a component.
    void beginBuild();
    void endBuild();
    /// Loader support: wakes `root` (built while `beginBuild` was active) and its subtree.
    void bringToLife(GameObject& root);
    /// Loader support: removes `object` at once, without its destroy steps (it never woke).
    void discard(GameObject& object) { destroyNow(object, false); }

  private:
    friend class Component;
    friend class GameObject;
    friend class SceneManager;
    friend class Transform;

    struct RoutineSlot {
        Component* owner;
        Handle ownerHandle;
        Routine::Handle coroutine;
        WaitSpec wait;
        double wakeAt;
        std::uint64_t notBeforeFrame;
        bool cancelled = false;
        bool running = false;
    };
    struct DelayedCall {
        Handle owner;
        std::string method;
        double at;
        double interval;  // < 0: once
        std::uint64_t notBeforeFrame;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        Handle target;
        double at;
    };

    // lifecycle
    void wake(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    void queueStart(Component& c);
    void runPendingStarts();
    bool isDoomed(const Component& c) const;
    void activeChanged(GameObject& root, bool nowActive);
    void setParent(Transform& child, Transform* parent, bool worldPositionStays);
    void reindexTag(GameObject& o, bool indexed);
    void markDestroy(Object& target);
    void flushDestroys();
    void destroyNow(GameObject& object, bool notify);
    void destroyComponentNow(Component& c, bool notify);
    void dropRoutinesOf(const Component& c);
    void unloadScene();

    // scheduling
    void scheduleRoutine(Component& owner, Routine::Handle h);
    void resumeRoutines();
    void runDelayedCalls();
    void runDelayedDestroys();
    void stopRoutines(const Component& owner);
    bool isDue(double at, bool realtime, std::uint64_t notBeforeFrame) const;

    template <class F>
    void walk(std::vector<Component*>& list, F&& call);

    Time time_;
    Trace trace_{time_};
    Log log_;
    Store store_;
    Random random_;
    Registry registry_;
    SceneManager scenes_{*this};
    ObjectTable table_;

    std::vector<std::unique_ptr<Service>> services_;
    std::unordered_map<std::type_index, Service*> serviceIndex_;

    std::unordered_map<Handle, std::unique_ptr<GameObject>> objects_;
    std::size_t objectCount_ = 0;
    std::vector<GameObject*> roots_;
    struct TagHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tags_;
    std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_;
    bool listsDirty_ = false;
    std::vector<Component*> pendingStarts_;
    std::vector<Handle> destroyQueue_;
    std::vector<RoutineSlot> routines_;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t transformChanges_ = 0;
    int building_ = 0;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    bool tearingDown_ = false;
};

/// The current runtime; throws when there is none.
Runtime& runtime();
/// Services of the current runtime.
Time& time();
Log& log();
Store& store();
Random& random();
SceneManager& scenes();

template <class F>
void Runtime::guarded(Component* component, const char* step, F&& fn) {
    try {
        fn();
    } catch (...) {
        reportException(component, step, std::current_exception());
    }
}

template <class T>
T* Runtime::findObjectOfType() const {
    auto all = findObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<T*> Runtime::findObjectsOfType() const {
    std::vector<T*> out;
    std::vector<const GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->enabled()) out.push_back(t);
        const auto& kids = o->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    return out;
}

template <class T>
T& GameObject::addComponent() {
    const ComponentType* type = runtime_.registry().find(typeid(T));
    if (!type)
        throw std::logic_error(std::string("component type not registered: ") + typeid(T).name());
    return static_cast<T&>(runtime_.addComponent(*this, *type));
}

}  // namespace engine
