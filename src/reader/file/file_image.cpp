/*
 * Locates pages, rows and memo bytes inside the file's bytes that FileImage holds. memoBytes calls
 * row, which calls page, and each returns null or false rather than point past the image.
 */
#include "reader/file/file_image.h"

#include <algorithm>

namespace zarn::reader {

const unsigned char* FileImage::page(std::uint32_t number, std::size_t pageSize) const {
    // Only whole pages count: a 10000-byte image holds two 4096-byte pages, so page 2 and a
    // partial tail give null.
    if (!data_ || pageSize == 0 || number >= size_ / pageSize) return nullptr;
    return data_ + std::size_t{number} * pageSize;
}

bool FileImage::row(std::uint32_t pageRow, const unsigned char*& bytes, std::size_t& length) const {
    // The high 24 bits name the page and the low byte the row, so 0x000305 is row 5 of page 3;
    // page 0 is refused.
    const unsigned char* p = (pageRow >> 8) == 0 ? nullptr : page(pageRow >> 8, kJet4PageSize);
    std::size_t start = 0, end = 0;
    if (!p || !PageRows(p, kJet4Layout).place(pageRow & 0xFF, start, end)) return false;
    bytes = p + start;
    length = end - start;
    return true;
}

bool memoBytes(const FileImage& image, const unsigned char* field, std::size_t fieldLength,
               std::string& raw) {
    raw.clear();
    if (fieldLength < 12) return false;
    // The top two bits choose inline or single-row storage; the low 30 bits give the length.
    const std::uint32_t head = le32(field), size = head & 0x3FFFFFFF;
    if (head & 0x80000000) {
        if (size > fieldLength - 12) return false;
        raw.assign(reinterpret_cast<const char*>(field + 12), size);
        return true;
    }
    std::uint32_t pageRow = le32(field + 4);
    const unsigned char* bytes = nullptr;
    std::size_t length = 0;
    if (head & 0x40000000) {
        if (!image.row(pageRow, bytes, length)) return false;
        raw.assign(reinterpret_cast<const char*>(bytes), std::min<std::size_t>(size, length));
        return true;
    }
    // Each chained row starts with 4 bytes naming the next, 0 ends it, and the hop cap stops a
    // cycle.
    for (int hops = 0; pageRow != 0; ++hops) {
        if (hops > 65536 || !image.row(pageRow, bytes, length) || length < 4) return false;
        if (raw.size() + length - 4 > size) break;
        raw.append(reinterpret_cast<const char*>(bytes + 4), length - 4);
        pageRow = le32(bytes);
    }
    return true;
}

} // namespace zarn::reader
