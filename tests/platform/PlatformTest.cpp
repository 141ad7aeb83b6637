/*
 * Checks how the engine deals with its host platform: calls out through a Java bridge, messages in
 * through a bounded queue, web addresses to open, and text resources read from a folder. Each test
 * gets a new world whose trace goes to a string stream, so results are judged by return values and
 * exceptions as well as by the traced JSON. Posting only queues a message; components receive it
 * when the world steps, so a test posts, steps and then looks.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/content/Schema.h"
#include "engine/platform/Application.h"
#include "engine/platform/Host.h"
#include "engine/platform/Resources.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

class Receiver : public Component {
  public:
    std::vector<std::string> got;
    // A host message can reach only what is registered with message. secret is registered as a
    // method, so a post that names it is refused and logged.
    static void describe(Schema<Receiver>& s) {
        s.message("ReceiveRewardFromAndroid", &Receiver::ReceiveRewardFromAndroid);
        s.method("secret", &Receiver::secret);
    }
    void ReceiveRewardFromAndroid(const std::string& arg) { got.push_back(arg); }
    void secret() { got.push_back("secret"); }
};

/// Records calls; fails the ones named in `failing`.
class FakeBridge : public JavaBridge {
  public:
    std::vector<std::string> calls;
    std::string failing;
    void callActivity(const std::string& m) override { record(m); }
    void callActivity(const std::string& m, const std::string& a) override {
        record(m + "(" + a + ")");
    }
    std::string staticStringField(const std::string&) override { return "OPPO"; }
    bool activityBoolField(const std::string&) override { return true; }

  private:
    void record(const std::string& c) {
        // An empty prefix matches every string, so the empty check keeps a bridge with nothing set
        // to fail from throwing. Matching by prefix means CloseAD would also fail CloseAD(x). The
        // throw comes before the push, so a failed call is not in calls.
        if (c.rfind(failing, 0) == 0 && !failing.empty()) throw JavaError("no method " + c);
        calls.push_back(c);
    }
};

struct PlatformTest : ::testing::Test {
    test::World w;
    std::ostringstream trace;
    PlatformTest() {
        registerComponent<Receiver>(w.rt().registry(), "Receiver");
        w.rt().trace().open(&trace);
    }
};

TEST_F(PlatformTest, WithoutJavaEveryCallFailsAndIsTracedAsNotDelivered) {
    EXPECT_THROW(host().call("ADShowNative"), JavaError);
    EXPECT_THROW(host().call("ADShowReward", "Reward"), JavaError);
    EXPECT_THROW(host().staticStringField("platformName"), JavaError);
    EXPECT_THROW(host().activityBoolField("EnableAD"), JavaError);
    // The trace line is written although the call threw, and a call without an argument has null
    // there, not an empty string.
    EXPECT_NE(trace.str().find(R"("ev":"host","call":"ADShowNative","arg":null,"delivered":false)"),
              std::string::npos)
        << trace.str();
    EXPECT_NE(
        trace.str().find(R"("ev":"host","call":"ADShowReward","arg":"Reward","delivered":false)"),
        std::string::npos);
}

TEST_F(PlatformTest, BridgeCallsGoThroughAndFailuresComeBack) {
    auto bridge = std::make_unique<FakeBridge>();
    // The reference is taken before the move, because bridge is null afterwards; it stays usable
    // only while the host keeps the object.
    FakeBridge& b = *bridge;
    b.failing = "CloseAD";
    host().setBridge(std::move(bridge));
    host().call("ADShowChaPing");
    host().call("ADShowReward", "宝箱激励");
    EXPECT_THROW(host().call("CloseAD"), JavaError);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"ADShowChaPing", "ADShowReward(宝箱激励)"}));
    EXPECT_EQ(host().staticStringField("platformName"), "OPPO");
}

TEST_F(PlatformTest, HostMessagesArriveInTheNextFrameFromAnyThreadAndOnlyDeclaredOperations) {
    auto& ad = w.create("AdEmpty");
    auto& r = w.add<Receiver>(ad);
    // Joining at once puts this message in the queue before the next two and leaves no thread
    // running when the world steps.
    std::thread([&] { host().post({"AdEmpty", "ReceiveRewardFromAndroid", "Reward"}); }).join();
    host().post({"AdEmpty", "secret", ""});
    host().post({"Nowhere", "ReceiveRewardFromAndroid", "Reward"});
    EXPECT_TRUE(r.got.empty());
    w.step();
    EXPECT_EQ(r.got, (std::vector<std::string>{"Reward"}));
    EXPECT_TRUE(w.logged("Host message secret: \"AdEmpty\" has no component that takes it"));
    EXPECT_TRUE(w.logged("Host message ReceiveRewardFromAndroid: no object at \"Nowhere\""));
    EXPECT_NE(
        trace.str().find(
            R"("ev":"hostMessage","target":"AdEmpty","op":"ReceiveRewardFromAndroid","arg":"Reward")"),
        std::string::npos);
}

TEST_F(PlatformTest, AFloodingHostIsBoundedButTheAnswerTheGameAwaitsIsKept) {
    auto& r = w.add<Receiver>(w.create("AdEmpty"));
    std::vector<std::string> told;
    host().setReporter([&](const std::string& line) { told.push_back(line); });
    host().expectMessage("ReceiveRewardFromAndroid");
    host().expectMessage("ReceiveRewardFromAndroid");
    host().cancelExpected("ReceiveRewardFromAndroid");  // that call failed: one answer is due
    constexpr int kThreads = 8, kEach = 500;
    std::vector<std::thread> senders;
    // t is captured by copy because the loop changes it while the threads run. Together they post
    // 8 * 500 = 4000 messages.
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                host().post({"AdEmpty", "Noise", std::to_string(t) + ":" + std::to_string(i)});
        });
    for (auto& t : senders) t.join();
    // With the senders joined the queue is already full of noise, so this answer gets in only
    // through the one expectation still open, and the next finds none.
    host().post({"AdEmpty", "ReceiveRewardFromAndroid", "Reward"});
    host().post({"AdEmpty", "ReceiveRewardFromAndroid", "a second, unawaited answer"});
    // 4000 noise messages and 2 answers make 4002 posts. With a capacity of 256 the queue keeps
    // 257, and 4002 - 257 = 3745 are dropped, which equals 4000 - 256 + 1.
    EXPECT_EQ(host().queuedMessages(), Host::kQueueCapacity + 1);
    EXPECT_EQ(host().droppedMessages(), kThreads * kEach - Host::kQueueCapacity + 1);

    // A bounded number a frame, oldest first; the awaited answer comes behind the noise.
    w.step();
    EXPECT_EQ(host().queuedMessages(), Host::kQueueCapacity + 1 - Host::kDeliveredPerFrame);
    // One frame has already run, so this makes capacity / per-frame + 1 frames in all, enough for
    // the one message beyond the capacity.
    w.step(int(Host::kQueueCapacity / Host::kDeliveredPerFrame));
    ASSERT_EQ(r.got.size(), 1u);
    EXPECT_EQ(r.got[0], "Reward");
    EXPECT_EQ(host().queuedMessages(), 0u);
    ASSERT_EQ(told.size(), 1u) << "the flood is told once";
    EXPECT_NE(told[0].find("more than 256 messages"), std::string::npos) << told[0];
    const std::string dropped = std::to_string(kThreads * kEach - Host::kQueueCapacity + 1);
    EXPECT_NE(trace.str().find(R"("ev":"hostDropped","count":)" + dropped), std::string::npos);

    // Another flood later is counted and traced, not told again.
    for (std::size_t i = 0; i < Host::kQueueCapacity + 5; ++i)
        host().post({"AdEmpty", "Noise", "again"});
    w.step();
    EXPECT_EQ(told.size(), 1u);
    // Nothing is awaited now, so exactly 5 of the capacity + 5 posts are dropped. The traced count
    // covers this flood alone, without the earlier total.
    EXPECT_NE(trace.str().find(R"("ev":"hostDropped","count":5,)"), std::string::npos);
}

TEST_F(PlatformTest, OpenUrlTakesOnlyWebAddresses) {
    struct Case {
        std::string url;
        bool opens;
    };
    // The scheme is matched in either letter case, but something must follow it, and an address
    // with a line break in it is refused.
    const Case cases[] = {{"https://example.com/privacy", true},
                          {"HTTP://example.com", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"https://", false},
                          {"https://a.com/\nrm -rf", false},
                          {"", false}};
    for (const Case& c : cases) EXPECT_EQ(app().openURL(c.url), c.opens) << c.url;
    EXPECT_EQ(app().openedUrls().size(), 2u);
}

TEST_F(PlatformTest, TextResourcesLoadByPathAndStayInsideTheirFolder) {
    EXPECT_EQ(resources().loadText("lists/privacy"), "第一行\n第二行\n");
    EXPECT_EQ(resources().loadText("lists/none"), std::nullopt);
    // A path that climbs out of the folder or is absolute gives the same empty result as a missing
    // file.
    EXPECT_EQ(resources().loadText("../build"), std::nullopt);
    EXPECT_EQ(resources().loadText("/etc/passwd"), std::nullopt);
}

TEST_F(PlatformTest, ATextThatIsNoRegularFileOrTooLargeIsOneLineAndNoText) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("longshot-texts-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Opening a FIFO for reading waits for a writer and /dev/zero never ends, so a loader that
    // read before checking the file type would hang here. The link is judged by what it points to,
    // hence the character device in the expected line.
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.txt");
    // Each temporary stream closes at the end of its statement, so the bytes are written out
    // before loading. The limit is inclusive: 1048576 bytes load, 1048577 do not.
    std::ofstream(dir / "large.txt") << std::string(kMaxTextResourceBytes + 1, 'x');
    std::ofstream(dir / "fits.txt") << std::string(kMaxTextResourceBytes, 'x');
    std::vector<std::string> lines;
    w.rt().log().addSink([&](LogLevel, std::string_view t, bool) { lines.emplace_back(t); });
    const Resources texts(w.rt(), dir);
    EXPECT_EQ(texts.loadText("fifo"), std::nullopt);
    EXPECT_EQ(texts.loadText("zero"), std::nullopt);
    EXPECT_EQ(texts.loadText("large"), std::nullopt);
    EXPECT_EQ(texts.loadText("fits").value_or("").size(), kMaxTextResourceBytes);
    // The whole list is compared, so this also shows that loading fits logs nothing and that each
    // refusal logs a single line.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Text resource fifo.txt is a FIFO, not a regular file",
                         "Text resource zero.txt is a character device, not a regular file",
                         "Text resource large.txt is larger than 1 MiB, more than any packaged "
                         "text needs"}));
    std::filesystem::remove_all(dir);
}

}  // namespace
