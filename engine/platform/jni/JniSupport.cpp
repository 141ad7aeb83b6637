/*
 * Gives the JNI code its scoped helpers: an environment for the current thread, a frame that frees
 * local references, a check that turns Java exceptions into `JavaError`, and text conversion. A
 * caller makes a `ThreadEnv` first and a `LocalFrame` inside it, then runs `check` after JNI calls
 * that can throw. Strings cross as UTF-16 through `newString` and `toUtf8`, with malformed text
 * replaced by U+FFFD instead of rejected.
 */
#include "engine/platform/jni/detail/JniSupport.h"

#include "engine/platform/JavaBridge.h"

namespace engine::jni {

// A thread the VM already knows is used as it is. One it does not know is attached and marked, so
// with nested objects the outermost does the detaching.
ThreadEnv::ThreadEnv(JavaVM* vm) : vm_(vm) {
    if (!vm_) throw JavaError("no Java runtime");
    void* env = nullptr;
    const jint got = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) {
        env_ = static_cast<JNIEnv*>(env);
        return;
    }
    if (got != JNI_EDETACHED) throw JavaError("the Java runtime offers no JNI 1.6 environment");
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("longshot native"), nullptr};
    if (vm_->AttachCurrentThread(&env, &args) != JNI_OK)
        throw JavaError("cannot attach this thread to the Java runtime");
    env_ = static_cast<JNIEnv*>(env);
    attached_ = true;
}

ThreadEnv::~ThreadEnv() {
    // Detaching a thread that was attached elsewhere would invalidate the environment its owner
    // still uses.
    if (attached_) vm_->DetachCurrentThread();
}

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    // When this fails the constructor throws, so the destructor does not run and no unmatched pop
    // follows.
    if (env_->PushLocalFrame(capacity) != 0) {
        env_->ExceptionClear();  // OutOfMemoryError
        throw JavaError("no room for a local reference frame");
    }
}

LocalFrame::~LocalFrame() {
    // Passing null carries no reference out of the frame, so results must be copied into C++
    // values before it ends.
    env_->PopLocalFrame(nullptr);
}

void check(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) return;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the calls below, because JNI forbids most calls while an exception is
    // pending.
    env->ExceptionClear();
    std::string text = "a Java exception";
    // The exception's own text, asked for with no exception pending; a failure here leaves
    // the plain text.
    if (thrown) {
        jclass type = env->GetObjectClass(thrown);
        jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else {
            auto s = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
            } else if (s) {
                if (const char* chars = env->GetStringUTFChars(s, nullptr)) {
                    text = chars;
                    env->ReleaseStringUTFChars(s, chars);
                } else {
                    env->ExceptionClear();
                }
                env->DeleteLocalRef(s);
            }
        }
        env->DeleteLocalRef(type);
        env->DeleteLocalRef(thrown);
    }
    throw JavaError(what + ": " + text);
}

jstring newString(JNIEnv* env, std::string_view text) {
    // `NewString` takes plain UTF-16, so zero characters and those past U+FFFF arrive intact;
    // `NewStringUTF` would expect Java's modified UTF-8.
    const std::u16string units = utf8ToUtf16(text);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
    check(env, "cannot make a Java string");
    if (!s) throw JavaError("cannot make a Java string");
    return s;
}

std::string toUtf8(JNIEnv* env, jstring s) {
    if (!s) return {};
    const jsize length = env->GetStringLength(s);
    std::u16string units(std::size_t(length), u'\0');
    env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(units.data()));
    check(env, "cannot read a Java string");
    return utf16ToUtf8(units);
}

// Decodes one sequence per turn. Bytes E2 82 AC: the lead keeps 2, then 82 makes it 0x82 and AC
// makes it 0x20AC, the euro sign.
std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xE  ? 2
                          : (lead >> 3) == 0x1E ? 3
                                                : -1;
        // A sequence cut off by the end of the text is invalid; this also keeps the loop below
        // within bounds.
        bool valid = extra >= 0 && i + std::size_t(extra) < text.size();
        char32_t code = lead & (0x7F >> (extra > 0 ? extra + 1 : 0));
        for (int k = 1; valid && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + std::size_t(k)]);
            valid = (c & 0xC0) == 0x80;
            code = (code << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // `valid` is tested first because `extra` is -1 for a bad lead byte and must not index the
        // table.
        valid = valid && code >= kLeast[extra] && code <= 0x10FFFF &&
                !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            out.push_back(u'\uFFFD');
            // Skips just one byte, so decoding resumes at the next possible lead: a truncated E2
            // 82 gives two U+FFFD.
            ++i;
            continue;
        }
        i += std::size_t(extra) + 1;
        if (code < 0x10000) {
            out.push_back(char16_t(code));
        } else {
            // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // A high surrogate counts as a pair only with a low one after it: D83D DE00 joins to
        // 0x1F600, and the extra increment skips the second unit.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;  // a lone surrogate
        }
        if (code < 0x80) {
            out.push_back(char(code));
        } else if (code < 0x800) {
            out.push_back(char(0xC0 | (code >> 6)));
            out.push_back(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(char(0xE0 | (code >> 12)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        } else {
            // U+1F600 becomes F0 9F 98 80, six bits in each byte after the lead.
            out.push_back(char(0xF0 | (code >> 18)));
            out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

}  // namespace engine::jni
