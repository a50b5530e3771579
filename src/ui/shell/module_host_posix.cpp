#include "ui/shell/module_host.h"

#include <dlfcn.h>

namespace zarn::ui::module_host {

// Every symbol bound now, so a module that does not fit this program fails
// here rather than on the first call that needs a missing one.
void* open(const std::filesystem::path& file, QString& reason) {
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        reason = QString::fromLocal8Bit(why ? why : "unknown reason");
    }
    return module;
}

void* symbol(void* module, const char* name) {
    return ::dlsym(module, name);
}

void close(void* module) {
    ::dlclose(module);
}

} // namespace zarn::ui::module_host
