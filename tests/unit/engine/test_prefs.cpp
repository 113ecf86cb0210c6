// The preference store: typed values, conversions, the file on disk and what a crash leaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "TempDir.h"
#include "base/Log.h"
#include "storage/PreferenceStore.h"

using eng::PreferenceStore;
namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened also
// gives "", so where an empty file is a legitimate case the test checks separately that the file
// exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Puts bytes on disk without going through a store, to imitate damage or leftovers. The stream
// closes on return, so a store opened next sees the full content. The folder must already exist.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Callers empty the log with takeLines() just before the step under test, so that a line from an
// earlier step cannot match.
bool logMentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(PreferenceStore, FourTypesSurviveAReopen) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    {
        // This store is destroyed at the end of the block, so the one opened below can know only
        // what reached the file.
        PreferenceStore store;
        store.open(path);
        store.setBool("isMusicOn", true);
        store.setBool("off", false);
        store.setInt("Coin_Total", 1234);
        store.setInt("min", INT_MIN);
        store.setInt("max", INT_MAX);
        store.setFloat("AdScaleRatio", 0.6f);
        // Below the smallest normal float, about 1.18e-38, so this is a subnormal value that a
        // careless conversion to text and back could turn into 0.
        store.setFloat("tiny", 1e-38f);
        // JSON has no literal for infinity or NaN, so both need a special form in the file that is
        // turned back into a float on loading.
        store.setFloat("inf", INFINITY);
        store.setFloat("nan", NAN);
        // Too large for an int, which ends at 2147483647, so the number is held as text and must
        // come back with all its digits.
        store.setString("nextSpinTime", "1700000000123");
        store.setString("quotes", "say \"hi\"\\ \n\ttab");
        store.setString("unicode", "Café ✈");
        store.setString("empty", "");
        store.setString("key with spaces and \"quotes\"", "x");
        ASSERT_TRUE(store.flush());
    }
    PreferenceStore store;
    store.open(path);
    // Two bools, three ints, four floats and five strings.
    EXPECT_EQ(store.all().size(), 14u);
    EXPECT_TRUE(store.getBool("isMusicOn"));
    // The default is the opposite of the stored value, so a key that got lost would show up as
    // true.
    EXPECT_FALSE(store.getBool("off", true));
    EXPECT_EQ(store.getInt("Coin_Total"), 1234);
    EXPECT_EQ(store.getInt("min"), INT_MIN);
    EXPECT_EQ(store.getInt("max"), INT_MAX);
    EXPECT_EQ(store.getFloat("AdScaleRatio"), 0.6f);  // bit for bit
    EXPECT_EQ(store.getFloat("tiny"), 1e-38f);
    EXPECT_EQ(store.getFloat("inf"), INFINITY);
    // NaN is not equal to itself, so EXPECT_EQ would fail even for a correct value.
    EXPECT_TRUE(std::isnan(store.getFloat("nan")));
    EXPECT_EQ(store.getString("nextSpinTime"), "1700000000123");
    EXPECT_EQ(store.getString("quotes"), "say \"hi\"\\ \n\ttab");
    EXPECT_EQ(store.getString("unicode"), "Café ✈");
    // getString() gives "" for an absent key as well; only has() shows that the empty string was
    // really stored.
    EXPECT_TRUE(store.has("empty"));
    EXPECT_EQ(store.getString("key with spaces and \"quotes\""), "x");
    // Types are kept, not only values.
    EXPECT_STREQ(PreferenceStore::typeName(store.all().at("Coin_Total")), "int");
    EXPECT_STREQ(PreferenceStore::typeName(store.all().at("AdScaleRatio")), "float");
    EXPECT_STREQ(PreferenceStore::typeName(store.all().at("isMusicOn")), "bool");
    EXPECT_STREQ(PreferenceStore::typeName(store.all().at("empty")), "string");
}

