#pragma once
// A look at a file before any Jet reader sees it: damaged or foreign files
// are turned away here, cheaply and without parsing.

#include <cstdint>
#include <string>

namespace zarn::data {

struct JetFileCheck {
    int version = -1; // 0 Jet 3, 1 Jet 4, 2 to 6 Access 2007 to 2019 (ACE)
    int pageSize = 0; // 2048 or 4096
    // The database's sort order for texts, from its header: an identifier
    // (1033 General) and, from Jet 4 on, a version (0 legacy).
    int sortOrderId = 0;
    int sortOrderVersion = 0;
    std::string error; // why the file is refused; empty when it may be read
    bool ok() const { return error.empty(); }
};

// A regular file, a size that is a non-zero multiple of its page size, the
// Jet signature with a Jet 3 or Jet 4 version byte, or the ACE signature
// with the version byte of Access 2007 to 2019.
JetFileCheck checkJetFile(const std::string& path);

} // namespace zarn::data
