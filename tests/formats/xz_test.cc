// The blocks and the index of an xz stream of several blocks, against
// xz --list -vv: each block header (its CRC32 checked) and each index record.

#include "format_fixture.h"

namespace bwx {
namespace {

class XzRecords : public test::FormatTest {};

// "1  1  12  0  852  8000  0.106  CRC64  41b2...  12  --  832  9 MiB  --lzma2=dict=8MiB"
TEST_F(XzRecords, BlockHeadersAndIndexMatchXzList) {
  BWX_NEED_TOOLS("xz", "seq");
  sh("seq 1 3000 > n.txt && xz -k -f --block-size=8000 n.txt");
  const std::string l = sh("xz --list -vv n.txt.xz");
  std::regex block(
      R"(\n\s+1\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+[\d.]+\s+CRC64\s+[0-9a-f]+\s+(\d+)\s+(\S+)\s+(\d+)\s+.*--lzma2)");
  struct Block {
    FileOffset at;
    std::uint64_t uncompressed, header, compressed;
  };
  std::vector<Block> blocks;
  for (std::sregex_iterator it(l.begin(), l.end(), block), end; it != end; ++it) {
    SCOPED_TRACE((*it)[0].str());
    blocks.push_back({std::stoull((*it)[2]), std::stoull((*it)[5]), std::stoull((*it)[6]),
                      std::stoull((*it)[8])});
    lay("xz block header", "n.txt.xz", blocks.back().at);
    EXPECT_EQ((num("Block Header Size") + 1) * 4, blocks.back().header);
    EXPECT_EQ(num("Block Flags") & 0xC0, (*it)[7] == "--" ? 0u : 0xC0u);
    EXPECT_EQ(num("Filter ID"), 0x21u);  // LZMA2
    EXPECT_EQ(viewText("CRC32").substr(9), "ok");
    EXPECT_EQ(layout_.end, blocks.back().at + blocks.back().header);
  }
  ASSERT_EQ(blocks.size(), test::number(test::grab(l, R"(Blocks:\s+(\d+))")));
  ASSERT_GE(blocks.size(), 2u);

  // The footer's Backward Size leads to the index.
  const std::uint64_t size = test::readFile(path("n.txt.xz")).size();
  lay("xz stream footer", "n.txt.xz", size - 12);
  const FileOffset index = size - 12 - (num("Backward Size") + 1) * 4;
  lay("xz index", "n.txt.xz", index);
  EXPECT_EQ(num("Index Indicator"), 0u);
  EXPECT_EQ(num("Number of Records"), blocks.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    SCOPED_TRACE(b);
    const int n = static_cast<int>(b);
    EXPECT_EQ(num("Uncompressed Size", n), blocks[b].uncompressed);
    // Header, compressed data and the 8-byte CRC64, without the block padding.
    EXPECT_EQ(num("Unpadded Size", n), blocks[b].header + blocks[b].compressed + 8);
  }
}

}  // namespace
}  // namespace bwx
