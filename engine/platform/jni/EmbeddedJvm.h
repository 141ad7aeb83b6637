#pragma once
#include <jni.h>

#include <string>
#include <vector>

namespace engine {

/// How the desktop's Java runtime is started.
struct JvmSettings {
    /// Jars and folders the classes are loaded from.
    std::vector<std::string> classPath;
    /// System properties, each "name=value".
    std::vector<std::string> properties;
    /// Runs the VM with -Xcheck:jni, which reports JNI misuse in the VM's output.
    bool checkJni = false;
    /// Keeps a copy of what the VM itself writes (its warnings), for `takeOutput`.
    bool captureOutput = false;
};

/// The one Java runtime of a desktop process (a process can start only one). On Android the
/// VM is given to the game instead.
class EmbeddedJvm {
  public:
    /// Loads the VM library (`LONGSHOT_JVM` if set, else the JDK's the build found) and starts
    /// the VM with `settings` on the first call; later calls return the same VM and ignore
    /// their settings. Null with `error` set when it cannot be loaded or started.
    static JavaVM* start(const JvmSettings& settings, std::string& error);
    /// The VM, or null before a successful `start`.
    static JavaVM* vm();
    /// What the VM wrote since the last call (only with `captureOutput`).
    static std::string takeOutput();
};

/// Makes a new desktop host activity (`org.longshot.host.DesktopHostActivity.launch()`) the
/// player's current one; false with `error` set on failure.
bool launchDesktopActivity(JavaVM* vm, std::string& error);

}  // namespace engine
