/*
 * Keeps a few recently used navigation meshes for the whole process, found by the bytes of their
 * input. A lookup makes its key, searches under the mutex and moves a hit to the front; a miss
 * builds with the mutex released, then locks again to store the result and trim the list. Meshes
 * are handed out as shared pointers to const, so one that drops off the list lives on for its
 * holders.
 */
#include "engine/navigation/detail/NavMeshCache.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <type_traits>

#include "engine/navigation/detail/NavMeshBuilder.h"

namespace engine::detail {

namespace {

// Levels are played one after another: a few meshes cover going back and forth.
constexpr std::size_t kKept = 8;

template <class T>
void append(std::string& key, const T* data, std::size_t count) {
    key.append(reinterpret_cast<const char*>(data), count * sizeof(T));
}

// The exact bytes a mesh is built from; equal keys build equal meshes.
std::string keyOf(const NavGeometry& g, const NavMeshBuildSettings& s) {
    std::string key;
    // The array lengths go first, so that arrays split differently cannot run together into the
    // same key.
    const std::size_t sizes[4] = {g.verts.size(), g.tris.size(), g.areas.size(), g.boxes.size()};
    append(key, sizes, 4);
    append(key, &s, 1);
    append(key, g.verts.data(), g.verts.size());
    append(key, g.tris.data(), g.tris.size());
    append(key, g.areas.data(), g.areas.size());
    for (const UprightBox& b : g.boxes) {
        const float f[10] = {b.centre.x, b.centre.y, b.axisX.x, b.axisX.y, b.axisZ.x,
                             b.axisZ.y,  b.half.x,   b.half.y,  b.bottom,  b.top};
        append(key, f, 10);
        append(key, &b.area, 1);
    }
    return key;
}

struct Kept {
    std::string key;
    std::shared_ptr<const BuiltNavMesh> mesh;
};

struct State {
    std::mutex mutex;
    std::deque<Kept> kept;  // most recently used first
    std::size_t builds = 0;
};

// A function-local static is set up on first use, and the language makes that thread-safe.
State& state() {
    static State s;
    return s;
}

}  // namespace

std::shared_ptr<const BuiltNavMesh> NavMeshCache::get(const NavGeometry& geometry,
                                                      const NavMeshBuildSettings& settings) {
    // keyOf copies the settings as raw bytes, which would be meaningless for a type holding
    // pointers to its own data, such as a string.
    static_assert(std::is_trivially_copyable_v<NavMeshBuildSettings>);
    std::string key = keyOf(geometry, settings);
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        for (auto it = s.kept.begin(); it != s.kept.end(); ++it)
            if (it->key == key) {
                // Moved out before the erase, which destroys the element and invalidates the
                // iterator; the return then ends the loop.
                Kept found = std::move(*it);
                s.kept.erase(it);
                s.kept.push_front(std::move(found));
                return s.kept.front().mesh;
            }
    }
    auto built = std::make_shared<BuiltNavMesh>();
    // Building can be slow, so other lookups are not held up by it. A failed build is stored too,
    // with its error, and is not retried while it is kept.
    built->tile = buildNavMeshData(geometry, settings, built->error);
    std::lock_guard lock(s.mutex);
    ++s.builds;
    s.kept.push_front({std::move(key), built});
    // The back is the least recently used entry; one insertion adds one, so one removal is enough.
    if (s.kept.size() > kKept) s.kept.pop_back();
    return built;
}

void NavMeshCache::clear() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The build count is left alone, so it keeps growing across clears.
    s.kept.clear();
}

std::size_t NavMeshCache::builds() const {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.builds;
}

NavMeshCache& navMeshCache() {
    static NavMeshCache cache;
    return cache;
}

}  // namespace engine::detail
