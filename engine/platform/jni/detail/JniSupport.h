#pragma once
#include <jni.h>

#include <string>
#include <string_view>

namespace engine::jni {

/// The JNI environment of the calling thread for one scope: a thread the VM does not know is
/// attached for the scope and detached at its end; a thread already attached stays so.
class ThreadEnv {
  public:
    /// Throws `JavaError` when the thread cannot be attached.
    explicit ThreadEnv(JavaVM* vm);
    ~ThreadEnv();
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;
    JNIEnv* operator->() const { return env_; }
    JNIEnv* get() const { return env_; }

  private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

/// A local reference frame for one scope: every local reference made inside is released when
/// it ends, on every path.
class LocalFrame {
  public:
    /// Throws `JavaError` when the VM cannot make room for `capacity` references.
    LocalFrame(JNIEnv* env, jint capacity);
    ~LocalFrame();
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

  private:
    JNIEnv* env_;
};

/// If a Java exception is pending: clears it and throws `JavaError` with `what` and the
/// exception's text. Call after every JNI function that can throw.
void check(JNIEnv* env, const std::string& what);

/// A Java string with the text of UTF-8 `text` (a byte that starts no valid sequence reads as
/// U+FFFD); throws `JavaError` when it cannot be made.
jstring newString(JNIEnv* env, std::string_view text);
/// The UTF-8 text of Java string `s` (null reads as empty); throws `JavaError` on failure.
std::string toUtf8(JNIEnv* env, jstring s);

/// UTF-8 to UTF-16 and back, as Java strings hold text.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace engine::jni