TEST(PreferenceStore, AbsentKeysReadAsDefaults) {
    TempDir dir;
    PreferenceStore store;
    // Opening a path with no file behind it is an ordinary first start and leaves an empty store.
    store.open(dir.file("never-written.json"));
    EXPECT_TRUE(store.all().empty());
    EXPECT_FALSE(store.getBool("isGameLaunchFirstTime"));
    EXPECT_EQ(store.getInt("Level_Number"), 0);
    EXPECT_EQ(store.getFloat("Diff_Level"), 0.0f);
    EXPECT_EQ(store.getString("nextSpinSeconds"), "");
    // The same absent key is read with three types, each with its own default. Reading must not
    // store that default, which the has() check confirms.
    EXPECT_TRUE(store.getBool("x", true));
    EXPECT_EQ(store.getInt("x", 7), 7);
    EXPECT_EQ(store.getString("x", "d"), "d");
    EXPECT_FALSE(store.has("x"));
    EXPECT_FALSE(fs::exists(dir.file("never-written.json")));  // reading creates nothing
}

TEST(PreferenceStore, ReadingAsAnotherTypeConverts) {
    PreferenceStore store;  // in memory only
    store.setBool("b", true);
    store.setInt("i", -3);
    store.setInt("zero", 0);
    store.setFloat("f", 2.75f);
    store.setFloat("big", 1e12f);
    store.setFloat("nan", NAN);
    store.setString("s_int", " 42 ");
    store.setString("s_real", "2.5");
    store.setString("s_true", "TRUE");
    store.setString("s_no", "no");
    store.setString("s_junk", "plane");

    EXPECT_EQ(store.getInt("b"), 1);
    EXPECT_EQ(store.getFloat("b"), 1.0f);
    EXPECT_EQ(store.getString("b"), "true");

    EXPECT_TRUE(store.getBool("i"));
    // Passing true as the default shows that the false comes from the stored 0.
    EXPECT_FALSE(store.getBool("zero", true));
    EXPECT_EQ(store.getFloat("i"), -3.0f);
    EXPECT_EQ(store.getString("i"), "-3");

    EXPECT_EQ(store.getInt("f"), 2);  // toward zero
    EXPECT_TRUE(store.getBool("f"));
    EXPECT_EQ(store.getString("f"), "2.75");
    EXPECT_EQ(store.getInt("big"), INT_MAX);  // clamped, not wrapped
    // NaN has no integer counterpart, so the caller's default is returned instead of some
    // arbitrary number.
    EXPECT_EQ(store.getInt("nan", 9), 9);

    // Blanks around a number in text are ignored, so " 42 " reads as 42.
    EXPECT_EQ(store.getInt("s_int"), 42);
    EXPECT_EQ(store.getFloat("s_int"), 42.0f);
    EXPECT_TRUE(store.getBool("s_int"));
    // Text goes through the same rounding as a float: "2.5" becomes 2, toward zero.
    EXPECT_EQ(store.getInt("s_real"), 2);
    EXPECT_EQ(store.getFloat("s_real"), 2.5f);
    // Words for true and false are recognised in text, whatever their case as "TRUE" shows; "no"
    // counts as false.
    EXPECT_TRUE(store.getBool("s_true"));
    EXPECT_FALSE(store.getBool("s_no", true));
    // Text that is neither a number nor a known word gives the caller's default for all three
    // types. Falling back to 0 would hide a default such as 5.
    EXPECT_EQ(store.getInt("s_junk", 5), 5);
    EXPECT_EQ(store.getFloat("s_junk", 1.5f), 1.5f);
    EXPECT_TRUE(store.getBool("s_junk", true));

    // Writing a key with another type replaces the type.
    store.setString("i", "now text");
    EXPECT_STREQ(PreferenceStore::typeName(store.all().at("i")), "string");
}

