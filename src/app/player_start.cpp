/*
 * Runs before the application starts. It parses the command line and answers help, version or
 * misuse with an exit code. Otherwise it picks the player's folder from facts about the host and
 * moves into it. A per-user folder is first seeded with the sample database, and a failure there
 * or in entering it only prints a warning. A folder the player named that cannot be entered ends
 * the program with exit code 1.
 */
#include "player_start.h"

#include "core/app_info.h"
#include "files/player_folder.h"
#include "platform/install_paths.h"

#include <cstdio>
#include <string>
#include <vector>

namespace zarn::app {

std::optional<int> enterPlayerFolder(int argc, char** argv) {
    // argv[0], the program's own path, is left out of the parsed arguments.
    const files::StartRequest request =
        files::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (request.action) {
    case files::StartRequest::Action::Help:
        std::fputs(files::helpText().c_str(), stdout);
        return 0;
    case files::StartRequest::Action::Version:
        std::printf("%s %s\n", kApplicationTitle,
                    versionText(kVersionMajor, kVersionMinor, kVersionRevision).c_str());
        return 0;
    case files::StartRequest::Action::Misuse:
        std::fprintf(stderr, "zarn: %s\nTry 'zarn --help'.\n", request.problem.c_str());
        return 2;
    case files::StartRequest::Action::Run:
        break;
    }

    files::FolderFacts facts;
    facts.given = request.folder;
    // The current folder is only looked at when no folder was named.
    facts.currentHoldsFiles = request.folder.empty() && files::holdsPlayerFiles(".");
    files::readHostFolders(facts);
    const files::FolderChoice choice = files::choosePlayerFolder(facts);
    if (choice.perUser) {
        // Without its folder the program still starts: the weapon lists then
        // name the folder they looked in.
        if (auto problem = files::seedPlayerFolder(choice.folder, platform::sampleDatabase()))
            std::fprintf(stderr, "zarn: %s\n", problem->c_str());
    }
    // With no folder chosen, the program stays in the folder it was started in.
    if (choice.folder.empty()) return std::nullopt;
    if (auto problem = files::enterFolder(choice.folder)) {
        std::fprintf(stderr, "zarn: cannot work in %s: %s\n", choice.folder.string().c_str(),
                     problem->c_str());
        if (!choice.perUser) return 1; // the folder the player named
    }
    // A per-user folder that could not be entered also lands here, so the program goes on in its
    // starting folder.
    return std::nullopt;
}

} // namespace zarn::app
