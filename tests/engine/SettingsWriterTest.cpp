// The settings store's writer thread: sets never wait for the disk, the latest state is
// written (sets gathered into few writes), flush() says whether everything set is on disk, a
// failed write is tried again, many threads may set at once, the store's end writes what is
// left, and a process killed while it writes leaves a whole file holding every flushed value.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/JsonValue.h"
#include "base/SettingsFile.h"
#include "engine/platform/UserDefault.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

namespace engine {
namespace {

using quorvane::test::ScopedEnv;
using quorvane::test::TempDir;

// The file as it is on disk now, read without a store (a store's reading could write).
base::SettingsFileRead OnDisk(const std::string& path) {
    return base::readSettingsFile(path);
}

std::optional<int64_t> IntegerOnDisk(const std::string& path, const char* key) {
    const base::SettingsFileRead read = OnDisk(path);
    const base::JsonValue* value = read.values.find(key);
    if (read.state != base::SettingsFileRead::State::Read || !value || !value->isInteger()) {
        return std::nullopt;
    }
    return value->asInt64();
}

class SettingsWriterTest : public ::testing::Test {
protected:
    std::string SettingsPath() const { return m_dir.Path() + "/settings.json"; }
    TempDir m_dir;
};

TEST_F(SettingsWriterTest, AFlushLeavesTheLatestValueOfEveryKeyOnDiskInTheOrderFirstSet) {
    m_dir.WriteFile("settings.json", R"({"server": "10.0.0.1:7101", "gone": 1})");
    UserDefault store(SettingsPath());
    for (int i = 0; i <= 100; ++i) {
        ASSERT_TRUE(store.setIntegerForKey("count", i));
        ASSERT_TRUE(store.setBoolForKey("flag", i % 2 == 0));
    }
    ASSERT_TRUE(store.setStringForKey("name", "first"));
    ASSERT_TRUE(store.deleteValueForKey("gone"));
    ASSERT_TRUE(store.setStringForKey("name", "last"));
    // Memory answers at once, before anything is on disk.
    EXPECT_EQ(store.getIntegerForKey("count"), 100);
    EXPECT_FALSE(store.isKeyPresent("gone"));

    ASSERT_TRUE(store.flush());
    const base::SettingsFileRead read = OnDisk(SettingsPath());
    ASSERT_EQ(read.state, base::SettingsFileRead::State::Read);
    const JsonValue::Object& members = read.values.asObject();
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0].first, "server");
    EXPECT_EQ(members[1].first, "count");
    EXPECT_EQ(members[1].second.asInt64(), 100);
    EXPECT_EQ(members[2].first, "flag");
    EXPECT_TRUE(members[2].second.asBool(false));
    EXPECT_EQ(members[3].first, "name");
    EXPECT_EQ(members[3].second.asString(), "last");
}

// Sets that come faster than the disk are gathered: the file is replaced far fewer times than
// it is set (each write renames a new file over it; inotify counts the renames).
TEST_F(SettingsWriterTest, ManySetsAreGatheredIntoFewWrites) {
    UserDefault store(SettingsPath());
    ASSERT_TRUE(store.setIntegerForKey("count", -1));
    ASSERT_TRUE(store.flush());
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, m_dir.Path().c_str(), IN_MOVED_TO), 0);

    constexpr int kSets = 2000;
    for (int i = 0; i < kSets; ++i) {
        store.setIntegerForKey("count", i);
    }
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(IntegerOnDisk(SettingsPath(), "count"), kSets - 1);

    int replacements = 0;
    alignas(inotify_event) char events[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(watch, events, sizeof events);
        if (length <= 0) {
            break;
        }
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && std::string(event->name) == "settings.json") {
                ++replacements;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    EXPECT_GE(replacements, 1);
    EXPECT_LT(replacements, kSets / 4);
}