TEST(PreferenceStore, CorruptFilesAreKeptAsideNeverOverwritten) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");

    PreferenceStore good;
    good.open(path);
    good.setInt("Coin_Total", 50);
    // The ballast makes up nearly the whole file, so cutting the file in half is bound to land
    // inside this string and leave the JSON unterminated.
    good.setString("ballast", std::string(4000, 'x'));
    ASSERT_TRUE(good.flush());
    const std::string whole = readFile(path);

    // The third text needs its length spelled out, 3 bytes plus the 8 of " garbage", because its
    // leading zero byte would otherwise end it at once. The last one is well-formed JSON and is
    // refused only for its version.
    const std::string broken[] = {
        whole.substr(0, whole.size() / 2),  // cut off mid-write by another tool
        "",                                  // emptied
        std::string("\x00\x01\xff garbage", 11),
        "[1, 2, 3]",                         // JSON, but not a store
        "{\"format\": \"vantaro-prefs\", \"version\": 99, \"values\": {}}",
    };
    int n = 0;
    for (const std::string& bytes : broken) {
        SCOPED_TRACE(n);
        // Counts in step with the suffix the store picks: earlier copies stay in the folder, so
        // the first round must produce .corrupt-1, the second .corrupt-2 and so on.
        ++n;
        writeFile(path, bytes);
        eng::Log::takeLines();
        PreferenceStore store;
        store.open(path);
        EXPECT_TRUE(store.all().empty());
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        // ASSERT because readFile() gives "" for a missing file, which would match the emptied
        // case by accident.
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(readFile(aside), bytes);
        // An unusable file is moved, not copied, so its old place is free for the next flush.
        EXPECT_FALSE(fs::exists(path));
        EXPECT_TRUE(logMentions(eng::Log::takeLines(), aside));
        // The store works normally afterwards.
        store.setInt("Coin_Total", n);
        ASSERT_TRUE(store.flush());
        PreferenceStore again;
        again.open(path);
        EXPECT_EQ(again.getInt("Coin_Total"), n);
    }
    // Every earlier copy is still there as it was.
    EXPECT_EQ(readFile(path + ".corrupt-1"), broken[0]);
}

TEST(PreferenceStore, BrokenEntriesAreDroppedButTheRestLoads) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    // Four of the six entries are unusable. 99999999999 does not fit an int and is dropped rather
    // than clamped: the clamping done by the getters applies to stored floats, not to what the
    // file claims is an int.
    const std::string text =
        "{\"format\": \"vantaro-prefs\", \"version\": 1, \"values\": {\n"
        "  \"Coin_Total\": {\"t\": \"int\", \"v\": 77},\n"
        "  \"bad_int\": {\"t\": \"int\", \"v\": \"seven\"},\n"
        "  \"too_big\": {\"t\": \"int\", \"v\": 99999999999},\n"
        "  \"odd_type\": {\"t\": \"colour\", \"v\": 1},\n"
        "  \"no_shape\": 5,\n"
        "  \"isSoundOn\": {\"t\": \"bool\", \"v\": true}\n"
        "}}\n";
    writeFile(path, text);
    eng::Log::takeLines();
    PreferenceStore store;
    store.open(path);
    EXPECT_EQ(store.all().size(), 2u);
    EXPECT_EQ(store.getInt("Coin_Total"), 77);
    EXPECT_TRUE(store.getBool("isSoundOn"));
    // The original stays available, since the next flush will leave the broken entries out.
    EXPECT_EQ(readFile(path + ".corrupt-1"), text);
    // The log has to name the copy, since the loss of single entries would otherwise go unnoticed.
    EXPECT_TRUE(logMentions(eng::Log::takeLines(), path + ".corrupt-1"));

    std::vector<std::string> problems;
    std::map<std::string, PreferenceStore::Value> values;
    // Bad entries do not make parse() fail; it returns true and adds one problem for each:
    // bad_int, too_big, odd_type and no_shape.
    ASSERT_TRUE(PreferenceStore::parse(text, values, &problems));
    EXPECT_EQ(problems.size(), 4u);
}

