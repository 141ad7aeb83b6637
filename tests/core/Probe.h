/*
 * Provides the components and the journal with which tests observe the order of lifecycle steps. A
 * JournalScope points the global gJournal at its own journal; while it lives, probes append lines
 * of the form "label.step@frame", which tests read back by label or by position. Registering the
 * components with the world's registry is a separate call.
 */
#pragma once
// A component that writes every lifecycle step it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Runtime.h"

namespace test {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& who, const std::string& what) {
        lines.push_back(who + "." + what + "@" + std::to_string(engine::time().frameCount()));
    }
    /// Lines of `who`, without frame numbers.
    std::vector<std::string> of(const std::string& who) const {
        // The dot in the prefix keeps "t" from also matching "tpl". For "victim.start@1" the '@'
        // is at 12 and the name has 6 characters, so 12 - 6 - 1 = 5 characters from index 7 give
        // "start". A label must not contain '@', as the first one ends the step name.
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.rfind(who + ".", 0) == 0)
                out.push_back(l.substr(who.size() + 1, l.find('@') - who.size() - 1));
        return out;
    }
    std::size_t indexOf(const std::string& line) const {
        // Matches by prefix, so the frame number may be left off; the first match wins. With no
        // match the result is the largest size_t, which would pass a "comes later" comparison, so
        // check for it first.
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(line, 0) == 0) return i;
        return std::size_t(-1);
    }
};

// Inline, so all test sources that include this header share one pointer. While it is null, notes
// are dropped.
inline Journal* gJournal = nullptr;

class Probe : public engine::Component {
  public:
    // Read at the moment of each note, so steps that ran before a test changes it stay under the
    // old name.
    std::string label = "probe";
    engine::Ref<engine::GameObject> other;
    std::vector<engine::Ref<engine::GameObject>> targets;
    int calls = 0;
    bool throwInUpdate = false;

    static void describe(engine::Schema<Probe>& s) {
        s.field("label", &Probe::label);
        s.field("other", &Probe::other);
        s.field("targets", &Probe::targets);
        s.method("ping", &Probe::ping);
    }
    void ping() { note("ping"); }

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override {
        // Counted and noted before the throw, so a failing update still leaves its trace.
        ++calls;
        note("update");
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

    void note(const std::string& what) {
        if (gJournal) gJournal->add(label, what);
    }
};

/// A component with no per-frame steps of its own.
class Quiet : public engine::Component {
  public:
    void start() override {
        if (gJournal) gJournal->add("quiet", "start");
    }
};

/// A component that content must give a reference.
class Needy : public engine::Component {
  public:
    engine::Ref<engine::GameObject> other;
    // Marks the reference as one that content may not omit.
    static void describe(engine::Schema<Needy>& s) { s.field("other", &Needy::other).required(); }
};

/// Starts before everything else (priority -10) or after (priority 10).
template <int P>
class Prioritised : public engine::Component {
  public:
    static void describe(engine::Schema<Prioritised>& s) { s.startPriority(P); }
    void start() override {
        if (gJournal) gJournal->add("prio" + std::to_string(P), "start");
    }
};

inline void registerProbes(engine::Registry& r) {
    // The strings are the names the registry knows; "Early" and "Late" differ from the names those
    // two types write to the journal, "prio-10" and "prio10".
    engine::registerComponent<Probe>(r, "Probe");
    engine::registerComponent<Quiet>(r, "Quiet");
    engine::registerComponent<Needy>(r, "Needy");
    engine::registerComponent<Prioritised<-10>>(r, "Early");
    engine::registerComponent<Prioritised<10>>(r, "Late");
}

/// Installs a journal for the test's lifetime.
struct JournalScope {
    Journal journal;
    JournalScope() { gJournal = &journal; }
    // Clears the pointer rather than restoring an earlier one, so scopes must not be nested: the
    // end of an inner scope would leave the outer one without notes.
    ~JournalScope() { gJournal = nullptr; }
};

}  // namespace test
