#include "platform/host_sysinfo.h"

#ifndef _WIN32

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace zarn;

namespace {

// PATH points at one folder for the length of a test.
class ScopedPath {
public:
    // PATH is saved before it is replaced, so the destructor restores it even when an assertion
    // ends the test early.
    explicit ScopedPath(const QByteArray& path) : saved_(qgetenv("PATH")) { qputenv("PATH", path); }
    ~ScopedPath() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

// An ASSERT that fails here returns only from this helper, and the test goes on without the file.
// Permissions are owner-only; with executable false the file exists but cannot run, so the tool
// search must pass over it.
void writeProgram(const QString& path, const QByteArray& body, bool executable = true) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) p |= QFile::ExeOwner;
    file.setPermissions(p);
}

// A missing registry records a failure but still returns nullopt, so the caller's comparison also
// reports. Any result other than Read means there is no command.
std::optional<std::string> commandOnHost() {
    auto registry = platform::hostRegistry();
    if (!registry) {
        ADD_FAILURE() << "no registry on this host";
        return std::nullopt;
    }
    std::string keyVal;
    if (GetKeyValue(*registry, kHkeyLocalMachine, kMsinfoKey, kMsinfoValue, keyVal) !=
        KeyValueResult::Read)
        return std::nullopt;
    return keyVal;
}

class StandIn : public ::testing::Test {
protected:
    // The blank in the folder name makes a quoted command necessary.
    QTemporaryDir dir_{QDir::tempPath() + "/zarn tools XXXXXX"}; // a blank in the path
    QString tool(std::string_view name) { return dir_.filePath(QString::fromLatin1(name.data())); }
};

TEST_F(StandIn, NoToolOnPathMeansNoValue) {
    ScopedPath path(dir_.path().toLocal8Bit());
    EXPECT_EQ(commandOnHost(), std::nullopt);
    std::string keyVal;
    auto registry = platform::hostRegistry();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(
        GetKeyValue(*registry, kHkeyLocalMachine, kToolsLocationKey, kToolsLocationValue, keyVal),
        KeyValueResult::NotRead);
}

// Slot 0 exists but cannot run, so slot 1 wins over slot 3 even though both run. The quotes come
// from the blank in the folder's name.
TEST_F(StandIn, TheFirstToolInOrderQuotedWhenItsPathHasABlank) {
    writeProgram(tool(platform::kSysInfoTools[3]), "exit 0\n");
    writeProgram(tool(platform::kSysInfoTools[1]), "exit 0\n");
    writeProgram(tool(platform::kSysInfoTools[0]), "exit 0\n", false); // not executable
    ScopedPath path(dir_.path().toLocal8Bit());
    EXPECT_EQ(commandOnHost(), "\"" + tool(platform::kSysInfoTools[1]).toStdString() + "\"");
}

// Empty or blank command lines, a missing program and a script whose interpreter does not exist
// all count as failed launches.
TEST_F(StandIn, LaunchIsDetachedAndFailsWhenNothingStarts) {
    auto host = platform::hostSysInfo();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->launch(""));
    EXPECT_FALSE(host->launch("   "));
    EXPECT_FALSE(host->launch(dir_.filePath("missing").toStdString()));
    const QString broken = dir_.filePath("broken");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/nonexistent/interpreter\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(host->launch("\"" + broken.toStdString() + "\""));

    // The tool waits for our release; the launch must not wait for the tool.
    const QString started = dir_.filePath("started"), release = dir_.filePath("release"),
                  finished = dir_.filePath("finished");
    // The script waits at most 600 × 0.05 s = 30 s for the release file, so it does not run on
    // forever if the test stops early.
    writeProgram(
        dir_.filePath("tool"),
        // "started" appears whole (a rename), never empty while being written.
        QStringLiteral("echo \"$1\" > '%1.part' && mv '%1.part' '%1'\ni=0\n"
                       "while [ ! -e '%2' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                       "touch '%3'\n")
            .arg(started, release, finished)
            .toLocal8Bit());
    ASSERT_TRUE(host->launch("\"" + dir_.filePath("tool").toStdString() + "\" --all"));
    // This is checked at once after launch returns. The finished file could exist only if launch
    // had waited for the script.
    EXPECT_FALSE(QFile::exists(finished));
    // Polls for up to 200 × 50 ms = 10 s, then checks that --all reached the script as its first
    // argument.
    for (int i = 0; i < 200 && !QFile::exists(started); ++i)
        QThread::msleep(50);
    QFile out(started);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll().trimmed(), "--all");
    // Creating the release file lets the script end. Waiting for finished then shows that the
    // detached child still runs to its end.
    QFile(release).open(QIODevice::WriteOnly);
    for (int i = 0; i < 200 && !QFile::exists(finished); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(finished));
}

// A name starting with a dot reports false, and so does a folder. A NUL inside the path gives no
// answer (nullopt) rather than false.
TEST_F(StandIn, FileTest) {
    auto host = platform::hostSysInfo();
    ASSERT_NE(host, nullptr);
    writeProgram(dir_.filePath("MSINFO32.EXE"), "");
    writeProgram(dir_.filePath(".hidden"), "");
    EXPECT_EQ(host->fileExists(dir_.filePath("MSINFO32.EXE").toStdString()), true);
    EXPECT_EQ(host->fileExists(dir_.filePath(".hidden").toStdString()), false);
    EXPECT_EQ(host->fileExists(dir_.path().toStdString()), false); // a folder
    EXPECT_EQ(host->fileExists(dir_.filePath("none").toStdString()), false);
    EXPECT_EQ(host->fileExists(std::string("a\0b", 3)), std::nullopt);
}

} // namespace

#endif