TEST(PreferenceStore, ParseAndSerializeAgree) {
    // The text is spelled as std::string because a bare literal is a pointer, which converts to
    // bool and could select that alternative of the variant. The empty key is included as a legal
    // one.
    std::map<std::string, PreferenceStore::Value> in{
        {"a", true}, {"b", -1}, {"c", 0.1f}, {"d", std::string("text\n\"q\"")}, {"", 3}};
    std::map<std::string, PreferenceStore::Value> out;
    ASSERT_TRUE(PreferenceStore::parse(PreferenceStore::serialize(in), out));
    // Variants are equal only if they hold the same type and the same value, so this also catches
    // an int that comes back as a float.
    EXPECT_EQ(out, in);
    // The map still holds the five entries from before. A successful parse replaces the content
    // rather than adding to it.
    EXPECT_TRUE(PreferenceStore::parse(PreferenceStore::serialize({}), out));
    EXPECT_TRUE(out.empty());

    // Malformed text leaves the output untouched.
    out = in;
    EXPECT_FALSE(PreferenceStore::parse("{\"format\": \"vantaro-prefs\", \"version\": 1, \"values\": {", out));
    EXPECT_EQ(out, in);

    // Bytes that are not UTF-8 do not stop a flush; they are saved as U+FFFD.
    std::map<std::string, PreferenceStore::Value> odd{{"k", std::string("a\xff" "b")}};
    ASSERT_TRUE(PreferenceStore::parse(PreferenceStore::serialize(odd), out));
    // The single byte 0xFF becomes the three UTF-8 bytes of U+FFFD. The literal is split in two
    // because a hex escape would take the following b as one more digit.
    EXPECT_EQ(std::get<std::string>(out.at("k")), "a\xEF\xBF\xBD" "b");
}

