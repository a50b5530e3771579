/*
 * Asks the dynamic loader, through dladdr, which loaded file's mapping holds the address.
 */
#include "support/module_file.h"

#include <dlfcn.h>

namespace zarn::testing {

std::filesystem::path moduleFileOf(const void* address) {
    Dl_info where{};
    if (::dladdr(address, &where) == 0 || !where.dli_fname) return {};
    return where.dli_fname;
}

} // namespace zarn::testing
