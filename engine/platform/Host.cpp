/*
 * Carries calls out to the host activity through a bridge and brings its messages back to game
 * objects through a queue guarded by `mutex_`. Outgoing calls run at once on the caller's thread
 * and are timed and traced. Incoming messages wait in `queue_` until `deliverMessages` moves a
 * batch out under the lock and then runs the handlers without it. Awaited answers, counted per
 * operation in `expected_`, bypass the capacity that limits ordinary messages.
 */
#include "engine/platform/Host.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

Host& host() {
    auto* h = runtime().service<Host>();
    if (!h) throw std::logic_error("no host service");
    return *h;
}

// Starting with a bridge that throws `JavaError` keeps `bridge_` non-null, so calls made before
// `setBridge` fail with that error.
Host::Host(Runtime& runtime) : runtime_(runtime), bridge_(std::make_unique<NoJavaBridge>()) {}

Host::~Host() {
    // A bridge may still post from other threads until it is gone; the queue must outlive it.
    bridge_.reset();
}

// A null `arg` is traced as JSON null, which keeps a call without an argument distinct from one
// passing an empty string.
void Host::traceCall(const std::string& method, const std::string* arg, bool delivered) {
    Trace& t = runtime_.trace();
    if (!t.enabled()) return;
    t.write({{"ev", "host"},
             {"call", method},
             {"arg", arg ? nlohmann::ordered_json(*arg) : nlohmann::ordered_json()},
             {"delivered", delivered}});
}

template <class F>
void Host::timedCall(const std::string& method, const std::string* arg, F&& call) {
    const auto began = std::chrono::steady_clock::now();
    try {
        call();
    } catch (...) {
        // A failed call is traced as undelivered and rethrown, so it skips the slow-call check
        // below.
        traceCall(method, arg, false);
        throw;
    }
    traceCall(method, arg, true);
    // The cast truncates to whole milliseconds and the comparison is strict: 200.9 ms counts as
    // 200 and passes, 201 ms is reported.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - began);
    // The game waits for every call; a host that works on the caller's thread stalls the frame.
    if (took > kSlowCall && slowReported_.insert(method).second)
        report("Host method " + method + " kept the game waiting " + std::to_string(took.count()) +
               " ms (more than " + std::to_string(kSlowCall.count()) +
               " ms): a host must return at once and do its work on threads of its own");
}

void Host::call(const std::string& method) {
    timedCall(method, nullptr, [&] { bridge_->callActivity(method); });
}

void Host::call(const std::string& method, const std::string& arg) {
    timedCall(method, &arg, [&] { bridge_->callActivity(method, arg); });
}

std::string Host::staticStringField(const std::string& field) {
    return bridge_->staticStringField(field);
}

bool Host::activityBoolField(const std::string& field) {
    return bridge_->activityBoolField(field);
}

// The newline in the key keeps target "ab" with op "c" apart from target "a" with op "bc".
void Host::reportUndelivered(const HostMessage& m, const std::string& line) {
    // A host that keeps sending to a wrong address would flood the log: one line per address.
    if (reported_.insert(m.target + '\n' + m.op).second) runtime_.log().error(line);
}

void Host::report(const std::string& line) {
    runtime_.log().error(line);
    if (reporter_) reporter_(line);
}

void Host::post(HostMessage message) {
    std::lock_guard lock(mutex_);
    auto it = expected_.find(message.op);
    if (it != expected_.end()) {
        // Entries are erased at zero, so finding one means an answer is still awaited. After two
        // `expectMessage` calls for an operation, its next two messages are kept unconditionally
        // and the third is treated as ordinary.
        if (--it->second == 0) expected_.erase(it);
        queue_.push_back({std::move(message), true});
        return;
    }
    // Only ordinary messages count here, so `queue_` itself can grow past `kQueueCapacity` when it
    // also holds expected ones.
    if (ordinaryQueued_ >= kQueueCapacity) {
        ++dropped_;
        return;
    }
    ++ordinaryQueued_;
    queue_.push_back({std::move(message), false});
}

void Host::expectMessage(const std::string& op) {
    std::lock_guard lock(mutex_);
    ++expected_[op];
}

void Host::cancelExpected(const std::string& op) {
    std::lock_guard lock(mutex_);
    auto it = expected_.find(op);
    // When a message has already used the expectation there may be no entry left, and nothing
    // happens; a message already queued stays queued.
    if (it != expected_.end() && --it->second == 0) expected_.erase(it);
}

std::size_t Host::droppedMessages() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

std::size_t Host::queuedMessages() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void Host::traceDrops() {
    std::size_t dropped;
    {
        // The count is copied so that the lock is released before `report` runs the reporter
        // callback, which could otherwise deadlock by calling a method that takes `mutex_`.
        std::lock_guard lock(mutex_);
        dropped = dropped_;
    }
    if (dropped == droppedTraced_) return;
    if (!floodReported_) {
        floodReported_ = true;
        report("The host sent more than " + std::to_string(kQueueCapacity) +
               " messages before the game could take them; the ones past that are dropped and "
               "counted (\"hostDropped\" in the trace), never an answer the game awaits");
    }
    Trace& t = runtime_.trace();
    if (t.enabled())
        t.write({{"ev", "hostDropped"}, {"count", dropped - droppedTraced_}, {"total", dropped}});
    // Each trace holds only the new drops: totals of 5 and then 8 give counts of 5 and 3.
    droppedTraced_ = dropped;
}

void Host::deliverMessages() {
    traceDrops();
    std::vector<HostMessage> batch;
    {
        // With 40 messages queued, 32 are taken and 8 wait for the next call. Handlers run after
        // the lock is released, so they may call `post`; what they post is not part of this batch.
        std::lock_guard lock(mutex_);
        const std::size_t n = std::min(queue_.size(), kDeliveredPerFrame);
        for (std::size_t i = 0; i < n; ++i) {
            if (!queue_.front().expected) --ordinaryQueued_;
            batch.push_back(std::move(queue_.front().message));
            queue_.pop_front();
        }
    }
    for (const HostMessage& m : batch) deliver(m);
}

void Host::deliver(const HostMessage& m) {
    Trace& t = runtime_.trace();
    if (t.enabled())
        t.write({{"ev", "hostMessage"}, {"target", m.target}, {"op", m.op}, {"arg", m.arg}});
    GameObject* target = runtime_.findPath(m.target);
    if (!target) {
        reportUndelivered(m, "Host message " + m.op + ": no object at \"" + m.target + "\"");
        return;
    }
    bool handled = false;
    // Every component that declares the operation gets the message, not just the first. The size
    // is read again on each pass because a handler may change the component list.
    for (std::size_t i = 0; i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        auto it = c->type().messages.find(m.op);
        if (it == c->type().messages.end()) continue;
        handled = true;
        runtime_.guarded(c, m.op.c_str(), [&] { it->second(*c, m.arg); });
    }
    if (!handled)
        reportUndelivered(
            m, "Host message " + m.op + ": \"" + m.target + "\" has no component that takes it");
}

}  // namespace engine