TEST(PreferenceStore, FailedFlushKeepsTheChangesForTheNextTry) {
    TempDir dir;
    // A plain file stands where the store needs a folder, so creating the folder fails for any
    // user. Removing write permission would not stop a test run as root.
    const std::string blocker = dir.file("not-a-folder");
    writeFile(blocker, "x");
    PreferenceStore store;
    store.open(blocker + "/prefs.json");
    store.setInt("Coin_Total", 3);
    eng::Log::takeLines();
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(logMentions(eng::Log::takeLines(), "preferences"));
    EXPECT_EQ(store.getInt("Coin_Total"), 3);

    // A store without a file says so once instead of on every flush.
    PreferenceStore memory;
    memory.setInt("x", 1);
    EXPECT_FALSE(memory.flush());
    EXPECT_FALSE(memory.flush());
    int mentions = 0;
    // The lines are collected after both flushes, and each match adds 1, so the sum shows whether
    // the second flush stayed silent.
    for (const auto& l : eng::Log::takeLines()) mentions += l.find("no file opened") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST(PreferenceStore, FlushCreatesTheFolderAndLeavesNoTemporary) {
    TempDir dir;
    // Neither data nor nested exists yet; the flush has to create both levels.
    const std::string path = dir.file("data/nested/prefs.json");
    PreferenceStore store;
    store.open(path);
    store.setInt("Level_Number", 4);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(fs::exists(path));
    // The text is written under this name first and then takes the place of the real file, so a
    // successful flush leaves nothing behind here.
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // A temporary left by a crash mid-flush is ignored: the last complete file counts.
    writeFile(path + ".tmp", "{\"half");
    PreferenceStore again;
    again.open(path);
    EXPECT_EQ(again.getInt("Level_Number"), 4);
    // The half-written temporary must not be taken for a corrupt store either, so nothing is set
    // aside.
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
}

#ifdef PREFS_CRASHER_PATH

namespace {

// The -1 also comes back when the pipe or the process could not be set up, which makes the
// caller's ASSERT_GT fail instead of comparing made-up numbers.
struct CrashRound {
    int lastReported = -1;  // last counter the crasher said was flushed; -1 = none
};

// Starts the crasher, lets it flush for a while after its first report, then SIGKILLs it.
CrashRound runAndKill(const std::string& store, int killAfterUs) {
    CrashRound round;
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "pipe failed";
        return round;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child in the order they are added: its standard output becomes the
    // pipe, the read end it has no use for is closed, and its error output is discarded.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string exe = PREFS_CRASHER_PATH;
    char* argv[] = {exe.data(), const_cast<char*>(store.c_str()), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end. While it stayed open, the draining loop further
    // down would never see the end of the pipe and would hang after the kill.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        ADD_FAILURE() << "cannot start " << exe;
        return round;
    }
    // Wait for the first report, so the kill lands inside the write loop.
    std::string got;
    char buf[4096];
    pollfd pfd{out[0], POLLIN, 0};
    // One read may deliver only part of a line, so the loop goes on until a newline has arrived.
    // It gives up if nothing comes for 10 seconds or the child closes the pipe; the kill below
    // follows in either case, so no process is left running.
    while (got.find('\n') == std::string::npos && poll(&pfd, 1, 10000) > 0) {
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    usleep(static_cast<useconds_t>(killAfterUs));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Only death by signal is expected. A crasher that exited by itself, for instance on an error
    // of its own, was not interrupted and proves nothing.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the crasher stopped by itself, status " << status;
    // Reports printed before the kill may still be waiting in the pipe. Without reading them,
    // lastReported would be too low and the upper bound checked by the test would fail for no
    // reason.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    close(out[0]);
    // Only complete lines count: a line cut by the kill was not reported.
    size_t end = got.rfind('\n');
    // For "7\n8\n9" the last newline is at 3 and the one before it at 1, so the text from 2 with
    // length 1 is taken: 8. The unfinished 9 is ignored. With a single line there is no earlier
    // newline and the number starts at 0.
    if (end != std::string::npos) {
        size_t start = got.rfind('\n', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        round.lastReported = std::stoi(got.substr(start, end - start));
    }
    return round;
}

}  // namespace

TEST(PreferenceStore, SurvivesBeingKilledWhileFlushing) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    std::random_device rd;
    // The seed appears in the trace of a failure, so the same delays can be used again, though
    // where a kill lands still depends on scheduling.
    const unsigned seed = rd();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 30000);

    // The file is kept from round to round, so the crasher is expected to count on from the value
    // found here. In the first round it has to report at least 1.
    int stored = 0;  // counter found in the store before the round
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CrashRound r = runAndKill(path, delayUs(rng));
        ASSERT_GT(r.lastReported, stored) << "the crasher never reported a flush";

        PreferenceStore store;
        store.open(path);
        // The folder is searched after open(), since it is open() that would move a damaged file
        // aside.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            ASSERT_EQ(entry.path().string().find(".corrupt-"), std::string::npos)
                << "the store was found corrupt: " << entry.path();
        const int counter = store.getInt("counter");
        // Every reported flush is there; at most one more finished before the report was printed.
        EXPECT_GE(counter, r.lastReported);
        EXPECT_LE(counter, r.lastReported + 1);
        // All keys come from the same flush.
        EXPECT_EQ(store.getString("counter_text"), std::to_string(counter));
        // Half of an int this small is exact in a float, so plain equality holds.
        EXPECT_EQ(store.getFloat("counter_half"), static_cast<float>(counter) / 2.0f);
        EXPECT_EQ(store.getBool("counter_odd"), counter % 2 == 1);
        const std::string ballast = store.getString("ballast");
        // The length and first letter both depend on the counter, which exposes ballast from
        // another flush. For 123 the length is 49152 + 3 = 49155, and since 123 % 26 is 19 the
        // first letter is t.
        EXPECT_EQ(ballast.size(), 48u * 1024 + std::to_string(counter).size());
        EXPECT_EQ(ballast.front(), static_cast<char>('a' + counter % 26));
        stored = counter;
    }
}

#endif  // PREFS_CRASHER_PATH

