/*
 * Carries the game's calls to the current Java activity and Java's messages back to the game's
 * host. Each outgoing call gets an environment for its thread, opens a local frame, looks up the
 * activity through the player class, then finds the member by name and signature and checks for a
 * Java exception after each step that may raise one. Incoming messages enter through the native
 * `sendMessage`, which posts to the host in `gMessageHost`. That pointer is shared by the whole
 * process and guarded by a mutex; `receiveMessages` sets it and the bridge's destructor clears it.
 */
#include "engine/platform/jni/JniBridge.h"

#include <mutex>

#include "engine/platform/Host.h"
#include "engine/platform/jni/detail/JniSupport.h"

namespace engine {

namespace {

// A handful of references a call makes: the player class, the activity, its class, a string.
constexpr jint kFrameCapacity = 8;

/// Opens the player class and reads its current activity; both stay in the caller's frame.
jobject currentActivity(JNIEnv* env, const JniPlayer& player) {
    jclass playerClass = env->FindClass(player.playerClass.c_str());
    jni::check(env, "no player class " + player.playerClass);
    jfieldID field = env->GetStaticFieldID(playerClass, player.activityField.c_str(),
                                           player.activityType.c_str());
    jni::check(env, "no activity field " + player.activityField);
    jobject activity = env->GetStaticObjectField(playerClass, field);
    jni::check(env, "cannot read " + player.activityField);
    if (!activity) throw JavaError("no current activity");
    return activity;
}

// The host that messages from Java go to; Java threads post while the game may end.
std::mutex gMessageHostMutex;
// Null while no host is receiving; a message that arrives then is dropped.
Host* gMessageHost = nullptr;

void JNICALL sendMessage(JNIEnv* env, jclass, jstring target, jstring op, jstring arg) {
    // The exception thrown here stays pending and is raised in the Java caller once this function
    // returns. A null `arg` is allowed and becomes empty text.
    if (!target || !op) {
        if (jclass npe = env->FindClass("java/lang/NullPointerException")) {
            env->ThrowNew(npe, "sendMessage needs a target object and an operation");
            env->DeleteLocalRef(npe);
        }
        return;
    }
    HostMessage message;
    // A C++ exception must not unwind into the VM's frames, so `JavaError` ends here.
    try {
        message = {jni::toUtf8(env, target), jni::toUtf8(env, op), jni::toUtf8(env, arg)};
    } catch (const JavaError&) {
        return;  // the text could not be read; the exception was cleared
    }
    // Held through `post`, so a bridge being destroyed waits for a message under way before its
    // host can go. The text is converted beforehand to keep the lock short.
    std::lock_guard lock(gMessageHostMutex);
    if (gMessageHost) gMessageHost->post(std::move(message));
}

}  // namespace

JniBridge::JniBridge(JavaVM* vm, JniPlayer player) : vm_(vm), player_(std::move(player)) {}

JniBridge::~JniBridge() {
    std::lock_guard lock(gMessageHostMutex);
    // Another bridge may have registered a different host since; that one keeps receiving.
    if (messages_ && gMessageHost == messages_) gMessageHost = nullptr;
}

void JniBridge::callActivity(const std::string& method) {
    call(method, nullptr);
}

void JniBridge::callActivity(const std::string& method, const std::string& arg) {
    call(method, &arg);
}

// A null `arg` picks the method without parameters, while an empty string still picks the one
// taking a String. The Java method must return void, as the signature is part of the lookup.
void JniBridge::call(const std::string& method, const std::string* arg) {
    jni::ThreadEnv env(vm_);
    // Declared after `env`, so the frame is popped before the thread is detached.
    jni::LocalFrame frame(env.get(), kFrameCapacity);
    jobject activity = currentActivity(env.get(), player_);
    jclass type = env->GetObjectClass(activity);
    const char* signature = arg ? "(Ljava/lang/String;)V" : "()V";
    jmethodID id = env->GetMethodID(type, method.c_str(), signature);
    jni::check(env.get(), "the activity has no method " + method + signature);
    if (arg) {
        jstring text = jni::newString(env.get(), *arg);
        env->CallVoidMethod(activity, id, text);
    } else {
        env->CallVoidMethod(activity, id);
    }
    jni::check(env.get(), method + " threw");
}

std::string JniBridge::staticStringField(const std::string& field) {
    jni::ThreadEnv env(vm_);
    jni::LocalFrame frame(env.get(), kFrameCapacity);
    jobject activity = currentActivity(env.get(), player_);
    jclass type = env->GetObjectClass(activity);
    jfieldID id = env->GetStaticFieldID(type, field.c_str(), "Ljava/lang/String;");
    jni::check(env.get(), "the activity's class has no static String " + field);
    auto value = static_cast<jstring>(env->GetStaticObjectField(type, id));
    jni::check(env.get(), "cannot read " + field);
    // Without this test a null field would read as empty text, since `toUtf8` turns null into "".
    if (!value) throw JavaError(field + " is null");
    return jni::toUtf8(env.get(), value);
}

bool JniBridge::activityBoolField(const std::string& field) {
    jni::ThreadEnv env(vm_);
    jni::LocalFrame frame(env.get(), kFrameCapacity);
    jobject activity = currentActivity(env.get(), player_);
    jclass type = env->GetObjectClass(activity);
    jfieldID id = env->GetFieldID(type, field.c_str(), "Z");
    jni::check(env.get(), "the activity has no boolean " + field);
    const jboolean value = env->GetBooleanField(activity, id);
    jni::check(env.get(), "cannot read " + field);
    return value == JNI_TRUE;
}

void JniBridge::receiveMessages(Host& host) {
    jni::ThreadEnv env(vm_);
    jni::LocalFrame frame(env.get(), kFrameCapacity);
    jclass playerClass = env->FindClass(player_.playerClass.c_str());
    jni::check(env.get(), "no player class " + player_.playerClass);
    JNINativeMethod natives[] = {
        {const_cast<char*>("sendMessage"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&sendMessage)}};
    // Registration comes before the host is published, so a failure leaves the previous receiver
    // in place.
    const jint result = env->RegisterNatives(playerClass, natives, 1);
    jni::check(env.get(), "cannot register sendMessage");
    if (result != JNI_OK) throw JavaError("cannot register sendMessage");
    std::lock_guard lock(gMessageHostMutex);
    gMessageHost = &host;
    messages_ = &host;
}

}  // namespace engine
