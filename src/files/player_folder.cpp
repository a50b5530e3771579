/*
 * Reads the arguments into a StartRequest: help, version or a misuse ends the scan at once, and at
 * most one non-empty folder name is kept. After '--' every argument counts as a folder name, even
 * one starting with '-'.
 */
#include "files/player_folder.h"

namespace zarn::files {

namespace fs = std::filesystem;

StartRequest parseCommandLine(const std::vector<std::string>& args) {
    StartRequest request;
    bool optionsEnd = false;
    for (const std::string& arg : args) {
        if (!optionsEnd && arg == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (arg == "--help" || arg == "-h")) {
            return {StartRequest::Action::Help, {}, {}};
        } else if (!optionsEnd && arg == "--version") {
            return {StartRequest::Action::Version, {}, {}};
        } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
            return {StartRequest::Action::Misuse, {}, "unknown option " + arg};
        } else if (arg.empty()) {
            return {StartRequest::Action::Misuse, {}, "the folder's name is empty"};
        } else if (!request.folder.empty()) {
            return {StartRequest::Action::Misuse, {}, "one folder only"};
        } else {
            request.folder = arg;
        }
    }
    return request;
}

} // namespace zarn::files
