// The fuzz targets' reading of a command's output: to its true end whatever
// signals arrive meanwhile, and with the command's ending told.

#include "command_output.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/time.h>

namespace {

using zarn::fuzz::commandOutput;
using zarn::fuzz::CommandOutput;

// A SIGALRM timer as libFuzzer keeps one: its handler does not restart
// system calls, so every tick while the reader waits makes a read fail with
// EINTR. Counts its ticks; put back as it was when the object goes.
class AlarmTicks {
public:
    explicit AlarmTicks(long microseconds) {
        ticks_ = 0;
        struct sigaction act = {};
        act.sa_handler = [](int) { ticks_ = ticks_ + 1; };
        sigemptyset(&act.sa_mask);
        act.sa_flags = 0; // no SA_RESTART
        ::sigaction(SIGALRM, &act, &before_);
        const itimerval every = {{0, microseconds}, {0, microseconds}};
        ::setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~AlarmTicks() {
        const itimerval off = {};
        ::setitimer(ITIMER_REAL, &off, nullptr);
        ::sigaction(SIGALRM, &before_, nullptr);
    }
    AlarmTicks(const AlarmTicks&) = delete;
    AlarmTicks& operator=(const AlarmTicks&) = delete;
    static int ticks() { return ticks_; }

private:
    static inline volatile std::sig_atomic_t ticks_ = 0;
    struct sigaction before_ = {};
};

TEST(CommandOutputTest, ReadsToTheEndThroughATimerThatInterruptsEveryRead) {
    // Pieces with pauses between them, so that the reader waits on the pipe
    // while the timer ticks: a read loop that takes EINTR for the end keeps
    // the first piece only, and the command then dies writing the next.
    const struct {
        const char* what;
        const char* command;
        std::string expected;
    } cases[] = {
        {"two pieces", "printf 'first '; sleep 0.1; printf 'second'", "first second"},
        {"three lines", "echo a; sleep 0.05; echo b; sleep 0.05; echo c", "a\nb\nc\n"},
        {"nothing before a pause", "sleep 0.1; printf late", "late"},
        {"nothing at all", "sleep 0.1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AlarmTicks timer(1000);
        const CommandOutput out = commandOutput(c.command);
        ASSERT_GT(AlarmTicks::ticks(), 0) << "the timer never interrupted the reading";
        EXPECT_EQ(out.text, c.expected);
        EXPECT_TRUE(out.ok()) << out.ending();
        EXPECT_EQ(out.ending(), "exited with 0");
    }
}

TEST(CommandOutputTest, ReadsMoreThanAPipeHolds) {
    // Several times a pipe's 64 KiB, so that the command blocks until read.
    const AlarmTicks timer(1000);
    const CommandOutput out = commandOutput("head -c 300000 /dev/zero | tr '\\0' x");
    EXPECT_TRUE(out.ok()) << out.ending();
    EXPECT_EQ(out.text, std::string(300000, 'x'));
}

TEST(CommandOutputTest, TellsHowTheCommandEnded) {
    const struct {
        const char* command;
        std::string text;
        std::string ending;
    } cases[] = {
        {"printf partial; exit 3", "partial", "exited with 3"},
        {"zarn-no-such-command-anywhere 2>/dev/null", "", "exited with 127"},
        {"printf before; kill -PIPE $$", "before",
         "killed by signal " + std::to_string(SIGPIPE) + " (" + ::strsignal(SIGPIPE) + ")"},
        {"kill -KILL $$", "",
         "killed by signal " + std::to_string(SIGKILL) + " (" + ::strsignal(SIGKILL) + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const CommandOutput out = commandOutput(c.command);
        EXPECT_FALSE(out.ok());
        EXPECT_EQ(out.text, c.text);
        EXPECT_EQ(out.ending(), c.ending);
    }
}

} // namespace
