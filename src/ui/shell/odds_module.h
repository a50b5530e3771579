#pragma once
// The Weapon Odds window lives in a module of its own (with the chart
// library it alone needs), loaded when the player first opens it, so that a
// start pays nothing for it. The module is the program's own file, found
// beside the program or in the installed tree, never through PATH or the
// working folder; it uses the program's own shell and main window.

#include <QString>

#include <filesystem>

namespace zarn::ui {

class Shell;
class ShellWindow;

// What a module exports, by these names: the version it was built for (the
// program's version and the Qt it was built with) and the window's maker.
inline constexpr char kOddsModuleVersionSymbol[] = "zarn_odds_module_version";
inline constexpr char kOddsModuleCreateSymbol[] = "zarn_odds_module_create";
using OddsWindowMaker = ShellWindow* (*)(Shell&);

// The version this program expects of its module.
const char* oddsModuleVersion();

class OddsModule {
public:
    explicit OddsModule(std::filesystem::path file) : file_(std::move(file)) {}

    // Loads the module once (later calls reuse it) and makes a window; on
    // failure nothing, with the reason in a player's words, naming the file.
    ShellWindow* create(Shell& shell, QString& failure);

    const std::filesystem::path& file() const { return file_; }

private:
    OddsWindowMaker load(QString& failure);

    std::filesystem::path file_;
    OddsWindowMaker maker_ = nullptr;
};

} // namespace zarn::ui
