#include "ui/shell/odds_module.h"

#include <QtGlobal>

#include <cstring>
#include <dlfcn.h>

namespace zarn::ui {

const char* oddsModuleVersion() {
    return ZARN_ODDS_MODULE_VERSION;
}

namespace {

QString fileText(const std::filesystem::path& file) {
    return QString::fromStdString(file.string());
}

} // namespace

// Loaded for good: the window's classes must outlive every window made of
// them, so the module is never unloaded.
OddsWindowMaker OddsModule::load(QString& failure) {
    if (maker_) return maker_;
    const QString name = fileText(file_);
    if (file_.empty()) {
        failure = QStringLiteral("The Weapon Odds window cannot be opened: the program cannot "
                                 "tell where its own files are.");
        return nullptr;
    }
    // Every symbol bound now, so a module that does not fit this program
    // fails here rather than on the first call that needs a missing one.
    void* handle = ::dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        failure = QStringLiteral("The Weapon Odds window cannot be opened: %1 could not be "
                                 "loaded (%2).")
                      .arg(name, QString::fromLocal8Bit(why ? why : "unknown reason"));
        return nullptr;
    }
    const auto* version = static_cast<const char*>(::dlsym(handle, kOddsModuleVersionSymbol));
    if (!version || std::strcmp(version, oddsModuleVersion()) != 0) {
        failure =
            QStringLiteral("The Weapon Odds window cannot be opened: %1 belongs to another "
                           "version of the program (%2; this one is %3).")
                .arg(name, version ? QString::fromLatin1(version) : QStringLiteral("no version"),
                     QString::fromLatin1(oddsModuleVersion()));
        ::dlclose(handle);
        return nullptr;
    }
    auto* maker = reinterpret_cast<OddsWindowMaker>(::dlsym(handle, kOddsModuleCreateSymbol));
    if (!maker) {
        failure = QStringLiteral("The Weapon Odds window cannot be opened: %1 has no window to "
                                 "make.")
                      .arg(name);
        ::dlclose(handle);
        return nullptr;
    }
    maker_ = maker;
    return maker_;
}

ShellWindow* OddsModule::create(Shell& shell, QString& failure) {
    const OddsWindowMaker maker = load(failure);
    return maker ? maker(shell) : nullptr;
}

} // namespace zarn::ui
