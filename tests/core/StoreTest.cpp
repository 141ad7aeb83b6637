/*
 * Runs Store against real files in a temporary folder named after the process id. A typical test
 * puts something at the store's path, opens a Store on it, changes a key and then looks at three
 * results: the values in memory, the lines sent to the log and what is left on disk. A second
 * Store on the same path shows what was really saved, since it shares no memory with the first.
 * Later tests fork child processes to check concurrent writers and a writer killed in the middle
 * of a save.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "tests/support/Files.h"

using engine::Store;

namespace {

struct StoreTest : ::testing::Test {
    // Must be declared before file, whose initialiser reads it. The process id keeps test
    // processes that run at the same time out of each other's folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("longshot-store-" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "prefs.json";
    engine::Log log;
    std::vector<std::string> lines;
    // Clears what an earlier process with the same id may have left. The folder is not created
    // here, so a test that puts files in it by hand has to create it first.
    StoreTest() {
        std::filesystem::remove_all(dir);
        log.addSink([this](engine::LogLevel, std::string_view t, bool) { lines.emplace_back(t); });
    }
    ~StoreTest() override { std::filesystem::remove_all(dir); }
};

TEST_F(StoreTest, ValuesSurviveReopeningAndDefaultsApplyToMissingKeys) {
    {
        Store s;
        s.open(file, &log);
        EXPECT_EQ(s.getInt("level", 2), 2);
        s.setInt("level", 7);
        s.setInt("HasBeenShowChestPanel", 1);
    }
    Store s;
    s.open(file, &log);
    EXPECT_EQ(s.getInt("level", 2), 7);
    EXPECT_EQ(s.getInt("HasBeenShowChestPanel"), 1);
    // s is still alive when t opens the file, so the deletion has to reach the disk within
    // deleteAll and cannot wait for the destructor.
    s.deleteAll();
    Store t;
    t.open(file, &log);
    EXPECT_FALSE(t.hasKey("level"));
    EXPECT_TRUE(lines.empty());
}

using test::slurp;

TEST_F(StoreTest, UnreadableFileReadsAsEmptyIsReportedOnceAndKeptBeforeItIsReplaced) {
    struct Case {
        std::string text;
        std::string said;
    };
    // Each text fails for its own reason. 1e400 is well-formed JSON but beyond the range of a
    // double. The last text is a valid object that would give level 3; its 11 leading characters
    // and closing brace put it 12 bytes over kMaxStoreFileBytes, so only the size check can turn
    // it down.
    const Case cases[] = {
        {"{ not json", "is not a JSON object of keys to integers"},
        {"[1, 2]", "is not a JSON object of keys to integers"},
        {"", "is not a JSON object of keys to integers"},
        {R"({"level": 1e400})", "is not a JSON object of keys to integers"},
        {"\x01\x02\xff binary", "is not a JSON object of keys to integers"},
        {"{\"level\": 3" + std::string(engine::kMaxStoreFileBytes, ' ') + "}",
         "is larger than 1 MiB"},
    };
    // Lives outside the loop, and the folder is not emptied between cases, so each case must find
    // a free name beside the copies already there.
    std::filesystem::path earlierCopy;
    for (const Case& c : cases) {
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the store opens it.
        std::ofstream(file, std::ios::binary) << c.text;
        lines.clear();
        Store s;
        s.open(file, &log);
        EXPECT_TRUE(s.values().empty()) << c.said;
        EXPECT_EQ(s.getInt("level", 2), 2);
        ASSERT_EQ(lines.size(), 1u) << c.said;
        // rfind with position 0 can match only at the start, which makes this a prefix test; the
        // rest of the line is left open.
        EXPECT_EQ(lines[0].rfind("Store " + file.string() + ": " + c.said, 0), 0u) << lines[0];
        s.setInt("level", 3);  // the next change replaces the broken file, which is kept first
        ASSERT_FALSE(s.keptCopy().empty()) << c.said;
        EXPECT_NE(s.keptCopy(), earlierCopy) << "an older kept copy is never replaced";
        EXPECT_EQ(s.keptCopy().parent_path(), dir);
        EXPECT_EQ(slurp(s.keptCopy()), c.text);
        earlierCopy = s.keptCopy();
        s.setInt("level", 4);
        EXPECT_EQ(s.keptCopy(), earlierCopy) << "kept once, not at every change";
        Store again;
        again.open(file, &log);
        EXPECT_EQ(again.getInt("level"), 4);
    }
    // Six cases leave six copies: the first takes the plain name and the sixth ends in .5.
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.unreadable"));
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.unreadable.5"));
}

TEST_F(StoreTest, AValueThatIsNotA32BitIntegerIsDroppedAloneAndTheOthersKept) {
    std::filesystem::create_directories(dir);
    // The integers outside the range are ones a plain cast would turn into believable values:
    // 4294967299 is 2^32 + 3 and would become 3, 18446744073709551615 would become -1, and
    // -2147483649 would wrap to 2147483647. The keys low and high sit exactly on the limits and
    // must stay.
    const std::string text = R"({ "level": 5, "sound": true, "wrapped": 4294967299,
        "minusOne": 18446744073709551615, "half": 2.5, "name": "x", "low": -2147483648,
        "high": 2147483647, "under": -2147483649 })";
    std::ofstream(file) << text;
    Store s;
    s.open(file, &log);
    const std::map<std::string, int> kept{
        {"level", 5}, {"low", -2147483647 - 1}, {"high", 2147483647}};
    EXPECT_EQ(s.values(), kept);
    // The order counts in this comparison. It is the alphabetical order of the keys, in which
    // nlohmann::json keeps an object by default, and not their order in the text.
    const std::vector<std::string> said{
        "Store " + file.string() +
            ": dropped the key \"half\": expected a 32-bit integer, found "
            "the number 2.5",
        "Store " + file.string() +
            ": dropped the key \"minusOne\": expected a 32-bit integer, "
            "found the integer 18446744073709551615, outside 32 bits",
        "Store " + file.string() +
            ": dropped the key \"name\": expected a 32-bit integer, found "
            "a text",
        "Store " + file.string() +
            ": dropped the key \"sound\": expected a 32-bit integer, found "
            "true",
        "Store " + file.string() +
            ": dropped the key \"under\": expected a 32-bit integer, found "
            "the integer -2147483649, outside 32 bits",
        "Store " + file.string() +
            ": dropped the key \"wrapped\": expected a 32-bit integer, "
            "found the integer 4294967299, outside 32 bits",
    };
    EXPECT_EQ(lines, said);
    // Three of the nine keys were read, yet this first change must still set the whole original
    // text aside, because the rewritten file no longer holds the other six.
    s.setInt("level", 6);
    EXPECT_EQ(slurp(dir / "prefs.json.unreadable"), text) << "the dropped values stay on disk";
    Store again;
    again.open(file, &log);
    EXPECT_EQ(again.getInt("level"), 6);
    EXPECT_EQ(again.getInt("high"), 2147483647);
    EXPECT_FALSE(again.hasKey("sound"));
}

TEST_F(StoreTest, AnythingButARegularFileIsReportedReadAsEmptyAndNeverWrittenOver) {
    // What the file is, made in place of prefs.json, and the phrase that names it.
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> untouched;
    };
    const std::filesystem::path victim = dir / "victim";
    const auto victimUntouched = [&] { return slurp(victim) == "mine\n"; };
    // Merely opening or reading some of these would hang the test: a blocking open of a FIFO waits
    // for a writer, and /dev/zero never ends. The store therefore has to find out what the path is
    // before it reads. The first link points at a regular file, so following it would seem to
    // work, and the victim's text shows whether that happened.
    const Case cases[] = {
        {"a folder", [&] { std::filesystem::create_directories(file / "inside"); },
         [&] { return std::filesystem::is_directory(file / "inside"); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         [&] { return std::filesystem::is_fifo(file); }},
        {"a symbolic link", [&] { std::filesystem::create_symlink(victim, file); },
         [&] { return std::filesystem::is_symlink(file) && victimUntouched(); }},
        {"a symbolic link", [&] { std::filesystem::create_symlink("/dev/zero", file); },
         [&] { return std::filesystem::is_symlink(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(victim) << "mine\n";
        // A failed ASSERT inside make returns from the lambda only; the test itself goes on.
        c.make();
        lines.clear();
        std::vector<std::string> told;
        Store s;
        s.onCannotKeep([&](const std::string& why) { told.push_back(why); });
        s.open(file, &log);
        EXPECT_TRUE(s.values().empty());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Store " + file.string() + ": is " + c.what +
                                ", not a regular file; starting with an empty store, and the "
                                "file is left as it is");
        // The first change triggers the message, and the second shows that it is not repeated.
        s.setInt("level", 3);
        s.setInt("level", 4);
        EXPECT_EQ(s.getInt("level"), 4) << "play goes on with the value in memory";
        EXPECT_TRUE(c.untouched());
        ASSERT_EQ(told.size(), 1u) << "the player is told once";
        EXPECT_EQ(told[0], "Progress cannot be kept: " + file.string() +
                               " is not a regular "
                               "file; changes last only until the game ends");
        EXPECT_EQ(s.cannotKeep(), told[0]);
    }
}

TEST_F(StoreTest, AFolderThatCannotHoldTheFileIsToldOnceWithWhy) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "plain") << "x";
    // Neither place relies on permission bits, which root would bypass: the first lies below a
    // regular file, and the second is in procfs, where no ordinary file can be created.
    for (const auto& where : {dir / "plain" / "data", std::filesystem::path("/proc/self")}) {
        SCOPED_TRACE(where.string());
        std::vector<std::string> told;
        Store s;
        s.onCannotKeep([&](const std::string& why) { told.push_back(why); });
        s.open(where / "prefs.json", &log);
        s.setInt("level", 3);
        s.setInt("level", 4);
        EXPECT_EQ(s.getInt("level"), 4);
        ASSERT_EQ(told.size(), 1u);
        // Only the part up to the bracket is compared, because the reason that follows is not
        // fixed by this test.
        EXPECT_EQ(
            told[0].rfind(
                "Progress cannot be kept: no file can be made in " + where.string() + " (", 0),
            0u)
            << told[0];
    }
}

TEST_F(StoreTest, NamesPlantedInTheFolderAreNeverWrittenThrough) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path victim = dir / "victim";
    std::ofstream(victim) << "mine\n";
    // The old fixed name and the first names this process would choose.
    std::filesystem::create_symlink(victim, dir / "prefs.json.tmp");
    for (int n = 0; n < 3; ++n)
        std::filesystem::create_symlink(
            victim,
            dir / ("prefs.json.tmp." + std::to_string(::getpid()) + "." + std::to_string(n)));
    // The victim could be reached in two ways: by writing through a link at a temporary name, or
    // by renaming such a link onto prefs.json. With process id 4321 the planted names end in
    // .4321.0, .4321.1 and .4321.2. Giving up is no way out either, since the second store must
    // read the 5 back.
    Store s;
    s.open(file, &log);
    s.setInt("level", 5);
    EXPECT_EQ(slurp(victim), "mine\n");
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    Store again;
    again.open(file, &log);
    EXPECT_EQ(again.getInt("level"), 5);
    EXPECT_TRUE(s.cannotKeep().empty());
}

/// Children that each store keys of their own in the same file, all at once.
void storeInChildren(const std::filesystem::path& file, int children, int keys) {
    std::vector<pid_t> pids;
    for (int c = 0; c < children; ++c) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, which runs no destructors. Its keys must therefore be on
        // disk when setInt returns, and the fixture's destructor does not delete the folder under
        // the other processes.
        if (child == 0) {
            Store s;
            s.open(file, nullptr);
            for (int k = 0; k < keys; ++k)
                s.setInt("child" + std::to_string(c) + "." + std::to_string(k), k);
            ::_exit(s.cannotKeep().empty() ? 0 : 1);
        }
        pids.push_back(child);
    }
    // Waiting starts only after the last fork, so that the children overlap.
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first and a
        // child ended by a signal fails.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST_F(StoreTest, InstancesSharingTheFileLoseNoKeyAnotherWrote) {
    std::filesystem::create_directories(dir);
    {
        Store s;
        s.open(file, &log);
        s.setInt("level", 9);
    }
    // Each child opens the file while its siblings are changing it. A store that wrote back just
    // what it read at opening plus its own keys would erase theirs; the full count is 1 + 4 * 25 =
    // 101.
    storeInChildren(file, 4, 25);
    Store s;
    s.open(file, &log);
    EXPECT_EQ(s.values().size(), 1u + 4 * 25);
    EXPECT_EQ(s.getInt("level"), 9) << "a key no child changed stays";
    for (int c = 0; c < 4; ++c) EXPECT_EQ(s.getInt("child" + std::to_string(c) + ".24", -1), 24);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
        << "no temporary file is left behind";
}

/// The file as a map of integers; empty when it is not whole JSON.
std::map<std::string, int> readBack(const std::filesystem::path& file) {
    // Reads the file without Store, so that a fault in its loading cannot hide one in its saving.
    // The false argument makes a parse error give a discarded value instead of an exception.
    std::ifstream in(file);
    const auto j = nlohmann::json::parse(in, nullptr, false);
    std::map<std::string, int> out;
    if (j.is_discarded() || !j.is_object()) return out;
    for (auto& [k, v] : j.items()) out[k] = v.get<int>();
    return out;
}

// The state after save number `n` of a writer that stores n under key n % 50.
std::map<std::string, int> stateAfter(int n) {
    // Only the last 50 saves are still visible, as later ones reuse their keys. For n = 120 the
    // loop runs from 71 to 120, which leaves key21 = 71 and key20 = 120; for n = 3 it gives key1
    // to key3, and for n = 0 an empty map.
    std::map<std::string, int> out;
    for (int i = std::max(1, n - 49); i <= n; ++i) out["key" + std::to_string(i % 50)] = i;
    return out;
}

// Rounds of the kill loop: LONGSHOT_STORE_KILL_ROUNDS for a long one, run by hand.
int killRounds() {
    const char* env = std::getenv("LONGSHOT_STORE_KILL_ROUNDS");
    // atoi gives 0 for text that is not a number, which max raises to one round.
    return env ? std::max(1, std::atoi(env)) : 5;
}

TEST_F(StoreTest, AWriterKilledMidSaveLosesNoSaveThatReturned) {
    const int rounds = killRounds();
    int midSave = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove_all(dir);
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(acks[0]);
            Store s;
            s.open(file, nullptr);
            // There is no normal way out: the child runs until it is killed or a write to the pipe
            // fails.
            for (int n = 1;; ++n) {
                s.setInt("key" + std::to_string(n % 50), n);
                if (::write(acks[1], &n, sizeof n) != sizeof n) ::_exit(1);  // n is on disk
            }
        }
        ::close(acks[1]);
        int last = 0;
        // Kill it once it has saved a few times, a little later each round.
        const int wanted = 3 + round % 97;
        // A child that dies early closes its end of the pipe, so read returns 0 and the loop ends
        // instead of hanging.
        while (last < wanted && ::read(acks[0], &last, sizeof last) == sizeof last) {
        }
        ::usleep(useconds_t(137 * (round % 23)));
        ::kill(child, SIGKILL);
        // Numbers already in the pipe outlive their writer, so the rest is drained to find the
        // last one sent. This ends only because the parent closed its own write end above; with
        // that open, read would wait for ever.
        for (int n; ::read(acks[0], &n, sizeof n) == sizeof n;) last = n;
        ::close(acks[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Whatever moment the kill came, the file holds the last save that returned, or the one
        // in flight.
        const auto held = readBack(file);
        // At least three saves should have been acknowledged by now, so an empty map means a
        // missing or torn file.
        ASSERT_FALSE(held.empty());
        // A save can reach the disk before its number reaches the pipe. If 7 was the last number
        // read, the file may rightly hold the state after 8, but not after 9, because save 9
        // starts only once 8 has been sent.
        const bool inFlight = held == stateAfter(last + 1);
        EXPECT_TRUE(held == stateAfter(last) || inFlight) << "last save returned: " << last;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path() != file) ++midSave;  // its temporary file: killed inside a save
        Store next;                               // the next writer sweeps what the killed one left
        next.open(file, nullptr);
        next.setInt("after", 1);
        // The leftover carries another process's id, so the new writer has to clear names that are
        // not its own.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    }
    std::cout << "killed " << rounds << " writers, " << midSave
              << " with a temporary file of theirs open; none lost a save\n";
}

}  // namespace