// A write that cannot finish (the file is a pipe nobody writes yet: reading it waits) holds
// up no set and no get; what was set meanwhile goes into the next write.
TEST_F(SettingsWriterTest, ASetNeverWaitsForAWriteThatHangs) {
    UserDefault store(SettingsPath());
    ASSERT_TRUE(store.setIntegerForKey("before", 1));
    ASSERT_TRUE(store.flush());
    std::filesystem::remove(SettingsPath());
    ASSERT_EQ(::mkfifo(SettingsPath().c_str(), 0600), 0);

    ASSERT_TRUE(store.setIntegerForKey("during", 1));  // the writer now waits on the pipe
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(store.setIntegerForKey("during", i));
        ASSERT_EQ(store.getIntegerForKey("during"), i);
    }
    std::thread flusher([&store] { EXPECT_TRUE(store.flush()); });

    // The pipe gives the writer a file another part of the program wrote meanwhile.
    const int pipe = ::open(SettingsPath().c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    const std::string text = R"({"before": 1, "other": 5})";
    ASSERT_EQ(::write(pipe, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(pipe);
    flusher.join();

    EXPECT_EQ(IntegerOnDisk(SettingsPath(), "before"), 1);
    EXPECT_EQ(IntegerOnDisk(SettingsPath(), "other"), 5);
    EXPECT_EQ(IntegerOnDisk(SettingsPath(), "during"), 99);
    EXPECT_EQ(store.getIntegerForKey("other"), 5);
}

// A write that fails (a file stands where the settings file's folder should be) is
// logged and reported by flush; the values stay in memory and are written by the next set or
// flush once the folder can be made, and the old file is never touched.
TEST_F(SettingsWriterTest, AFailedWriteIsReportedByFlushAndTriedAgainLater) {
    const struct {
        const char* name;
        bool retryWithASet;
    } cases[] = {{"retried by the next set", true}, {"retried by a flush", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = m_dir.Path() + "/" + c.name;
        m_dir.WriteFile(std::string(c.name), "a file where the folder should be");
        UserDefault store(folder + "/settings.json");
        quorvane::test::LogCapture log;
        ASSERT_TRUE(store.setIntegerForKey("kept", 7));
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.getIntegerForKey("kept"), 7);
        EXPECT_EQ(log.LinesContaining("UserDefault: cannot").size(), 1u);

        std::filesystem::remove(folder);
        if (c.retryWithASet) {
            ASSERT_TRUE(store.setIntegerForKey("later", 8));
        }
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(IntegerOnDisk(folder + "/settings.json", "kept"), 7);
        if (c.retryWithASet) {
            EXPECT_EQ(IntegerOnDisk(folder + "/settings.json", "later"), 8);
        }
    }
}

// A file that exists but cannot be read (here a folder stands at its path) is never
// replaced: flush says the values are not written, and the folder is left as it was.
TEST_F(SettingsWriterTest, AFileThatCannotBeReadIsNeverReplaced) {
    UserDefault store(SettingsPath());
    std::filesystem::create_directory(SettingsPath());
    m_dir.WriteFile("settings.json/inside", "kept");
    quorvane::test::LogCapture log;
    ASSERT_TRUE(store.setIntegerForKey("count", 1));
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(std::filesystem::is_directory(SettingsPath()));
    EXPECT_TRUE(std::filesystem::exists(SettingsPath() + "/inside"));
    EXPECT_EQ(log.LinesContaining("UserDefault: cannot read").size(), 1u);
}

TEST_F(SettingsWriterTest, ManyThreadsSettingAtOnceLoseNothing) {
    constexpr int kThreads = 8;
    constexpr int kSets = 300;
    UserDefault store(SettingsPath());
    std::atomic<bool> memoryWrong{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&store, &memoryWrong, t] {
            const std::string own = "thread_" + std::to_string(t);
            for (int i = 0; i < kSets; ++i) {
                store.setIntegerForKey(own.c_str(), i);
                store.setIntegerForKey("shared", t * 1000 + i);
                if (store.getIntegerForKey(own.c_str(), -1) != i) {
                    memoryWrong = true;
                }
                if (i % 50 == 0 && !store.flush()) {
                    memoryWrong = true;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(memoryWrong);
    ASSERT_TRUE(store.flush());
    for (int t = 0; t < kThreads; ++t) {
        const std::string own = "thread_" + std::to_string(t);
        EXPECT_EQ(IntegerOnDisk(SettingsPath(), own.c_str()), kSets - 1) << own;
    }
    // The shared key holds the last set of one of the threads, the same in memory and on disk.
    const std::optional<int64_t> shared = IntegerOnDisk(SettingsPath(), "shared");
    ASSERT_TRUE(shared);
    EXPECT_EQ(*shared % 1000, kSets - 1);
    EXPECT_EQ(store.getIntegerForKey("shared"), *shared);
}

TEST_F(SettingsWriterTest, TheEndOfAStoreWritesWhatIsLeft) {
    {
        UserDefault store(SettingsPath());
        for (int i = 0; i <= 50; ++i) {
            store.setIntegerForKey("count", i);
        }
    }
    EXPECT_EQ(IntegerOnDisk(SettingsPath(), "count"), 50);

    ScopedEnv home("QUORVANE_HOME", m_dir.Path() + "/shared");
    UserDefault::destroyInstance();
    UserDefault::getInstance()->setIntegerForKey("count", 9);
    UserDefault::getInstance()->setBoolForKey("Used_App", true);
    UserDefault::destroyInstance();
    EXPECT_EQ(IntegerOnDisk(m_dir.Path() + "/shared/settings.json", "count"), 9);
    struct stat info {};
    ASSERT_EQ(::stat((m_dir.Path() + "/shared/settings.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The program's end (destroyInstance) may come while a detached request thread waits in a
// flush of the shared store, or before that thread has even reached its flush with the
// pointer it holds: the flush still ends with its value on disk and the pointer stays usable
// (a freed store here was a use after free).
TEST_F(SettingsWriterTest, TheSharedStoreOutlivesItsEndForThreadsStillHoldingIt) {
    ScopedEnv home("QUORVANE_HOME", m_dir.Path());
    UserDefault::destroyInstance();
    UserDefault* const store = UserDefault::getInstance();
    ASSERT_TRUE(store->setIntegerForKey("before", 1));
    ASSERT_TRUE(store->flush());
    std::filesystem::remove(SettingsPath());
    ASSERT_EQ(::mkfifo(SettingsPath().c_str(), 0600), 0);

    ASSERT_TRUE(store->setIntegerForKey("kept", 7));  // the writer now waits on the pipe
    std::atomic<bool> flushed{false};
    std::thread request([store, &flushed] { flushed = store->flush(); });
    std::thread end([] { UserDefault::destroyInstance(); });

    const int pipe = ::open(SettingsPath().c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    const std::string text = R"({"before": 1})";
    ASSERT_EQ(::write(pipe, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(pipe);
    request.join();
    end.join();
    EXPECT_TRUE(flushed);
    EXPECT_EQ(IntegerOnDisk(SettingsPath(), "kept"), 7);

    // A thread that reaches the store only after its end: it answers and writes on that thread.
    EXPECT_EQ(store->getIntegerForKey("kept"), 7);
    ASSERT_TRUE(store->setIntegerForKey("late", 2));
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(IntegerOnDisk(SettingsPath(), "late"), 2);
    EXPECT_EQ(IntegerOnDisk(SettingsPath(), "kept"), 7);
    UserDefault::destroyInstance();
}

// A process that sets the store without pause and is killed at any moment (SIGKILL: no end of
// the store runs) leaves a whole settings file holding at least every value a flush confirmed,
// and no value that was never set.
TEST_F(SettingsWriterTest, AProcessKilledWhileSettingLeavesAWholeFileWithEveryFlushedValue) {
    for (const int flushesBeforeTheKill : {3, 17, 40}) {
        SCOPED_TRACE(flushesBeforeTheKill);
        std::filesystem::remove(SettingsPath());
        int confirmations[2];
        ASSERT_EQ(::pipe(confirmations), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(confirmations[0]);
            UserDefault store(SettingsPath());
            store.setStringForKey("first", "set once, flushed");
            for (int i = 0;; ++i) {
                store.setIntegerForKey("count", i);
                if (i % 16 == 0 && store.flush() &&
                    ::write(confirmations[1], &i, sizeof i) != sizeof i) {
                    ::_exit(1);
                }
            }
        }
        ::close(confirmations[1]);
        int lastFlushed = -1;
        int flushes = 0;
        int value = 0;
        while (flushes < flushesBeforeTheKill &&
               ::read(confirmations[0], &value, sizeof value) == sizeof value) {
            lastFlushed = value;
            ++flushes;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Confirmations written before the kill count too.
        while (::read(confirmations[0], &value, sizeof value) == sizeof value) {
            lastFlushed = value;
        }
        ::close(confirmations[0]);
        ASSERT_EQ(flushes, flushesBeforeTheKill);
        EXPECT_TRUE(WIFSIGNALED(status));

        const base::SettingsFileRead read = OnDisk(SettingsPath());
        ASSERT_EQ(read.state, base::SettingsFileRead::State::Read) << read.problem;
        const base::JsonValue* first = read.values.find("first");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->asString(), "set once, flushed");
        const std::optional<int64_t> count = IntegerOnDisk(SettingsPath(), "count");
        ASSERT_TRUE(count);
        EXPECT_GE(*count, lastFlushed);
        // A later store reads it as a settings file: nothing is moved aside.
        UserDefault reread(SettingsPath());
        EXPECT_EQ(reread.getIntegerForKey("count", -1), *count);
        EXPECT_FALSE(std::filesystem::exists(SettingsPath() + ".bad"));
    }
}

}  // namespace
}  // namespace engine
