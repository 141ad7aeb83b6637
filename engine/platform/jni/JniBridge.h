#pragma once
#include <jni.h>

#include <string>

#include "engine/platform/JavaBridge.h"

namespace engine {

class Host;

/// Where the Java side keeps the activity: the player class (JNI form, slashes), its static
/// field holding the current activity, and that field's type signature.
struct JniPlayer {
    std::string playerClass = "org/longshot/host/Player";
    std::string activityField = "currentActivity";
    std::string activityType = "Ljava/lang/Object;";
};

/// The bridge over JNI, as an Android build uses it with the VM it is given. Every call opens
/// the player class and reads the activity anew, from any thread (one the VM does not know is
/// attached for the call); every local reference is released and every Java exception cleared
/// and turned into `JavaError`, on failure paths too. Only the VM is kept.
class JniBridge final : public JavaBridge {
  public:
    JniBridge(JavaVM* vm, JniPlayer player = {});
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    /// Registers the player class's native `sendMessage(String target, String op, String arg)`
    /// so that it posts a host message to `host`, from any Java thread, until this bridge is
    /// gone (later messages are dropped). Throws `JavaError` when it cannot be registered.
    void receiveMessages(Host& host);

    void callActivity(const std::string& method) override;
    void callActivity(const std::string& method, const std::string& arg) override;
    std::string staticStringField(const std::string& field) override;
    bool activityBoolField(const std::string& field) override;

  private:
    void call(const std::string& method, const std::string* arg);

    JavaVM* vm_;
    JniPlayer player_;
    Host* messages_ = nullptr;
};

}  // namespace engine