TEST(PreferenceStore, ABatchCommitsItsWritesTogetherInOneReplace) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    PreferenceStore store;
    store.open(path);
    store.setInt("Coin_Total", 10);
    ASSERT_TRUE(store.flush());
    // Taken as a baseline, so the checks below do not depend on how many commits the setup needed.
    const uint64_t before = store.commitsSubmitted();
    {
        PreferenceStore::Batch purchase(store);
        store.setInt("Coin_Total", 4);
        // Inside a batch, true means only that the request was accepted; the file is written when
        // the outermost batch ends.
        EXPECT_TRUE(store.flush());  // deferred: nothing reaches the file yet
        {
            PreferenceStore::Batch nested(store);
            store.setBool("Plane_Shop_2", true);
            store.flush();
        }
        // The inner batch joined the outer one.
        PreferenceStore onDisk;
        // A second store on the same path shows what is on disk, whereas store itself would answer
        // from memory with the new values.
        onDisk.open(path);
        EXPECT_EQ(onDisk.getInt("Coin_Total"), 10);
        EXPECT_FALSE(onDisk.has("Plane_Shop_2"));
        EXPECT_TRUE(store.inBatch());
    }
    // Two changed keys and two flush() calls add up to a single commit, so no reader of the file
    // can find the coins spent without the plane.
    EXPECT_EQ(store.commitsSubmitted(), before + 1);
    PreferenceStore onDisk;
    onDisk.open(path);
    EXPECT_EQ(onDisk.getInt("Coin_Total"), 4);
    EXPECT_TRUE(onDisk.getBool("Plane_Shop_2"));

    // A batch that changed nothing writes nothing.
    { PreferenceStore::Batch idle(store); store.setInt("Coin_Total", 4); }
    // Coin_Total was already 4. Setting a key to the value it holds does not count as a change.
    EXPECT_EQ(store.commitsSubmitted(), before + 1);
}

TEST(PreferenceStore, TheBackgroundWriterKeepsOrderAndCoalesces) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    PreferenceStore store;
    store.open(path);
    store.startBackgroundWriter();
    for (int i = 1; i <= 200; ++i) {
        // The batch ends with each pass and submits a commit without a call to flush(), so both
        // keys of a pass always travel together.
        PreferenceStore::Batch event(store);
        store.setInt("counter", i);
        store.setString("counter_text", std::to_string(i));
    }
    // Counted when a commit is handed over, so the full number is there without waiting for the
    // writer.
    EXPECT_EQ(store.commitsSubmitted(), 200u);
    ASSERT_TRUE(store.waitDurable(10000));
    // The count reaches 200 even if queued snapshots were replaced by newer ones. It tells how far
    // the file has caught up, not how many times it was written.
    EXPECT_EQ(store.commitsWritten(), 200u);
    PreferenceStore onDisk;
    onDisk.open(path);
    // The last snapshot won; queued ones it replaced were never needed.
    EXPECT_EQ(onDisk.getInt("counter"), 200);
    EXPECT_EQ(onDisk.getString("counter_text"), "200");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(PreferenceStore, AnObstacleAtTheTemporaryIsReportedOnceAndTheWriteRetried) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "background writer" : "in the caller");
        // The path is shared by both passes, so what the first one left must go. remove_all() also
        // copes with a folder in this place.
        fs::remove_all(path + ".tmp");
        fs::remove(path);
        PreferenceStore store;
        store.open(path);
        if (threaded) store.startBackgroundWriter();
        // A folder cannot be opened for writing, whoever runs the test, so each attempt to save
        // fails until it is removed.
        fs::create_directory(path + ".tmp");  // something else's folder where the store writes
        eng::Log::takeLines();
        for (int i = 0; i < 5; ++i) {
            store.setInt("counter", i);
            // The result is not checked because it differs between the passes: with a background
            // writer, true means only that the commit was queued. waitDurable() gives the real
            // outcome in both.
            store.flush();
            EXPECT_FALSE(store.waitDurable(10000));
        }
        int mentions = 0;
        for (const auto& l : eng::Log::takeLines()) mentions += l.find(path + ".tmp") != std::string::npos;
        // Five failed attempts, one line. Repeating it on each flush would flood the log for as
        // long as the obstacle stays.
        EXPECT_EQ(mentions, 1);
        EXPECT_FALSE(fs::exists(path));

        // Once the way is clear the next flush writes, even with nothing new to write.
        fs::remove_all(path + ".tmp");
        // No value has changed since the last attempt, yet the failed write must still count as
        // pending; otherwise the store would consider itself saved.
        EXPECT_TRUE(store.flush());
        EXPECT_TRUE(store.waitDurable(10000));
        EXPECT_TRUE(logMentions(eng::Log::takeLines(), "saved again"));
        PreferenceStore onDisk;
        onDisk.open(path);
        EXPECT_EQ(onDisk.getInt("counter"), 4);
    }
}

