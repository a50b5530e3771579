/*
 * Loads the odds window's maker from its own module the first time it is needed and caches it in
 * maker_, so later calls skip loading. load opens the file, checks the module's exported version
 * string against oddsModuleVersion, then looks up the create symbol. Each failure writes a
 * player-facing reason naming the file into failure and closes the handle. create hands the shell
 * to the maker, or returns nullptr.
 */
#include "ui/shell/odds_module.h"

#include "ui/shell/module_host.h"

#include <QtGlobal>

#include <cstring>

namespace zarn::ui {

const char* oddsModuleVersion() {
    return ZARN_ODDS_MODULE_VERSION;
}

namespace {

// As the host spells it (UTF-8 from Windows' wide names).
QString fileText(const std::filesystem::path& file) {
    const std::u8string text = file.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(text.data()),
                             static_cast<qsizetype>(text.size()));
}

} // namespace

// Loaded for good: the window's classes must outlive every window made of
// them, so the module is never unloaded.
OddsWindowMaker OddsModule::load(QString& failure) {
    // maker_ is set only after every check passes, so a failed load is tried again in full on the
    // next call.
    if (maker_) return maker_;
    const QString name = fileText(file_);
    if (file_.empty()) {
        failure = QStringLiteral("The Weapon Odds window cannot be opened: the program cannot "
                                 "tell where its own files are.");
        return nullptr;
    }
    QString why;
    void* handle = module_host::open(file_, why);
    if (!handle) {
        failure = QStringLiteral("The Weapon Odds window cannot be opened: %1 could not be "
                                 "loaded (%2).")
                      .arg(name, why);
        return nullptr;
    }
    const auto* version =
        static_cast<const char*>(module_host::symbol(handle, kOddsModuleVersionSymbol));
    // A module exporting no version counts as a mismatch, and the message then says "no version".
    if (!version || std::strcmp(version, oddsModuleVersion()) != 0) {
        failure =
            QStringLiteral("The Weapon Odds window cannot be opened: %1 belongs to another "
                           "version of the program (%2; this one is %3).")
                .arg(name, version ? QString::fromLatin1(version) : QStringLiteral("no version"),
                     QString::fromLatin1(oddsModuleVersion()));
        // Only a rejected handle is closed; an accepted one stays open for the program's life.
        module_host::close(handle);
        return nullptr;
    }
    auto* maker =
        reinterpret_cast<OddsWindowMaker>(module_host::symbol(handle, kOddsModuleCreateSymbol));
    if (!maker) {
        failure = QStringLiteral("The Weapon Odds window cannot be opened: %1 has no window to "
                                 "make.")
                      .arg(name);
        module_host::close(handle);
        return nullptr;
    }
    maker_ = maker;
    return maker_;
}

ShellWindow* OddsModule::create(Shell& shell, QString& failure) {
    const OddsWindowMaker maker = load(failure);
    // If the maker itself returns nullptr, failure is left as the caller passed it.
    return maker ? maker(shell) : nullptr;
}

} // namespace zarn::ui
