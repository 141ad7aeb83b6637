#pragma once
#include <stdexcept>
#include <string>

namespace engine {

/// A call into the Java side failed (no Java runtime, no such method or field, a Java exception).
class JavaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The game's only way to the host activity. Every call finds the activity anew; a failure
/// throws `JavaError`.
class JavaBridge {
  public:
    virtual ~JavaBridge() = default;
    /// Calls the void method `method` of the current activity without arguments.
    virtual void callActivity(const std::string& method) = 0;
    /// Calls the void method `method` of the current activity with one Java string.
    virtual void callActivity(const std::string& method, const std::string& arg) = 0;
    /// Reads the static string field `field` of the activity's class.
    virtual std::string staticStringField(const std::string& field) = 0;
    /// Reads the boolean instance field `field` of the current activity.
    virtual bool activityBoolField(const std::string& field) = 0;
};

/// No Java runtime: every call fails.
class NoJavaBridge final : public JavaBridge {
  public:
    void callActivity(const std::string& method) override { fail(method); }
    void callActivity(const std::string& method, const std::string&) override { fail(method); }
    std::string staticStringField(const std::string& field) override { fail(field); }
    bool activityBoolField(const std::string& field) override { fail(field); }

  private:
    [[noreturn]] static void fail(const std::string& what) {
        throw JavaError("no Java runtime: cannot reach \"" + what + "\"");
    }
};

}  // namespace engine