TEST(PreferenceStore, AFileThatCannotBeReadIsLeftAloneAndTheStoreRunsInMemory) {
    TempDir dir;
    struct Case {
        const char* what;
        // Returning void is what allows an ASSERT macro inside these functions. A failure there
        // leaves only the lambda, not the test.
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a FIFO (would hang a blocking open)", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
        {"a link loop (cannot be opened)", [](const std::string& p) { fs::create_symlink(p, p); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, so the obstacle of one cannot affect the next.
        const std::string path = dir.file("prefs" + std::to_string(++n) + ".json");
        c.make(path);
        eng::Log::takeLines();
        PreferenceStore store;
        store.open(path);
        // The store does not know what it could not read, so it keeps to memory rather than
        // replace it. Values still work, but flush() reports failure.
        EXPECT_TRUE(store.memoryOnly());
        store.setInt("Coin_Total", 5);
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.getInt("Coin_Total"), 5);
        auto lines = eng::Log::takeLines();
        // One line in total for the open and both flushes.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("left as it is"), std::string::npos) << lines[0];
        // Nothing moved aside, nothing written in its place.
        EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        std::error_code ec;
        // symlink_status() looks at the link itself; following the loop would only give an error.
        // The path must not have turned into a regular file, which would mean that the store had
        // replaced the obstacle.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path, ec)));
    }
}

TEST(PreferenceStore, AHungDiskHoldsTheWriterNotTheCallerAndTheWaitIsBounded) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    PreferenceStore store;
    store.open(path);
    // Needed before the FIFO exists: without its own thread the store would block in the caller,
    // and the test would hang.
    store.startBackgroundWriter();
    // A FIFO where the temporary goes: opening it for writing blocks until someone reads, as a
    // disk that does not answer would.
    ASSERT_EQ(mkfifo((path + ".tmp").c_str(), 0644), 0);
    eng::Log::takeLines();
    store.setInt("Coin_Total", 9);
    const auto t0 = std::chrono::steady_clock::now();
    // Success here means handed over, not saved. The writer is stuck at this point, as the failed
    // wait below shows.
    EXPECT_TRUE(store.flush());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(50)) << "flush waited for the disk";
    EXPECT_FALSE(store.waitDurable(100));
    EXPECT_TRUE(logMentions(eng::Log::takeLines(), "has not finished writing"));
    // Still 0, because the one commit is held up in the writer.
    EXPECT_EQ(store.commitsWritten(), 0u);

    // The disk answers: the FIFO takes the text, but it cannot be synced or be the store.
    int reader = ::open((path + ".tmp").c_str(), O_RDONLY | O_NONBLOCK);
    // With O_NONBLOCK the reader opens at once whether or not a writer is there yet. Its arrival
    // is what releases the blocked writer.
    ASSERT_GE(reader, 0);
    char buf[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (store.commitsWritten() == 0 && std::chrono::steady_clock::now() < deadline) {
        // A FIFO holds a limited amount, so it has to be emptied for a longer text to pass. A
        // result of 0 or less means no writer or no data yet; the short sleep avoids spinning
        // until the count moves or the ten seconds are over.
        if (::read(reader, buf, sizeof buf) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(reader);
    EXPECT_FALSE(store.waitDurable(5000)) << "a failed write is not durable";
    // With the FIFO gone, the next attempt can create an ordinary temporary file and put it in
    // place of the store.
    fs::remove(path + ".tmp");
    EXPECT_TRUE(store.flush());  // tried again, unchanged as it is
    EXPECT_TRUE(store.waitDurable(5000));
    PreferenceStore onDisk;
    onDisk.open(path);
    EXPECT_EQ(onDisk.getInt("Coin_Total"), 9);
}
