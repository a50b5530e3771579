#include "reader/file/file_image.h"

#include <algorithm>

namespace zarn::reader {
namespace {

constexpr std::size_t kPage = 4096;

} // namespace

const unsigned char* FileImage::page(std::uint32_t number, std::size_t pageSize) const {
    if (!data_ || pageSize == 0 || number >= size_ / pageSize) return nullptr;
    return data_ + std::size_t{number} * pageSize;
}

bool FileImage::row(std::uint32_t pageRow, const unsigned char*& bytes, std::size_t& length) const {
    constexpr std::size_t kRowCount = 12, kOffsetMask = 0x1FFF;
    const std::size_t row = pageRow & 0xFF;
    const unsigned char* p = (pageRow >> 8) == 0 ? nullptr : page(pageRow >> 8);
    if (!p) return false;
    auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(p[at] | (p[at + 1] << 8)); };
    if (row >= u16(kRowCount) || kRowCount + 2 + row * 2 + 2 > kPage) return false;
    const std::size_t start = u16(kRowCount + 2 + row * 2) & kOffsetMask;
    const std::size_t end = row == 0 ? kPage : u16(kRowCount + row * 2) & kOffsetMask;
    if (start > end || end > kPage) return false;
    bytes = p + start;
    length = end - start;
    return true;
}

bool memoBytes(const FileImage& image, const unsigned char* field, std::size_t fieldLength,
               std::string& raw) {
    raw.clear();
    if (fieldLength < 12) return false;
    auto u32 = [](const unsigned char* q) {
        return static_cast<std::uint32_t>(q[0] | (q[1] << 8) | (q[2] << 16)) |
               (static_cast<std::uint32_t>(q[3]) << 24);
    };
    const std::uint32_t head = u32(field), size = head & 0x3FFFFFFF;
    if (head & 0x80000000) {
        if (size > fieldLength - 12) return false;
        raw.assign(reinterpret_cast<const char*>(field + 12), size);
        return true;
    }
    std::uint32_t pageRow = u32(field + 4);
    const unsigned char* bytes = nullptr;
    std::size_t length = 0;
    if (head & 0x40000000) {
        if (!image.row(pageRow, bytes, length)) return false;
        raw.assign(reinterpret_cast<const char*>(bytes), std::min<std::size_t>(size, length));
        return true;
    }
    for (int hops = 0; pageRow != 0; ++hops) {
        if (hops > 65536 || !image.row(pageRow, bytes, length) || length < 4) return false;
        if (raw.size() + length - 4 > size) break;
        raw.append(reinterpret_cast<const char*>(bytes + 4), length - 4);
        pageRow = u32(bytes);
    }
    return true;
}

} // namespace zarn::reader
