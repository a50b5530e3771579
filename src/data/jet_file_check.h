#pragma once
// A look at a file before any Jet reader sees it: damaged or foreign files
// are turned away here, cheaply and without parsing.

#include <cstdint>
#include <string>

namespace zarn::data {

struct JetFileCheck {
    int version = -1;  // 0 Jet 3, 1 Jet 4
    int pageSize = 0;  // 2048 or 4096
    std::string error; // why the file is refused; empty when it may be read
    bool ok() const { return error.empty(); }
};

// A regular file, a size that is a non-zero multiple of its page size, the
// Jet signature and a Jet 3 or Jet 4 version byte.
JetFileCheck checkJetFile(const std::string& path);

} // namespace zarn::data
