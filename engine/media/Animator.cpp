/*
 * Keeps named, typed animation parameters in a table that is filled from the declared list at
 * first use. The typed setters and getters go through `slotFor`, which warns about unknown names
 * and mismatched types but still hands back a slot. Setters then give the slot their own type,
 * while getters answer false or 0 when the type differs. `hasParameter` and `triggerCount` look in
 * the table directly, so asking them about an unknown name neither warns nor adds it.
 */
#include "engine/media/Animator.h"

#include "engine/core/Runtime.h"

namespace engine {

// Runs the copy once; changes made to `parameters` afterwards do not reach the table. When a name
// is declared twice, the later entry wins.
std::map<std::string, Animator::Slot, std::less<>>& Animator::table() const {
    if (!built_) {
        built_ = true;
        for (const AnimatorParameter& p : parameters) {
            Slot s{p.type};
            s.number = p.number;
            s.integer = p.integer;
            s.flag = p.flag;
            s.declared = true;
            table_.insert_or_assign(p.name, s);
        }
    }
    return table_;
}

// Even a read adds a slot for an undeclared name, with `declared` left false so that
// `hasParameter` still denies it. The returned reference stays valid when more names are added,
// since map nodes do not move.
Animator::Slot& Animator::slotFor(std::string_view name, AnimatorParameterType type) const {
    auto& t = table();
    auto it = t.find(name);
    if (it == t.end()) {
        warnOnce(name, "parameter \"" + std::string(name) + "\" is not declared");
        it = t.emplace(std::string(name), Slot{type}).first;
    } else if (it->second.type != type) {
        warnOnce(name, "parameter \"" + std::string(name) + "\" is a " + toString(it->second.type) +
                           ", used as a " + toString(type));
        // The stored value keeps its own type until it is set with another one.
    }
    return it->second;
}

void Animator::warnOnce(std::string_view name, const std::string& text) const {
    // One name gets one warning in all, whichever kind comes first, so a call made every frame
    // does not flood the log.
    if (!warned_.insert(std::string(name)).second) return;
    gameObject().runtime().log().warning("Animator on " + gameObject().path() + ": " + text);
}

void Animator::setBool(std::string_view name, bool value) {
    Slot& s = slotFor(name, AnimatorParameterType::Bool);
    s.type = AnimatorParameterType::Bool;
    s.flag = value;
}

bool Animator::getBool(std::string_view name) const {
    const Slot& s = slotFor(name, AnimatorParameterType::Bool);
    return s.type == AnimatorParameterType::Bool && s.flag;
}

void Animator::setFloat(std::string_view name, float value) {
    // Setting a declared int as a float turns the slot into a float; `getInteger` then returns 0
    // until `setInteger` turns it back.
    Slot& s = slotFor(name, AnimatorParameterType::Float);
    s.type = AnimatorParameterType::Float;
    s.number = value;
}

float Animator::getFloat(std::string_view name) const {
    const Slot& s = slotFor(name, AnimatorParameterType::Float);
    return s.type == AnimatorParameterType::Float ? s.number : 0.f;
}

void Animator::setInteger(std::string_view name, int value) {
    Slot& s = slotFor(name, AnimatorParameterType::Int);
    s.type = AnimatorParameterType::Int;
    s.integer = value;
}

int Animator::getInteger(std::string_view name) const {
    const Slot& s = slotFor(name, AnimatorParameterType::Int);
    return s.type == AnimatorParameterType::Int ? s.integer : 0;
}

void Animator::setTrigger(std::string_view name) {
    Slot& s = slotFor(name, AnimatorParameterType::Trigger);
    s.type = AnimatorParameterType::Trigger;
    s.flag = true;
    // Counts even when the flag is already set. `AnimationPlayer` compares this count, so it
    // notices a trigger that something else has consumed or reset in the meantime.
    ++s.triggerSets;
}

void Animator::resetTrigger(std::string_view name) {
    Slot& s = slotFor(name, AnimatorParameterType::Trigger);
    s.type = AnimatorParameterType::Trigger;
    s.flag = false;
}

bool Animator::consumeTrigger(std::string_view name) {
    Slot& s = slotFor(name, AnimatorParameterType::Trigger);
    // A second call without a new `setTrigger` returns false, so one setting is consumed at most
    // once.
    if (s.type != AnimatorParameterType::Trigger || !s.flag) return false;
    s.flag = false;
    return true;
}

bool Animator::isTriggerSet(std::string_view name) const {
    const Slot& s = slotFor(name, AnimatorParameterType::Trigger);
    return s.type == AnimatorParameterType::Trigger && s.flag;
}

// A trigger whose starting value is true still counts 0 here, because only `setTrigger` raises the
// count.
int Animator::triggerCount(std::string_view name) const {
    const auto& t = table();
    auto it = t.find(name);
    return it == t.end() ? 0 : it->second.triggerSets;
}

bool Animator::hasParameter(std::string_view name) const {
    const auto& t = table();
    auto it = t.find(name);
    return it != t.end() && it->second.declared;
}

void Animator::describe(Schema<Animator>& s) {
    s.field("parameters", &Animator::parameters);
    s.field("speed", &Animator::speed);
    s.disallowMultiple();
    // Reports each repeat after the first, so a name listed three times gives two problems. Empty
    // names are passed over here; the parameter's codec reports those.
    s.check([](const Animator& a, std::vector<std::string>& problems) {
        std::set<std::string, std::less<>> seen;
        for (const AnimatorParameter& p : a.parameters)
            if (!p.name.empty() && !seen.insert(p.name).second)
                problems.push_back("parameter \"" + p.name + "\" is declared twice");
    });
}

}  // namespace engine
