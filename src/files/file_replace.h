#pragma once
// Rewriting a small file whole without ever leaving it half written, and
// without losing what a plain rewrite keeps: the file a symbolic link points
// to is the one rewritten, and the file keeps its mode and owner.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zarn::files {

// Why a file could not be written, in words for the user.
struct FileError {
    std::string file;
    std::string reason;
};

// The error for a regular file that no one may write (its read-only
// attribute), which counts whoever runs the program, root included.
std::optional<FileError> readOnlyError(const std::filesystem::path& file);

// Replaces the file's contents with `bytes`. A symbolic link is followed to
// the file it names; the new contents are written to a temporary file beside
// that file and renamed over it, so a crash or a full disk leaves the old
// contents. Where the folder takes no new file but the file itself may be
// written, the file is rewritten in place instead. A read-only file is left
// alone. `beforeRename` runs between writing and renaming (tests simulate a
// crash there).
std::optional<FileError> replaceFile(const std::filesystem::path& file, std::string_view bytes,
                                     void (*beforeRename)() = nullptr);

} // namespace zarn::files
