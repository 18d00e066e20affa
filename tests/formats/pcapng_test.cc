// The pcapng blocks tcpdump does not write: a capture with a simple packet,
// a name resolution and an interface statistics block, written here as the
// format's documentation lays them out and read by tcpdump, walked block by
// block to its end.

#include "format_fixture.h"

namespace bwx {
namespace {

class PcapngBlocks : public test::FormatTest {};

TEST_F(PcapngBlocks, SimplePacketNameResolutionAndStatisticsMatchTcpdump) {
  BWX_NEED_TOOLS("tcpdump", "python3");
  // The offsets of the blocks, as the writer put them.
  const std::string offsets =
      sh("python3 -c '\n"
         "import struct\n"
         "def block(t, body):\n"
         "  body += bytes(-len(body) % 4)\n"
         "  n = 12 + len(body)\n"
         "  return struct.pack(\"<II\", t, n) + body + struct.pack(\"<I\", n)\n"
         "pkt = bytes(range(60))\n"
         "blocks = [block(0x0A0D0D0A, struct.pack(\"<IHHq\", 0x1A2B3C4D, 1, 0, -1)),\n"
         "          block(1, struct.pack(\"<HHI\", 1, 0, 65535)),\n"
         "          block(3, struct.pack(\"<I\", len(pkt)) + pkt),\n"
         "          block(4, struct.pack(\"<HH4s\", 1, 4, bytes([10, 0, 0, 1])) + b\"bwx\\0\" +\n"
         "                   struct.pack(\"<HH\", 0, 0)),\n"
         "          block(5, struct.pack(\"<III\", 0, 0x5E0, 0x12345678)),\n"
         "          block(6, struct.pack(\"<IIIII\", 0, 0x5E0, 0x12345679, 42, 42) + pkt[:42])]\n"
         "out, at = b\"\", []\n"
         "for b in blocks: at.append(len(out)); out += b\n"
         "open(\"c.pcapng\", \"wb\").write(out)\n"
         "print(*at, len(out))\n"
         "'");
  std::istringstream in(offsets);
  std::vector<FileOffset> at;
  for (FileOffset o; in >> o;) at.push_back(o);
  ASSERT_EQ(at.size(), 7u);
  // "length 60" and "length 42": the two packets tcpdump reads.
  const std::string t = sh("tcpdump -r c.pcapng -n 2>/dev/null");
  std::regex length(R"(length (\d+))");
  std::vector<std::uint64_t> lengths;
  for (std::sregex_iterator it(t.begin(), t.end(), length), end; it != end; ++it)
    lengths.push_back(std::stoull((*it)[1]));
  ASSERT_EQ(lengths.size(), 2u) << t;

  lay("pcapng block", "c.pcapng");
  for (std::size_t b = 0; b + 1 < at.size(); ++b) {
    if (b > 0) next();
    EXPECT_EQ(layout_.base, at[b]) << b;
  }
  EXPECT_EQ(layout_.end, at.back());

  lay("pcapng simple packet", "c.pcapng", at[2]);
  EXPECT_EQ(viewText("Block Type"), "00000003");
  EXPECT_EQ(num("Original Packet Length"), lengths[0]);
  EXPECT_EQ(layout_.end, at[3]);
  lay("pcapng name resolution", "c.pcapng", at[3]);
  EXPECT_EQ(num("Record Type"), 1u);
  EXPECT_EQ(num("Record Value Length"), 4u);
  EXPECT_EQ(value("Record Value (IPv4 address)"), "0A 00 00 01");
  EXPECT_EQ(layout_.end, at[4]);
  lay("pcapng interface statistics", "c.pcapng", at[4]);
  EXPECT_EQ(num("Interface ID"), 0u);
  EXPECT_EQ(num("Timestamp (Low)"), 0x12345678u);
  EXPECT_EQ(layout_.end, at[5]);
  lay("pcapng enhanced packet", "c.pcapng", at[5]);
  EXPECT_EQ(num("Captured Length"), lengths[1]);
}

}  // namespace
}  // namespace bwx
