#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine/core/Service.h"
#include "engine/platform/JavaBridge.h"

namespace engine {

class Runtime;

/// A message from the host: run operation `op` with `arg` on the object at `target`.
struct HostMessage {
    std::string target;
    std::string op;
    std::string arg;
};

class HostOverlay;

/// The host activity as the game sees it: calls out through a `JavaBridge` (each traced), and
/// messages back through a queue that any thread may post to and that phase 2 of the frame
/// delivers. Only operations a component type declares as messages can be reached; any other
/// message is logged once for its target and operation, and dropped.
///
/// A host cannot flood the game: the queue holds at most `kQueueCapacity` messages and phase 2
/// delivers at most `kDeliveredPerFrame` of them a frame. A message past the capacity is
/// dropped, counted and traced, and the first drop is reported; a message the game expects
/// (`expectMessage`) is always kept. Calls stay synchronous: a call that keeps the frame
/// waiting longer than `kSlowCall` is reported, once for each method.
class Host : public Service {
  public:
    static constexpr std::size_t kQueueCapacity = 256;
    static constexpr std::size_t kDeliveredPerFrame = 32;
    static constexpr std::chrono::milliseconds kSlowCall{200};

    explicit Host(Runtime& runtime);
    ~Host() override;

    /// Replaces the bridge (none by default).
    void setBridge(std::unique_ptr<JavaBridge> bridge) { bridge_ = std::move(bridge); }
    JavaBridge& bridge() { return *bridge_; }

    /// Calls an activity method; throws `JavaError` when the call does not get through.
    void call(const std::string& method);
    void call(const std::string& method, const std::string& arg);
    /// Reads host fields; throw `JavaError` when they cannot be read.
    std::string staticStringField(const std::string& field);
    bool activityBoolField(const std::string& field);

    /// Queues a message for a coming frame; safe from any thread. Dropped when the queue is
    /// full, unless the game expects a message of its operation.
    void post(HostMessage message);
    /// Phase 2: delivers the oldest queued messages, at most `kDeliveredPerFrame`.
    void deliverMessages() override;

    /// The game awaits one message of operation `op` (a call's answer): the next one posted is
    /// kept however full the queue is. Safe from any thread.
    void expectMessage(const std::string& op);
    /// Withdraws one `expectMessage(op)` that no message has used (its call failed).
    void cancelExpected(const std::string& op);
    /// Messages dropped so far because the queue was full.
    std::size_t droppedMessages() const;
    /// Messages waiting for delivery.
    std::size_t queuedMessages() const;

    /// Where the host's own problems (a flood, a slow call) are told besides the log, which the
    /// game may have switched off; the command prints them.
    void setReporter(std::function<void(const std::string&)> reporter) {
        reporter_ = std::move(reporter);
    }
    /// What the host draws over the game in a window; null when it draws nothing.
    HostOverlay* overlay() const { return overlay_; }
    void setOverlay(HostOverlay* overlay) { overlay_ = overlay; }

  private:
    struct Queued {
        HostMessage message;
        bool expected;
    };
    void traceCall(const std::string& method, const std::string* arg, bool delivered);
    template <class F>
    void timedCall(const std::string& method, const std::string* arg, F&& call);
    void report(const std::string& line);
    /// Logs a message that reached no operation, once for each target and operation.
    void reportUndelivered(const HostMessage& message, const std::string& line);
    void deliver(const HostMessage& message);
    void traceDrops();

    Runtime& runtime_;
    std::unique_ptr<JavaBridge> bridge_;
    HostOverlay* overlay_ = nullptr;
    std::function<void(const std::string&)> reporter_;
    mutable std::mutex mutex_;
    std::deque<Queued> queue_;
    std::size_t ordinaryQueued_ = 0;
    std::map<std::string, int> expected_;
    std::size_t dropped_ = 0;
    std::size_t droppedTraced_ = 0;
    bool floodReported_ = false;
    std::set<std::string> slowReported_;
    std::set<std::string> reported_;
};

/// The current runtime's host.
Host& host();

}  // namespace engine
