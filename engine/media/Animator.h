#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/media/AnimatorParameter.h"

namespace engine {

/// The parameters of an animation state machine, which the backend's animation reads. Game
/// code sets them by name. A name that was not declared in `parameters`, or one used as a
/// different type than declared, is logged once as a warning (a typo should show) and the
/// value is stored all the same.
class Animator : public Component {
  public:
    /// The declared parameters with their starting values.
    std::vector<AnimatorParameter> parameters;
    /// Playback speed of the animation (1 = as authored).
    float speed = 1.f;

    /// Sets and reads a bool parameter.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    /// Sets and reads a float parameter.
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    /// Sets and reads an int parameter.
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;

    /// Sets a trigger; it stays set until reset or consumed.
    void setTrigger(std::string_view name);
    /// Clears a trigger without consuming it.
    void resetTrigger(std::string_view name);
    /// True when the trigger was set; clears it (what a state transition does).
    bool consumeTrigger(std::string_view name);
    /// True while the trigger is set.
    bool isTriggerSet(std::string_view name) const;
    /// How many times `setTrigger` was called for `name`.
    int triggerCount(std::string_view name) const;

    /// True when `name` is one of the declared parameters.
    bool hasParameter(std::string_view name) const;

    static void describe(Schema<Animator>& s);

  private:
    struct Slot {
        AnimatorParameterType type;
        float number = 0.f;
        int integer = 0;
        bool flag = false;
        int triggerSets = 0;
        bool declared = false;
    };
    // Built from `parameters` at first use, so values loaded from content are its start.
    std::map<std::string, Slot, std::less<>>& table() const;
    // The slot for a set or read of `type`; warns on an undeclared name or a mismatched type.
    Slot& slotFor(std::string_view name, AnimatorParameterType type) const;
    void warnOnce(std::string_view name, const std::string& text) const;

    mutable std::map<std::string, Slot, std::less<>> table_;
    mutable bool built_ = false;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
