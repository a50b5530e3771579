// Hosts without a registry: the tool's command comes from PATH, and the
// launch goes through QProcess, detached, so the program never waits for it.

#include "platform/host_sysinfo.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace zarn::platform {

namespace {

// The only key handle this registry hands out, and the only one queryValue answers for.
constexpr Registry::Key kMsinfoHandle = 1;

// A command line that QProcess::splitCommand gives back as this one program.
std::optional<std::string> commandFor(const QString& program) {
    // A path holding a double quote cannot be quoted so that splitCommand gives it back whole, so
    // findTool skips that tool and tries the next name.
    if (program.contains(QLatin1Char('"'))) return std::nullopt;
    QString command = program;
    // For example, "/opt/my tools/cpu-x" is wrapped as "\"/opt/my tools/cpu-x\"", which
    // splitCommand returns as one program.
    if (command.contains(QLatin1Char(' ')) || command.contains(QLatin1Char('\t')))
        command = QLatin1Char('"') + command + QLatin1Char('"');
    return command.toLocal8Bit().toStdString();
}

// The first name in kSysInfoTools that is found on PATH and can be made into a command wins;
// nullopt when none can.
std::optional<std::string> findTool() {
    for (std::string_view name : kSysInfoTools) {
        const QString found = QStandardPaths::findExecutable(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        if (found.isEmpty()) continue;
        if (auto command = commandFor(found)) return command;
    }
    return std::nullopt;
}

class StandInRegistry : public Registry {
public:
    std::optional<Key> openKey(RegistryRoot root, const std::string& keyName,
                               std::uint32_t /*access*/) override {
        // Only HKEY_LOCAL_MACHINE with the MSINFO key opens, and the access mask is ignored.
        if (root != kHkeyLocalMachine || keyName != kMsinfoKey) return std::nullopt;
        command_ = findTool(); // looked up afresh on every press
        if (!command_) return std::nullopt;
        return kMsinfoHandle;
    }

    std::optional<RegistryData> queryValue(Key key, const std::string& valueName,
                                           std::size_t capacity) override {
        // Answers only between a successful openKey, which fills command_, and closeKey, which
        // clears it.
        if (key != kMsinfoHandle || valueName != kMsinfoValue || !command_) return std::nullopt;
        // The trailing NUL counts toward the size, so a command one byte short of capacity still
        // fails the check below.
        RegistryData data{kRegSz, *command_ + '\0'}; // stored as Windows stores a text
        if (data.bytes.size() > capacity) return std::nullopt;
        return data;
    }

    void closeKey(Key) override { command_.reset(); }

private:
    std::optional<std::string> command_;
};

class StandInHost : public SysInfoHost {
public:
    bool launch(const std::string& commandLine) override {
        // A command line with an embedded NUL is refused, as the Windows host refuses it.
        if (commandLine.find('\0') != std::string::npos) return false;
        QStringList parts = QProcess::splitCommand(QString::fromLocal8Bit(commandLine));
        // An empty or blank line splits into no parts and launches nothing.
        if (parts.isEmpty()) return false;
        const QString program = parts.takeFirst();
        return QProcess::startDetached(program, parts);
    }

    std::optional<bool> fileExists(const std::string& path) override {
        if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
        const QFileInfo info(QString::fromLocal8Bit(path));
        // Hidden files count as absent, as on the Windows host.
        return info.isFile() && !info.isHidden();
    }
};

} // namespace

std::unique_ptr<Registry> hostRegistry() {
    return std::make_unique<StandInRegistry>();
}
std::unique_ptr<SysInfoHost> hostSysInfo() {
    return std::make_unique<StandInHost>();
}

} // namespace zarn::platform
