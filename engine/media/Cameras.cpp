/*
 * Keeps enabled cameras in enabling order, without duplicates, and sorts a fresh copy by depth on
 * each query.
 */
#include "engine/media/Cameras.h"

#include <algorithm>

#include "engine/media/Camera.h"

namespace engine {

void Cameras::add(const Camera& camera) {
    const Ref<Camera> ref(camera);
    if (std::find(cameras_.begin(), cameras_.end(), ref) == cameras_.end()) cameras_.push_back(ref);
}

void Cameras::remove(const Camera& camera) {
    std::erase(cameras_, Ref<Camera>(camera));
}

std::vector<Camera*> Cameras::byDepth() const {
    std::vector<Camera*> out;
    out.reserve(cameras_.size());
    for (const Ref<Camera>& r : cameras_)
        if (Camera* c = r.get()) out.push_back(c);
    // Must be stable: depths 1, 0, 0 for A, B, C give B, C, A, keeping B before C.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace engine
