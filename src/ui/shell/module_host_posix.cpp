#include "ui/shell/module_host.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace zarn::ui::module_host {

namespace {

constexpr unsigned char kOwnClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// The loader maps a shared object's parts from the file as its headers place
// them, and a part that runs past the end of a cut-short file (a copy that
// stopped half way) faults the program on the loader's first look at it.
// Such a file is refused here; anything else is left to the loader to judge.
// Returns the length the parts need, when the file is shorter than that.
std::optional<std::uint64_t> cutShort(const std::filesystem::path& file, std::uint64_t& size) {
    std::ifstream in(file, std::ios::binary);
    ElfW(Ehdr) header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return std::nullopt;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != kOwnClass || header.e_phentsize != sizeof(ElfW(Phdr)))
        return std::nullopt; // not one of ours: the loader says why
    std::error_code error;
    size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    std::uint64_t needed = header.e_phoff + std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
    if (needed > size) return needed;
    std::vector<ElfW(Phdr)> parts(header.e_phnum);
    in.seekg(static_cast<std::streamoff>(header.e_phoff));
    if (!in.read(reinterpret_cast<char*>(parts.data()),
                 static_cast<std::streamsize>(parts.size() * sizeof(ElfW(Phdr)))))
        return needed;
    for (const ElfW(Phdr) & part : parts)
        if (part.p_type == PT_LOAD || part.p_type == PT_DYNAMIC)
            needed = std::max<std::uint64_t>(needed, std::uint64_t{part.p_offset} + part.p_filesz);
    if (needed > size) return needed;
    return std::nullopt;
}

} // namespace

// Every symbol bound now, so a module that does not fit this program fails
// here rather than on the first call that needs a missing one.
void* open(const std::filesystem::path& file, QString& reason) {
    std::uint64_t size = 0;
    if (const auto needed = cutShort(file, size)) {
        reason = QStringLiteral("the file is cut short: %1 bytes of the %2 its parts need")
                     .arg(size)
                     .arg(*needed);
        return nullptr;
    }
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
