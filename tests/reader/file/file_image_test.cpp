// The file's bytes as the reader holds them: read whole (its pages made in
// one call once the file is large enough) or, when it cannot be, nothing.
// The descriptor libmdb reads through is left where libmdb had it.

#include "reader/file/file_image.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace zarn::reader;

namespace {

constexpr std::size_t kPage = 4096;

// Bytes that differ from page to page and within each page, so that a page
// read to the wrong place or left as zeros shows.
std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / kPage * 7 + 1) & 0xFF);
    return bytes;
}

struct ImageCase {
    const char* name;
    std::size_t size;
    off_t leftAt; // where libmdb left the descriptor
};

void PrintTo(const ImageCase& c, std::ostream* os) {
    *os << c.name;
}

const ImageCase kImageCases[] = {
    {"OnePage", kPage, 0},
    {"BelowWhatIsWorthMakingAtOnce", 15 * kPage, kPage},
    {"SeventeenPages", 17 * kPage + 1, 3 * kPage},
    // Large enough to reach across a 2 MB boundary of the heap wherever it lies.
    {"FourMegabytesAndAPart", (4u << 20) + 100, (4 << 20) - 10},
    {"AtTheEnd", 40 * kPage, 40 * kPage},
};

class FileImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(FileImageTest, HoldsEveryByteAndLeavesTheDescriptorWhereItWas) {
    const ImageCase& c = GetParam();
    zarn::testing::TempDir dir("zarn-image");
    const auto path = dir / "pages.mdb";
    const std::string bytes = patterned(c.size);
    std::ofstream(path, std::ios::binary) << bytes;

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, c.leftAt, SEEK_SET), c.leftAt);
    const FileImage image(fd);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), c.leftAt);
    ::close(fd);
    ASSERT_TRUE(image.ok());

    const std::size_t pages = c.size / kPage;
    for (std::uint32_t n = 0; n < pages; ++n) {
        const unsigned char* page = image.page(n);
        ASSERT_NE(page, nullptr) << "page " << n;
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(page), kPage),
                  bytes.substr(n * kPage, kPage))
            << "page " << n;
    }
    // A part page at the end is no page.
    EXPECT_EQ(image.page(static_cast<std::uint32_t>(pages)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileImageTest, ::testing::ValuesIn(kImageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EmptyFileImageTest, HoldsNothingForAnEmptyFileOrNoDescriptor) {
    zarn::testing::TempDir dir("zarn-image");
    const auto path = dir / "empty.mdb";
    std::ofstream(path, std::ios::binary).flush();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const FileImage empty(fd);
    ::close(fd);
    EXPECT_FALSE(empty.ok());
    EXPECT_EQ(empty.page(0), nullptr);

    const FileImage none(-1);
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.page(0), nullptr);
}

} // namespace
