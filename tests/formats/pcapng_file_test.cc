// "pcapng file": every section in the byte order its byte-order magic
// gives, every block decoded by its type, on a capture written in both
// orders by python from the pcapng description and on one text2pcap
// wrote, held against tshark's and capinfos' listings.

#include "format_fixture.h"

namespace bwx {
namespace {

class PcapngFile : public test::FormatTest {
 protected:
  // Every packet's original and captured lengths as tshark reads them.
  std::vector<std::pair<std::string, std::string>> packets(const std::string& file) {
    const std::string t =
        sh("tshark -r " + file + " -T fields -e frame.len -e frame.cap_len 2>/dev/null");
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream lines(t);
    std::string len, cap;
    while (lines >> len >> cap) out.emplace_back(len, cap);
    return out;
  }
};

// Written from draft-ietf-opsawg-pcapng: a section header, an interface,
// two enhanced packets (the second cut short, with an option), a simple
// packet and interface statistics, in the order given.
constexpr const char* kWriter =
    "import struct, sys\n"
    "E = sys.argv[1]\n"
    "def pad(b): return b + b'\\0' * (-len(b) % 4)\n"
    "def opt(code, val): return struct.pack(E + 'HH', code, len(val)) + pad(val)\n"
    "def block(t, body):\n"
    "    n = 12 + len(body)\n"
    "    return struct.pack(E + 'II', t, n) + body + struct.pack(E + 'I', n)\n"
    "shb = block(0x0A0D0D0A, struct.pack(E + 'IHHq', 0x1A2B3C4D, 1, 0, -1) +\n"
    "            opt(4, b'bwx test') + opt(0, b''))\n"
    "idb = block(1, struct.pack(E + 'HHI', 1, 0, 65535) + opt(2, b'eth0') + opt(0, b''))\n"
    "pkt = bytes(range(60))\n"
    "epb = block(6, struct.pack(E + 'IIIII', 0, 0x5F000, 0x12345678, 60, 60) + pad(pkt))\n"
    "epb2 = block(6, struct.pack(E + 'IIIII', 0, 0x5F000, 0x12345679, 42, 100) +\n"
    "             pad(pkt[:42]) + opt(1, b'cut') + opt(0, b''))\n"
    "spb = block(3, struct.pack(E + 'I', 30) + pad(bytes(30)))\n"
    "isb = block(5, struct.pack(E + 'III', 0, 0x5F000, 0x1234567A) + opt(0, b''))\n"
    "open(sys.argv[2], 'wb').write(shb + idb + epb + epb2 + spb + isb)\n";

TEST_F(PcapngFile, BothByteOrdersMatchTshark) {
  BWX_NEED_TOOLS("python3", "tshark", "capinfos");
  tmp_.write("w.py", kWriter);
  sh("python3 w.py '>' be.pcapng && python3 w.py '<' le.pcapng");
  for (const char* name : {"be.pcapng", "le.pcapng"}) {
    SCOPED_TRACE(name);
    const bool big = name[0] == 'b';
    const auto p = packets(name);
    ASSERT_EQ(p.size(), 3u);
    lay("pcapng file", name);
    EXPECT_EQ(layout_.end, test::readFile(path(name)).size());
    EXPECT_EQ(viewText("Byte-Order Magic"), big ? "4D3C2B1A big endian" : "1A2B3C4D little endian");
    EXPECT_EQ(num("Major Version"), 1u);
    EXPECT_EQ(viewText("Section Length"), "-1");
    // The blocks by kind, each read in the section's order.
    EXPECT_EQ(viewText("Block Type", 1), "1 Interface Description Block");
    EXPECT_EQ(viewText("Block Type", 2), "6 Enhanced Packet Block");
    EXPECT_EQ(viewText("Block Type", 4), "3 Simple Packet Block");
    EXPECT_EQ(viewText("Block Type", 5), "5 Interface Statistics Block");
    EXPECT_EQ(rows("Block Type"), 6);
    const std::string info = sh(std::string("capinfos ") + name + " 2>/dev/null");
    EXPECT_EQ(viewText("LinkType"), "1 ETHERNET");
    EXPECT_NE(info.find("Encapsulation = Ethernet (1 - ether)"), std::string::npos) << info;
    EXPECT_EQ(num("SnapLen"), std::stoull(test::grab(info, R"(Capture length = (\d+))")));
    // Enhanced packets, then the simple one: lengths as tshark has them.
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(std::to_string(num("Original Packet Length", k)), p[k].first);
      EXPECT_EQ(std::to_string(num("Captured Packet Length", k)), p[k].second);
      EXPECT_EQ(row("Packet Data", k)->count, std::stoul(p[k].second));
    }
    EXPECT_EQ(std::to_string(num("Original Packet Length", 2)), p[2].first);
    EXPECT_EQ(row("Options", 3)->count, 12u);  // the cut packet's comment and end of options
    EXPECT_EQ(num("Timestamp (Low)", 0), 0x12345678u);
  }
}

// A capture text2pcap wrote as pcapng, in this machine's order, with the
// options it writes (hardware, system, application).
TEST_F(PcapngFile, AToolsCaptureMatchesTshark) {
  BWX_NEED_TOOLS("text2pcap", "tshark");
  sh("printf '0000  00 11 22 33 44 55 66 77 88 99 aa bb 08 00 45 00\\n"
     "0010  00 1c 00 00 40 00 40 11 00 00 7f 00 00 01 7f 00\\n"
     "0020  00 01 00 35 00 35 00 08 00 00\\n' > h.txt && "
     "text2pcap -q -n h.txt t.pcapng 2>/dev/null");
  const auto p = packets("t.pcapng");
  ASSERT_EQ(p.size(), 1u);
  lay("pcapng file", "t.pcapng");
  EXPECT_EQ(layout_.end, test::readFile(path("t.pcapng")).size());
  EXPECT_EQ(viewText("Byte-Order Magic"), "1A2B3C4D little endian");
  EXPECT_EQ(viewText("LinkType"), "1 ETHERNET");
  EXPECT_EQ(std::to_string(num("Original Packet Length")), p[0].first);
  EXPECT_EQ(std::to_string(num("Captured Packet Length")), p[0].second);
  const std::string bytes = test::readFile(path("t.pcapng"));
  EXPECT_EQ(row("Options")->count, test::le(bytes, 4, 4) - 28);  // the section header's
  EXPECT_EQ(rows("Block Type"), 3);  // the section, its interface and its packet
}

// Two sections one after the other, the first big-endian, the second
// little-endian, neither giving its length: each section's blocks run up to
// the next section header, and each is read in its own order.
TEST_F(PcapngFile, SectionsInTurnEachInItsOwnOrder) {
  BWX_NEED_TOOLS("python3", "tshark");
  tmp_.write("w.py", kWriter);
  sh("python3 w.py '>' be.pcapng && python3 w.py '<' le.pcapng && cat be.pcapng le.pcapng > "
     "two.pcapng");
  const auto p = packets("two.pcapng");
  ASSERT_EQ(p.size(), 6u);
  lay("pcapng file", "two.pcapng");
  EXPECT_EQ(layout_.end, test::readFile(path("two.pcapng")).size());
  EXPECT_EQ(viewText("Byte-Order Magic", 0), "4D3C2B1A big endian");
  EXPECT_EQ(viewText("Byte-Order Magic", 1), "1A2B3C4D little endian");
  EXPECT_EQ(at("Byte-Order Magic", 1), test::readFile(path("be.pcapng")).size() + 8);
  ASSERT_EQ(rows("Original Packet Length"), 6);
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(std::to_string(num("Original Packet Length", k)), p[k].first) << k;
  EXPECT_EQ(viewText("LinkType", 1), "1 ETHERNET");
}

}  // namespace
}  // namespace bwx
