// Packet captures: a capture written here and passed through tcpdump,
// which writes it again with libpcap, held against tcpdump's and file's
// reading of it.

#include "format_fixture.h"

namespace bwx {
namespace {

class Captures : public test::FormatTest {
 protected:
  // Three broadcast frames of 60, 42 and 74 bytes, a second apart.
  std::string frames(std::string (*record)(std::uint32_t seconds, std::uint32_t micros,
                                           const std::string& frame)) {
    std::string out;
    const std::uint32_t lengths[] = {60, 42, 74};
    for (std::uint32_t i = 0; i < 3; ++i) {
      std::string frame = std::string(6, '\xff') + std::string("\x00\x11\x22\x33\x44\x55\x08\x06", 8);
      frame.resize(lengths[i], '\0');
      out += record(1709647642 + i, 123 + i, frame);
    }
    return out;
  }
  static std::string le32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
  }
};

TEST_F(Captures, PcapHeadersMatchTcpdump) {
  BWX_NEED_TOOLS("tcpdump", "file");
  const std::string header = le32(0xA1B2C3D4) + std::string("\x02\x00\x04\x00", 4) + le32(0) + le32(0) +
                             le32(65535) + le32(1);
  tmp_.write("in.pcap", header + frames([](std::uint32_t s, std::uint32_t us, const std::string& f) {
    const auto n = static_cast<std::uint32_t>(f.size());
    return le32(s) + le32(us) + le32(n) + le32(n) + f;
  }));
  sh("tcpdump -r in.pcap -w out.pcap 2>/dev/null");
  // "pcap capture file, microsecond ts (little-endian) - version 2.4 (Ethernet, capture length 65535)"
  const std::string f = sh("file -b out.pcap");
  lay("pcap file header", "out.pcap");
  EXPECT_EQ(layout_.end, 24u);
  EXPECT_EQ(num("magic_number"), 0xA1B2C3D4u);  // microseconds
  EXPECT_NE(f.find("microsecond ts"), std::string::npos);
  EXPECT_EQ(std::to_string(num("version_major")) + "." + std::to_string(num("version_minor")),
            test::grab(f, R"(version (\d+\.\d+))"));
  EXPECT_EQ(num("snaplen"), std::stoull(test::grab(f, R"(capture length (\d+))")));
  EXPECT_EQ(num("network"), 1u);  // LINKTYPE_ETHERNET
  EXPECT_NE(f.find("(Ethernet"), std::string::npos);

  // "1709647642.000123 00:11:22:33:44:55 > ff:ff:ff:ff:ff:ff, ethertype ARP (0x0806), length 60: ..."
  ::setenv("TZ", "UTC", 1);
  std::istringstream list(sh("tcpdump -r out.pcap -tt -n -e 2>/dev/null"));
  std::string line;
  int i = 0;
  for (; std::getline(list, line); ++i) {
    SCOPED_TRACE(line);
    if (i == 0) {
      lay("pcap record header", "out.pcap", 24);
    } else {
      next();
    }
    const std::string seconds = test::grab(line, R"(^(\d+)\.)");
    EXPECT_EQ(value("ts_sec"), test::run("date -u -d @" + seconds + " '+%a %b %e %H:%M:%S %Y'").out.substr(0, 24));
    EXPECT_EQ(num("ts_usec"), std::stoull(test::grab(line, R"(^\d+\.(\d+))")));
    EXPECT_EQ(num("orig_len"), std::stoull(test::grab(line, R"(, length (\d+):)")));
    EXPECT_EQ(num("incl_len"), num("orig_len"));
    EXPECT_EQ(value("packet data").substr(0, 17), "FF FF FF FF FF FF");
  }
  EXPECT_EQ(i, 3);
  EXPECT_EQ(layout_.end, file_.fileSize);
}

}  // namespace
}  // namespace bwx
