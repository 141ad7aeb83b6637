/*
 * Exercises the two-way path between the game's host and Java code in an embedded JVM. Calls go
 * from host() through a JniBridge to the current Java activity, and answers come back as messages
 * that wait in the host's queue until a frame step hands them to a Receiver. The JniTest fixture
 * starts the VM, installs the bridge and launches the desktop activity before each test body, and
 * its destructor fails the test if the VM printed a warning. The Java struct is the tests' own way
 * into the VM, apart from the bridge under test. The Utf16 tests need no VM and check the string
 * conversions alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#include "engine/content/Schema.h"
#include "engine/platform/Host.h"
#include "engine/platform/jni/EmbeddedJvm.h"
#include "engine/platform/jni/JniBridge.h"
#include "engine/platform/jni/detail/JniSupport.h"
#include "game/hostrequests/HostRequests.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

/// Records each result and the thread and frame it arrived on.
class Receiver : public Component {
  public:
    struct Got {
        std::string arg;
        std::thread::id thread;
        long frame;
    };
    // Grows in order of delivery, so the tests can tell by index which answer came first.
    std::vector<Got> got;
    static void describe(Schema<Receiver>& s) {
        // Both message names lead to the same method, so flood noise and real results are counted
        // in one list. The host still tells them apart by name, which is what lets it favour an
        // awaited one.
        s.message("ReceiveRewardFromAndroid", &Receiver::ReceiveRewardFromAndroid);
        s.message("Noise", &Receiver::ReceiveRewardFromAndroid);
    }
    void ReceiveRewardFromAndroid(const std::string& arg) {
        got.push_back({arg, std::this_thread::get_id(), long(time().frameCount())});
    }
};

JavaVM* startVm() {
    JvmSettings s;
    s.classPath = {LONGSHOT_HOST_JAR, LONGSHOT_HOST_TESTS_JAR};
    s.properties = {"longshot.platformName=OPPO"};
    // With JNI checking on, the VM prints a warning when JNI is misused, and capturing the output
    // lets the fixture's destructor find it. Without either setting that check would pass without
    // having looked at anything.
    s.checkJni = true;
    s.captureOutput = true;
    std::string error;
    JavaVM* vm = EmbeddedJvm::start(s, error);
    // ADD_FAILURE is used because the ASSERT macros return without a value and so cannot stand in
    // a function that returns a pointer.
    if (!vm) ADD_FAILURE() << error;
    return vm;
}

/// Test-side JNI: one local frame per helper, every exception turned into a test failure.
struct Java {
    JavaVM* vm;

    // Passes the strings first and then the number, so a Java method taking both must declare the
    // long last. A null entry in strings becomes a Java null.
    void callStatic(const char* cls, const char* method, const char* sig,
                    const std::vector<const char*>& strings = {}, jlong number = 0) {
        jni::ThreadEnv env(vm);
        jni::LocalFrame frame(env.get(), 8);
        jclass c = env->FindClass(cls);
        // Each lookup is checked before the next JNI call, because most JNI functions must not be
        // called while an exception is pending. The text passed along tells which step failed.
        jni::check(env.get(), cls);
        jmethodID m = env->GetStaticMethodID(c, method, sig);
        jni::check(env.get(), method);
        std::vector<jvalue> args;
        for (const char* s : strings) {
            jvalue v;
            v.l = s ? jni::newString(env.get(), s) : nullptr;
            args.push_back(v);
        }
        // J is the JNI code for a long. With "(J)V" and 20 the array holds one jvalue whose j is
        // 20; "(Ljava/lang/String;)V" has only a small j, so no number is added.
        if (std::string(sig).find('J') != std::string::npos) {
            jvalue v;
            v.j = number;
            args.push_back(v);
        }
        // The A form takes its arguments as an array, which is what allows their count to be
        // decided at run time.
        env->CallStaticVoidMethodA(c, m, args.data());
        jni::check(env.get(), method);
    }
    // Makes an instance of the named class the current activity, in place of the desktop one;
    // nullptr leaves the game without a usable activity.
    void use(const char* activityClass) {
        callStatic("org/longshot/test/TestSupport", "use", "(Ljava/lang/String;)V",
                   {activityClass});
    }
    void launchDesktop() {
        std::string error;
        ASSERT_TRUE(launchDesktopActivity(vm, error)) << error;
    }
    /// The result of the static `TestSupport.method()`, a String[].
    std::vector<std::string> supportStrings(const char* method) {
        jni::ThreadEnv env(vm);
        jni::LocalFrame frame(env.get(), 8);
        jclass c = env->FindClass("org/longshot/test/TestSupport");
        jni::check(env.get(), "TestSupport");
        jmethodID m = env->GetStaticMethodID(c, method, "()[Ljava/lang/String;");
        jni::check(env.get(), method);
        auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(c, m));
        jni::check(env.get(), method);
        return toStrings(env.get(), array);
    }
    // A null element comes out as the text "null", so a caller cannot tell it from a Java string
    // that spells null.
    static std::vector<std::string> toStrings(JNIEnv* env, jobjectArray array) {
        std::vector<std::string> out;
        for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
            auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
            jni::check(env, "element");
            out.push_back(s ? jni::toUtf8(env, s) : "null");
            // The caller's frame asked for room for only eight references, so each element is
            // released before the next is fetched; otherwise a longer array would outgrow the
            // frame.
            env->DeleteLocalRef(s);
        }
        return out;
    }
    // Sends threads times each messages. The callers count on all of them having been sent by the
    // time this returns: one sets its done flag right after it, another compares the drop count.
    void flood(int threads, int each, const char* target, const char* op) {
        jni::ThreadEnv env(vm);
        jni::LocalFrame frame(env.get(), 8);
        jclass c = env->FindClass("org/longshot/test/TestSupport");
        jni::check(env.get(), "TestSupport");
        jmethodID m =
            env->GetStaticMethodID(c, "flood", "(IILjava/lang/String;Ljava/lang/String;)V");
        jni::check(env.get(), "flood");
        env->CallStaticVoidMethod(c, m, jint(threads), jint(each),
                                  jni::newString(env.get(), target), jni::newString(env.get(), op));
        jni::check(env.get(), "flood");
    }
    /// The result of `method()` on the current activity, a String[] with null as "null".
    std::vector<std::string> strings(const char* method) {
        jni::ThreadEnv env(vm);
        jni::LocalFrame frame(env.get(), 8);
        jclass player = env->FindClass("org/longshot/host/Player");
        jni::check(env.get(), "Player");
        jfieldID f = env->GetStaticFieldID(player, "currentActivity", "Ljava/lang/Object;");
        jni::check(env.get(), "currentActivity");
        jobject activity = env->GetStaticObjectField(player, f);
        // The field is declared as a plain Object, so the method is looked up on the class of the
        // instance itself. That makes this work for whichever activity is current, provided it has
        // the method.
        jclass type = env->GetObjectClass(activity);
        jmethodID m = env->GetMethodID(type, method, "()[Ljava/lang/String;");
        jni::check(env.get(), method);
        auto array = static_cast<jobjectArray>(env->CallObjectMethod(activity, m));
        jni::check(env.get(), method);
        std::vector<std::string> out;
        for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
            auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
            jni::check(env.get(), "element");
            out.push_back(s ? jni::toUtf8(env.get(), s) : "null");
            env->DeleteLocalRef(s);
        }
        return out;
    }
};

// The order of the members matters: java is initialised from vm, and members are initialised in
// the order they are declared.
struct JniTest : ::testing::Test {
    test::World w;
    std::ostringstream trace;
    JavaVM* vm = startVm();
    Java java{vm};
    JniBridge* bridge = nullptr;

    JniTest() {
        registerComponent<Receiver>(w.rt().registry(), "Receiver");
        w.rt().trace().open(&trace);
        auto b = std::make_unique<JniBridge>(vm);
        // The host takes ownership below, so this plain pointer is only good until setBridge is
        // called again.
        bridge = b.get();
        // This has to come before the move, which leaves b empty.
        b->receiveMessages(host());
        host().setBridge(std::move(b));
        java.launchDesktop();
    }
    ~JniTest() override {
        // Taking the output also empties it for the next test. A test that provokes a warning on
        // purpose must therefore take it first, as the last JniTest does.
        const std::string out = EmbeddedJvm::takeOutput();
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
        EXPECT_EQ(out.find("FATAL"), std::string::npos) << out;
    }
};

// Compares whole sorted lists, so a method missing in Java and an extra one not in the table both
// fail. An entry reads name() or name(String), which pins the signature too.
TEST_F(JniTest, TheJavaActivityOffersExactlyTheHostMethodsOfTheTable) {
    std::vector<std::string> table;
    for (const HostRequest& r : kHostRequests)
        table.push_back(std::string(r.method) +
                        (r.argument == HostArgument::None ? "()" : "(String)"));
    std::sort(table.begin(), table.end());
    EXPECT_EQ(java.supportStrings("hostMethods"), table);
}

TEST_F(JniTest, EveryHostMethodIsReachedWithItsArgumentUnchanged) {
    std::vector<std::string> methods, args;
    for (const HostRequest& r : kHostRequests) {
        // Requests that carry an argument are left to the loop below, which tries one of them with
        // several texts.
        if (r.argument != HostArgument::None) continue;
        host().call(r.method);
        methods.push_back(r.method);
        // A call without an argument is recorded as a Java null, which strings() gives back as
        // "null".
        args.push_back("null");
    }
    const char* rewarded = hostRequest("ADShowReward").method;
    // The empty text must arrive as an empty string and not as null. The emoji lies outside the
    // basic plane, where JNI's modified UTF-8 differs from real UTF-8, so passing the bytes
    // straight to NewStringUTF would garble it.
    for (const char* award : {"宝箱激励", "Reward", "", "奖励 🎁 \"x\"\n"}) {
        host().call(rewarded, award);
        methods.push_back(rewarded);
        args.push_back(award);
    }
    EXPECT_EQ(java.strings("calledMethods"), methods);
    EXPECT_EQ(java.strings("calledArgs"), args);
    EXPECT_NE(
        trace.str().find(R"("ev":"host","call":"ADShowReward","arg":"宝箱激励","delivered":true)"),
        std::string::npos);
}

TEST_F(JniTest, AMissingMethodIsDroppedWhileTheOthersKeepWorking) {
    java.use("org.longshot.test.PartialActivity");
    // A failed call throws, yet it is still written to the trace with delivered false, as checked
    // further down.
    EXPECT_THROW(host().call("ADShowBanner"), JavaError);
    EXPECT_THROW(host().call("ADShowNative", "Reward"), JavaError);  // no such signature
    host().call("ADShowNative");
    EXPECT_THROW(host().call("ADShowReward", "Reward"), JavaError);
    host().call("ADShowChaPing");
    EXPECT_THROW(host().staticStringField("platformName"), JavaError);  // null
    EXPECT_THROW(host().activityBoolField("EnableAD"), JavaError);
    EXPECT_NE(trace.str().find(R"("call":"ADShowBanner","arg":null,"delivered":false)"),
              std::string::npos);
    EXPECT_NE(trace.str().find(R"("call":"ADShowChaPing","arg":null,"delivered":true)"),
              std::string::npos);

    java.use(nullptr);
    EXPECT_THROW(host().call("ADShowNative"), JavaError);
    // Construction must succeed even though the class does not exist; the failure is expected at
    // the first call or field read. This bridge is never given to the host.
    JniBridge noPlayer(vm, {"org/longshot/NoSuchPlayer"});
    EXPECT_THROW(noPlayer.callActivity("ADShowNative"), JavaError);
    EXPECT_THROW(noPlayer.staticStringField("platformName"), JavaError);
}

TEST_F(JniTest, AThrowingHostMethodIsCaughtAndLeaksNothing) {
    java.use("org.longshot.test.ThrowingActivity");
    jni::ThreadEnv env(vm);
    // Holding env keeps this thread attached for the whole loop, so references leaked by the
    // bridge would pile up in this frame of 16 instead of vanishing with a detach. Past its
    // capacity the checked VM warns, and the destructor sees that.
    ASSERT_EQ(env->PushLocalFrame(16), 0);
    int caught = 0;
    for (int i = 0; i < 10000; ++i) {
        try {
            if (i % 2)
                bridge->callActivity("ADShowNative");
            else
                bridge->callActivity("ADShowReward", "宝箱激励");
        } catch (const JavaError& e) {
            ++caught;
            // Two rounds cover both methods: i = 0 calls ADShowReward with an argument and i = 1
            // calls ADShowNative without one. Repeating the text check 10000 times would add
            // nothing.
            if (i < 2) {
                EXPECT_NE(std::string(e.what()).find("Exception"), std::string::npos) << e.what();
            }
        }
    }
    // A Java exception left pending would spoil the next JNI call on this thread, so the bridge
    // has to clear it before it throws JavaError.
    EXPECT_FALSE(env->ExceptionCheck());
    env->PopLocalFrame(nullptr);
    EXPECT_EQ(caught, 10000);
    // The fields of the same activity still read.
    EXPECT_EQ(host().staticStringField("platformName"), "MI");
    EXPECT_FALSE(host().activityBoolField("EnableAD"));
}

TEST_F(JniTest, HostFieldsAreReadFromTheActivity) {
    EXPECT_EQ(host().staticStringField("platformName"), "OPPO");  // from the VM's properties
    java.callStatic("org/longshot/test/TestSupport", "setPlatformName", "(Ljava/lang/String;)V",
                    {"mi"});
    EXPECT_EQ(host().staticStringField("platformName"), "mi");
    java.callStatic("org/longshot/test/TestSupport", "setPlatformName", "(Ljava/lang/String;)V",
                    {nullptr});
    // A null field is an error and not an empty string, so callers have to be ready for JavaError
    // here.
    EXPECT_THROW(host().staticStringField("platformName"), JavaError);
    EXPECT_THROW(host().staticStringField("EnableAD"), JavaError);  // not a static String
    EXPECT_TRUE(host().activityBoolField("EnableAD"));
    host().call("CloseAD");
    EXPECT_FALSE(host().activityBoolField("EnableAD"));
    EXPECT_THROW(host().activityBoolField("platformName"), JavaError);
}

TEST_F(JniTest, TheResultIsDeliveredOnTheMainThreadAtTheNextFrame) {
    auto& r = w.add<Receiver>(w.create("AdEmpty"));
    const auto mainThread = std::this_thread::get_id();
    w.step();

    // Answered within the call, on this thread.
    host().call("ADShowReward", "Reward");
    const long asked = long(w.rt().time().frameCount());
    // The answer has already been given by now, but it only sits in the queue: components receive
    // messages during a step, never from inside host().call.
    EXPECT_TRUE(r.got.empty());
    w.step();
    ASSERT_EQ(r.got.size(), 1u);
    EXPECT_EQ(r.got[0].arg, "Reward");
    EXPECT_EQ(r.got[0].frame, asked + 1);
    EXPECT_EQ(r.got[0].thread, mainThread);

    // Sent from a Java thread of its own.
    java.callStatic("org/longshot/test/TestSupport", "sendFromThread",
                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                    {"AdEmpty", "ReceiveRewardFromAndroid", "fail: 网络错误"});
    // Still one, because no step has run since the Java thread sent its message. The step below
    // finds it only if sendFromThread returns after the message was queued.
    EXPECT_EQ(r.got.size(), 1u);
    w.step();
    ASSERT_EQ(r.got.size(), 2u);
    EXPECT_EQ(r.got[1].arg, "fail: 网络错误");
    EXPECT_EQ(r.got[1].thread, mainThread);

    // The desktop activity's video thread answers later.
    java.callStatic("org/longshot/test/TestSupport", "setRewardDelay", "(J)V", {}, 20);
    host().call("ADShowReward", "Reward");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The steps belong inside the wait, since a queued answer is delivered by a step alone. The
    // ten second limit turns a lost answer into a failed assertion instead of a hang.
    while (r.got.size() < 3 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        w.step();
    }
    ASSERT_EQ(r.got.size(), 3u);
    EXPECT_EQ(r.got[2].arg, "Reward");
    EXPECT_EQ(r.got[2].thread, mainThread);

    // Once the bridge is gone, messages are dropped.
    host().setBridge(std::make_unique<NoJavaBridge>());
    java.callStatic("org/longshot/test/TestSupport", "sendFromThread",
                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                    {"AdEmpty", "ReceiveRewardFromAndroid", "Reward"});
    // One step would deliver a queued message, as shown above; the second leaves room for a late
    // one.
    w.step(2);
    EXPECT_EQ(r.got.size(), 3u);
}

TEST_F(JniTest, AHostFloodingFromManyThreadsIsBoundedAndTheAwaitedResultStillArrives) {
    auto& r = w.add<Receiver>(w.create("AdEmpty"));
    w.step();
    constexpr int kThreads = 8, kEach = 3000;
    std::atomic<bool> done = false;
    // flood blocks until everything is sent, so it needs a thread of its own while this one keeps
    // stepping the world.
    std::thread sender([&] {
        java.flood(kThreads, kEach, "AdEmpty", "Noise");
        done = true;
    });
    // The game goes on while eight Java threads send without pause.
    std::map<long, int> perFrame;
    std::size_t seen = 0;
    // done is read before the queue. Once it is true nothing more can be added, so an empty queue
    // then means the end. Asked the other way round, messages sent between the two reads could be
    // left behind.
    while (!done || host().queuedMessages() > 0) {
        w.step();
        // seen marks how far the list has been counted, so each message is added once, under the
        // frame that delivered it.
        for (; seen < r.got.size(); ++seen) ++perFrame[r.got[seen].frame];
    }
    sender.join();
    for (const auto& [frame, n] : perFrame) EXPECT_LE(n, int(Host::kDeliveredPerFrame)) << frame;
    // Nothing is lost without being counted: delivered and dropped together make 8 * 3000 = 24000.
    EXPECT_EQ(r.got.size() + host().droppedMessages(), std::size_t(kThreads * kEach));
    EXPECT_GT(host().droppedMessages(), 0u);

    // With the queue full again, the result the game awaits is kept; the noise past it is not.
    const std::size_t before = r.got.size(), droppedBefore = host().droppedMessages();
    // No step runs during this flood, so the queue fills to its capacity and exactly the last ten
    // messages are dropped.
    java.flood(1, int(Host::kQueueCapacity) + 10, "AdEmpty", "Noise");
    // Naming the message as awaited lets it in although the queue is full, which is why the drop
    // count below stays at ten more than before.
    host().expectMessage("ReceiveRewardFromAndroid");
    java.callStatic("org/longshot/test/TestSupport", "sendFromThread",
                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                    {"AdEmpty", "ReceiveRewardFromAndroid", "Reward"});
    EXPECT_EQ(host().droppedMessages(), droppedBefore + 10);
    // The division gives the frames needed for the full queue. The two extra steps cover a
    // remainder and the one message above capacity.
    w.step(int(Host::kQueueCapacity / Host::kDeliveredPerFrame) + 2);
    ASSERT_EQ(r.got.size(), before + Host::kQueueCapacity + 1);
    EXPECT_EQ(r.got.back().arg, "Reward");

    int reports = 0;
    for (const auto& line : w.logs())
        reports += line.text.find("messages before the game could take them") != std::string::npos;
    EXPECT_EQ(reports, 1) << "a flood is told once";
    EXPECT_NE(trace.str().find(R"("ev":"hostDropped","count":10,)"), std::string::npos);
}

TEST_F(JniTest, AHostMethodThatKeepsTheGameWaitingIsToldOnceForThatMethod) {
    java.use("org.longshot.test.SlowActivity");
    std::vector<std::string> told;
    host().setReporter([&](const std::string& line) { told.push_back(line); });
    host().call("ADShowNative");
    host().call("ADShowNative");
    // Both calls are slow but only the first is reported, so a host that is always slow does not
    // fill the log.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Host method ADShowNative kept the game waiting"), std::string::npos)
        << told[0];
    EXPECT_TRUE(w.logged("Host method ADShowNative kept the game waiting"));
}

TEST_F(JniTest, AThreadTheVmDoesNotKnowIsAttachedForTheCallAndDetachedAfter) {
    jint before = -1, after = -1;
    bool threw = false;
    std::thread([&] {
        // GetEnv only asks whether the thread is attached and does not attach it, so it can be
        // used before and after without disturbing the result.
        void* env = nullptr;
        before = vm->GetEnv(&env, JNI_VERSION_1_6);
        try {
            bridge->callActivity("ADShowNative");
            bridge->callActivity("ADShowReward", "宝箱激励");
        } catch (const JavaError&) {
            threw = true;
        }
        after = vm->GetEnv(&env, JNI_VERSION_1_6);
    }).join();
    EXPECT_FALSE(threw);
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(after, JNI_EDETACHED);

    // A thread that was attached already stays attached.
    std::thread([&] {
        JNIEnv* env = nullptr;
        ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr), JNI_OK);
        bridge->callActivity("ADShowChaPing");
        void* again = nullptr;
        // Had the bridge detached a thread it did not attach, the caller's own env would have
        // become invalid. The thread attached itself, so it also detaches itself before it ends.
        after = vm->GetEnv(&again, JNI_VERSION_1_6);
        vm->DetachCurrentThread();
    }).join();
    EXPECT_EQ(after, JNI_OK);
    EXPECT_EQ(java.strings("calledMethods"),
              (std::vector<std::string>{"ADShowNative", "ADShowReward", "ADShowChaPing"}));
}

TEST_F(JniTest, TheVmOutputIsCapturedSoMisuseWouldFailTheseTests) {
    jni::ThreadEnv env(vm);
    // The failed lookup leaves an exception pending, which the next call needs in order to be
    // misuse.
    env->FindClass("org/longshot/NoSuchClass");
    // A JNI call with an exception pending: the kind of fault -Xcheck:jni reports.
    env->GetVersion();
    env->ExceptionClear();
    // Taking the output here also keeps the provoked warning from failing the test in the
    // destructor.
    EXPECT_NE(EmbeddedJvm::takeOutput().find("WARNING"), std::string::npos);
}

TEST(Utf16, TextSurvivesTheTripThroughJavaStrings) {
    for (const std::string text : {"", "Reward", "宝箱激励", "🎁 x"}) {
        EXPECT_EQ(jni::utf16ToUtf8(jni::utf8ToUtf16(text)), text);
    }
    // U+1F381 less 0x10000 is 0xF381. Its upper ten bits, 0x3C, give D83C and its lower ten,
    // 0x381, give DF81.
    EXPECT_EQ(jni::utf8ToUtf16("🎁"), std::u16string(u"\xD83C\xDF81"));
    // The literal is split because b is a hex digit and would otherwise become part of the \xFF
    // escape. The cut-off three-byte sequence E5 AE yields one replacement character per byte,
    // hence two.
    EXPECT_EQ(jni::utf8ToUtf16("a\xFF"
                               "b\xE5\xAE"),
              std::u16string(u"a\uFFFDb\uFFFD\uFFFD"));
    EXPECT_EQ(jni::utf8ToUtf16("\xC0\xAF"), std::u16string(u"\uFFFD\uFFFD"));  // overlong
    // A high surrogate with no low one after it becomes a single U+FFFD, and the y behind it is
    // kept.
    EXPECT_EQ(jni::utf16ToUtf8(std::u16string(u"x\xD800y")), "x\uFFFDy");
}

TEST(Utf16, EveryLengthOfUtf8MeetsJavaStringsAtItsEnds) {
    // The first and last code point of each UTF-8 length, and of each UTF-16 form.
    const struct {
        std::u16string units;
        std::string bytes;
    } cases[] = {
        {u"\u007F", "\x7F"},
        {u"\u0080", "\xC2\x80"},
        {u"\u07FF", "\xDF\xBF"},
        {u"\u0800", "\xE0\xA0\x80"},
        {u"\uD7FF", "\xED\x9F\xBF"},
        {u"\uE000", "\xEE\x80\x80"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        {u"\xD800\xDC00", "\xF0\x90\x80\x80"},
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(jni::utf16ToUtf8(c.units), c.bytes);
        EXPECT_EQ(jni::utf8ToUtf16(c.bytes), c.units);
    }
}

}  // namespace
