/*
 * Passes calls out through the bridge, tracing each one whether it got through or threw, and
 * brings messages back in through a queue. Posting only appends to the queue; targets are looked
 * up and operations run later, when deliverMessages drains it. The mutex guards the queue alone,
 * not the bridge or the set of reported addresses.
 */
#include "engine/platform/Host.h"

#include "engine/core/Runtime.h"

namespace engine {

Host& host() {
    auto* h = runtime().service<Host>();
    if (!h) throw std::logic_error("no host service");
    return *h;
}

// Starting with a bridge that throws on every call gives bridge_ an object to call before
// setBridge is used.
Host::Host(Runtime& runtime) : runtime_(runtime), bridge_(std::make_unique<NoJavaBridge>()) {}

Host::~Host() {
    // A bridge may still post from other threads until it is gone; the queue must outlive it.
    bridge_.reset();
}

void Host::traceCall(const std::string& method, const std::string* arg, bool delivered) {
    Trace& t = runtime_.trace();
    if (!t.enabled()) return;
    t.write({{"ev", "host"},
             {"call", method},
             {"arg", arg ? nlohmann::ordered_json(*arg) : nlohmann::ordered_json()},
             {"delivered", delivered}});
}

void Host::call(const std::string& method) {
    try {
        bridge_->callActivity(method);
    } catch (...) {
        // The failure is traced first, then the same exception goes on to the caller.
        traceCall(method, nullptr, false);
        throw;
    }
    traceCall(method, nullptr, true);
}

void Host::call(const std::string& method, const std::string& arg) {
    try {
        bridge_->callActivity(method, arg);
    } catch (...) {
        traceCall(method, &arg, false);
        throw;
    }
    traceCall(method, &arg, true);
}

std::string Host::staticStringField(const std::string& field) {
    return bridge_->staticStringField(field);
}

bool Host::activityBoolField(const std::string& field) {
    return bridge_->activityBoolField(field);
}

// The newline keeps target and operation apart in the key, so "ab" with "c" and "a" with "bc"
// count as two addresses.
void Host::reportUndelivered(const HostMessage& m, const std::string& line) {
    // A host that keeps sending to a wrong address would flood the log: one line per address.
    if (reported_.insert(m.target + '\n' + m.op).second) runtime_.log().error(line);
}

void Host::post(HostMessage message) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(message));
}

void Host::deliverMessages() {
    std::vector<HostMessage> batch;
    {
        std::lock_guard lock(mutex_);
        // The swap empties the queue and the lock is released before an operation runs, so an
        // operation may post without deadlock; its message waits for the next delivery.
        batch.swap(queue_);
    }
    for (const HostMessage& m : batch) {
        Trace& t = runtime_.trace();
        if (t.enabled())
            t.write({{"ev", "hostMessage"}, {"target", m.target}, {"op", m.op}, {"arg", m.arg}});
        GameObject* target = runtime_.findPath(m.target);
        if (!target) {
            reportUndelivered(m, "Host message " + m.op + ": no object at \"" + m.target + "\"");
            continue;
        }
        bool handled = false;
        for (std::size_t i = 0; i < target->components().size(); ++i) {
            Component* c = target->components()[i].get();
            auto it = c->type().messages.find(m.op);
            if (it == c->type().messages.end()) continue;
            // Every component that declares the operation gets the message, not just the first one
            // found.
            handled = true;
            runtime_.guarded(c, m.op.c_str(), [&] { it->second(*c, m.arg); });
        }
        if (!handled)
            reportUndelivered(m, "Host message " + m.op + ": \"" + m.target +
                                     "\" has no component that takes it");
    }
}

}  // namespace engine
