#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Exception.h"
#include "surface/BmpFile.h"

namespace sorvandel {
namespace {

std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                            << 8);
}

TEST(BmpFileTest, RowsArePaddedToFourBytes) {
  EXPECT_EQ(BmpRowBytes(1), 4u);
  EXPECT_EQ(BmpRowBytes(3), 12u);
  EXPECT_EQ(BmpRowBytes(4), 12u);
  EXPECT_EQ(BmpRowBytes(5), 16u);
}

TEST(BmpFileTest, HeadersDescribeABottomUp24BitPictureFollowedByItsRows) {
  const std::string rows = std::string(12, 'a') + std::string(12, 'b');  // 3 x 2
  const std::string file = BmpFileBytes(3, 2, rows);
  ASSERT_EQ(file.size(), 54u + 24u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(U32(file, 2), 78u);   // file size
  EXPECT_EQ(U32(file, 6), 0u);    // reserved
  EXPECT_EQ(U32(file, 10), 54u);  // where the pixels begin
  EXPECT_EQ(U32(file, 14), 40u);  // BITMAPINFOHEADER
  EXPECT_EQ(U32(file, 18), 3u);
  EXPECT_EQ(U32(file, 22), 2u);  // positive: bottom row first
  EXPECT_EQ(U16(file, 26), 1u);
  EXPECT_EQ(U16(file, 28), 24u);
  EXPECT_EQ(U32(file, 30), 0u);  // BI_RGB
  EXPECT_EQ(U32(file, 34), 24u);
  EXPECT_EQ(U32(file, 46), 0u);  // no colour table
  EXPECT_EQ(file.substr(54), rows);
}

// Rows of another size are the caller's fault, raised as the program's own
// error so that the handlers that report errors see it.
TEST(BmpFileTest, RowsOfAnotherSizeRaiseARangeError) {
  EXPECT_THROW(BmpFileBytes(3, 2, std::string(23, '\0')), ERangeError);
  EXPECT_THROW(BmpFileBytes(3, 2, std::string(25, '\0')), ERangeError);
  EXPECT_THROW(BmpFileBytes(-1, 0, ""), ERangeError);
}

}  // namespace
}  // namespace sorvandel
