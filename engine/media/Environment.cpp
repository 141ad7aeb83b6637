/*
 * Holds a scene's look and decides which environment is in force. Components add themselves to the
 * runtime's Environments service when enabled and leave it when disabled, and current returns the
 * first live entry of that list. Order in the list is therefore what settles between several.
 */
#include "engine/media/Environment.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

const Environment* Environment::current() {
    const Environments* all = runtime().service<Environments>();
    return all ? all->first() : nullptr;
}

void Environment::onEnable() {
    if (Environments* all = gameObject().runtime().service<Environments>()) all->add(*this);
}

void Environment::onDisable() {
    if (Environments* all = gameObject().runtime().service<Environments>()) all->remove(*this);
}

void Environment::describe(Schema<Environment>& s) {
    s.field("skyColor", &Environment::skyColor);
    s.field("horizonColor", &Environment::horizonColor);
    s.field("groundColor", &Environment::groundColor);
    s.field("fogDensity", &Environment::fogDensity);
    s.field("sunDirection", &Environment::sunDirection);
    s.field("sunColor", &Environment::sunColor);
    s.field("ambientSkyColor", &Environment::ambientSkyColor);
    s.field("ambientGroundColor", &Environment::ambientGroundColor);
    s.field("windowLights", &Environment::windowLights).range(0, 1);
    s.check([](const Environment& e, std::vector<std::string>& problems) {
        if (e.fogDensity < 0.f) problems.push_back("fogDensity must not be negative");
        if (!(e.windowLights >= 0.f && e.windowLights <= 1.f))
            problems.push_back("windowLights must be between 0 and 1");
        // Any length will do except one near zero, which gives no direction to normalize.
        if (glm::length(e.sunDirection) < 1e-6f)
            problems.push_back("sunDirection must not be zero");
    });
    s.disallowMultiple();
}

void Environments::add(const Environment& environment) {
    const Ref<Environment> ref(environment);
    // Adding one that is already listed keeps its earlier place, so a repeated add cannot change
    // which is first.
    if (std::find(list_.begin(), list_.end(), ref) == list_.end()) list_.push_back(ref);
}

void Environments::remove(const Environment& environment) {
    // Leaving gives up the place: with A and B listed, disabling and enabling A puts it behind B,
    // and B is then in force.
    std::erase(list_, Ref<Environment>(environment));
}

const Environment* Environments::first() const {
    for (const Ref<Environment>& r : list_)
        if (const Environment* e = r.get()) return e;
    return nullptr;
}

}  // namespace engine
