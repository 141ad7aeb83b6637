/*
 * Starts the process's Java runtime from a library opened at run time, keeps the one VM pointer,
 * and launches the desktop activity inside it. `start` opens the library, turns the settings into
 * VM options and stores the VM in `gJvm` once creation succeeds; `vm` reads that pointer under the
 * same mutex. The VM's own text arrives through `vmPrint` and waits in `gOutput` until
 * `takeOutput` empties it. `launchDesktopActivity` needs the VM that `start` returned.
 */
#include "engine/platform/jni/EmbeddedJvm.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/platform/JavaBridge.h"
#include "engine/platform/jni/detail/JniSupport.h"

namespace engine {

namespace {

std::mutex gJvmMutex;
JavaVM* gJvm = nullptr;

// Separate from `gJvmMutex`, which `start` holds while the VM is created: text printed during
// creation takes this one, so it cannot deadlock with `start`.
std::mutex gOutputMutex;
bool gCapture = false;
std::string gOutput;

// The VM writes its own messages (the -Xcheck:jni warnings among them) through this hook.
jint JNICALL vmPrint(FILE* stream, const char* format, va_list args) {
    // Measuring the text consumes an argument list, so the first pass works on a copy and `args`
    // stays fresh for the second.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return n;
    // One byte more than the text, for the terminator `vsnprintf` writes; the resize below drops
    // it again.
    std::string text(std::size_t(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(std::size_t(n));
    std::fwrite(text.data(), 1, text.size(), stream ? stream : stderr);
    std::lock_guard lock(gOutputMutex);
    if (gCapture) gOutput += text;
    return n;
}

using CreateJavaVm = jint(JNICALL*)(JavaVM**, void**, void*);

// The VM library is opened only when a Java host is asked for: linked in, it would be mapped
// and relocated at every start of the program.
CreateJavaVm loadJvm(std::string& error) {
    const char* chosen = std::getenv("LONGSHOT_JVM");
    const std::string library = chosen && *chosen ? chosen : LONGSHOT_JVM_LIBRARY;
    // RTLD_NOW resolves the library's symbols here, so an unresolved one is reported through
    // `error` rather than during a later call.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* why = dlerror();
        error = "the Java runtime " + library + " cannot be loaded (" + (why ? why : "") + ")";
        return nullptr;
    }
    auto create = reinterpret_cast<CreateJavaVm>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create) {
        error = "the Java runtime " + library + " has no JNI_CreateJavaVM";
        return nullptr;
    }
    return create;
}

}  // namespace

JavaVM* EmbeddedJvm::start(const JvmSettings& settings, std::string& error) {
    std::lock_guard lock(gJvmMutex);
    if (gJvm) return gJvm;
    const CreateJavaVm create = loadJvm(error);
    if (!create) return nullptr;
    {
        // Set before the VM exists, so its startup messages are captured too.
        std::lock_guard out(gOutputMutex);
        gCapture = settings.captureOutput;
    }
    std::vector<std::string> texts;
    std::string path = "-Djava.class.path=";
    // Entries "a.jar" and "classes" give "-Djava.class.path=a.jar:classes".
    for (std::size_t i = 0; i < settings.classPath.size(); ++i)
        path += (i ? ":" : "") + settings.classPath[i];
    texts.push_back(path);
    for (const std::string& p : settings.properties) texts.push_back("-D" + p);
    // The game, not the VM, decides what Ctrl+C and the other signals do.
    texts.push_back("-Xrs");
    if (settings.checkJni) texts.push_back("-Xcheck:jni");
    // The options point into the strings of `texts`, so that vector must be complete first: a
    // later `push_back` could move them.
    std::vector<JavaVMOption> options;
    for (std::string& t : texts) options.push_back({t.data(), nullptr});
    options.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vmPrint)});

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = jint(options.size());
    args.options = options.data();
    // An option the VM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (result != JNI_OK) {
        error = "the Java runtime does not start (JNI error " + std::to_string(result) + ")";
        return nullptr;
    }
    gJvm = vm;
    return gJvm;
}

JavaVM* EmbeddedJvm::vm() {
    std::lock_guard lock(gJvmMutex);
    return gJvm;
}

std::string EmbeddedJvm::takeOutput() {
    std::lock_guard lock(gOutputMutex);
    std::string out;
    out.swap(gOutput);
    return out;
}

bool launchDesktopActivity(JavaVM* vm, std::string& error) {
    try {
        jni::ThreadEnv env(vm);
        // The launched activity's local reference goes with this frame; no reference to it is kept
        // here.
        jni::LocalFrame frame(env.get(), 4);
        jclass type = env->FindClass("org/longshot/host/DesktopHostActivity");
        jni::check(env.get(), "no desktop host activity");
        jmethodID launch =
            env->GetStaticMethodID(type, "launch", "()Lorg/longshot/host/DesktopHostActivity;");
        jni::check(env.get(), "the desktop host activity has no launch()");
        env->CallStaticObjectMethod(type, launch);
        jni::check(env.get(), "the desktop host activity does not launch");
        return true;
    } catch (const JavaError& e) {
        error = e.what();
        return false;
    }
}

}  // namespace engine
