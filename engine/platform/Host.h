#pragma once
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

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

/// The host activity as the game sees it: calls out through a `JavaBridge` (each traced), and
/// messages back through a queue that any thread may post to and that phase 2 of the frame
/// delivers. Only operations a component type declares as messages can be reached; any other
/// message is logged once for its target and operation, and dropped.
class Host : public Service {
  public:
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

    /// Queues a message for the next frame; safe from any thread.
    void post(HostMessage message);
    void deliverMessages() override;

  private:
    void traceCall(const std::string& method, const std::string* arg, bool delivered);
    /// Logs a message that reached no operation, once for each target and operation.
    void reportUndelivered(const HostMessage& message, const std::string& line);

    Runtime& runtime_;
    std::unique_ptr<JavaBridge> bridge_;
    std::mutex mutex_;
    std::vector<HostMessage> queue_;
    std::set<std::string> reported_;
};

/// The current runtime's host.
Host& host();

}  // namespace engine
