/*
 * Reads the head of a file and accepts it only when it carries the Jet or ACE signature with a
 * version byte this reader knows. The scrambled part of the header is then unscrambled so the sort
 * order can be read from it. Last, the file's size must be a whole number of pages. Each refusal
 * returns at once with the error set, and fields not yet reached keep their defaults.
 */
#include "boundary/jet_file_check.h"

#include "boundary/jet_file_head.h"

#include <cstring>
#include <utility>

namespace zarn::data {
namespace {

// The header past its first 0x18 bytes is scrambled with RC4 under a key
// every file shares.
void unscrambleHeader(unsigned char* bytes, std::size_t n) {
    static const unsigned char key[] = {0xC7, 0xDA, 0x39, 0x6B};
    unsigned char state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + key[i % 4]) & 0xFF;
        std::swap(state[i], state[j]);
    }
    for (std::size_t k = 0, i = 0, j = 0; k < n; ++k) {
        i = (i + 1) & 0xFF;
        j = (j + state[i]) & 0xFF;
        std::swap(state[i], state[j]);
        bytes[k] ^= state[(state[i] + state[j]) & 0xFF];
    }
}

} // namespace

JetFileCheck checkJetFile(const std::string& path) {
    JetFileCheck check;
    // The 0x18 plain bytes plus the 128 scrambled ones after them; a file shorter than these 152
    // bytes is refused below.
    unsigned char head[0x18 + 128] = {};
    const FileHead read = readFileHead(path, head, sizeof head);
    if (read.error) {
        check.error = read.error;
        return check;
    }
    const long long got = read.got;
    static const unsigned char magic[] = {0x00, 0x01, 0x00, 0x00};
    // The 16 bytes compared include the terminating zero of the 15-character signature.
    const bool jet = std::memcmp(head + 4, "Standard Jet DB", 16) == 0;
    const bool ace = std::memcmp(head + 4, "Standard ACE DB", 16) == 0;
    if (got != static_cast<long long>(sizeof head) || std::memcmp(head, magic, 4) != 0 ||
        (!jet && !ace)) {
        check.error = "no Access (Jet) database";
        return check;
    }
    // Jet 3 and Jet 4 sign as Jet; Access 2007 to 2019 (versions 2 to 6) as ACE.
    const int version = head[0x14];
    // For example, a Jet-signed file with version byte 2, or an ACE-signed one with 7, is refused
    // as too new.
    if (jet ? version > 1 : version > 6) {
        check.error =
            jet ? "an Access format newer than Jet 4" : "an Access format newer than Access 2019";
        return check;
    }
    if (ace && version < 2) {
        check.error = "no Access (Jet) database";
        return check;
    }
    check.version = version;
    // Jet 3 unscrambles 126 bytes, later versions 128; the sort order fields read next lie inside
    // that range.
    unscrambleHeader(head + 0x18, version == 0 ? 126 : 128);
    if (version == 0) {
        // Two bytes, low byte first: 0x09 then 0x04 give 0x0409, which is 1033.
        check.sortOrderId = head[0x3A] | (head[0x3B] << 8);
    } else {
        check.sortOrderId = head[0x6E] | (head[0x6F] << 8);
        check.sortOrderVersion = head[0x71];
    }
    check.pageSize = check.version == 0 ? 2048 : 4096;
    // A Jet 4 file of 8192 bytes is two pages and passes; one of 6000 bytes, or a size of zero, is
    // refused.
    if (read.size <= 0 || read.size % check.pageSize != 0) {
        check.error = "a damaged database (its size is no whole number of pages)";
        return check;
    }
    return check;
}

} // namespace zarn::data
