// Packet captures and a database: a pcap capture written here and passed
// through tcpdump, which writes it again with libpcap; a pcapng capture
// written here (no Debian tool writes one without Wireshark); a database
// made by sqlite3. Held against tcpdump's, file's and sqlite3's reading.

#include "format_fixture.h"

namespace bwx {
namespace {

// Builds small packet captures byte by byte and a database with sqlite3, and checks that the
// structure view reads the same numbers from them as outside tools print. frames() gives both
// capture tests the same three packets and leaves the record's layout to the callback it is
// passed. lay() places a named structure at an offset, num() and value() read its rows, and next()
// moves to the structure that follows, so the order of these calls decides which bytes a check
// looks at. Both capture tests end by checking that the walk reached the end of the file.
class Captures : public test::FormatTest {
 protected:
  // Three broadcast frames of 60, 42 and 74 bytes, a second apart.
  std::string frames(std::string (*record)(std::uint32_t seconds, std::uint32_t micros,
                                           const std::string& frame)) {
    std::string out;
    // 42 and 74 are not multiples of four, so these two frames need two bytes of padding in a
    // pcapng block, while 60 needs none.
    const std::uint32_t lengths[] = {60, 42, 74};
    for (std::uint32_t i = 0; i < 3; ++i) {
      // The destination is broadcast, then come the source address and the type 08 06. The second
      // literal starts with a zero byte, so its length is given; without it the string would be
      // empty.
      std::string frame =
          std::string(6, '\xff') + std::string("\x00\x11\x22\x33\x44\x55\x08\x06", 8);
      frame.resize(lengths[i], '\0');
      out += record(1709647642 + i, 123 + i, frame);
    }
    return out;
  }
  static std::string le32(std::uint32_t v) {
    std::string s;
    // The low byte goes first: 0xA1B2C3D4 becomes D4 C3 B2 A1. The function is static so that
    // lambdas without a capture can call it.
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
  }
};

TEST_F(Captures, PcapHeadersMatchTcpdump) {
  BWX_NEED_TOOLS("tcpdump", "file");
  const std::string header = le32(0xA1B2C3D4) + std::string("\x02\x00\x04\x00", 4) + le32(0) +
                             le32(0) + le32(65535) + le32(1);
  tmp_.write("in.pcap",
             header + frames([](std::uint32_t s, std::uint32_t us, const std::string& f) {
               const auto n = static_cast<std::uint32_t>(f.size());
               return le32(s) + le32(us) + le32(n) + le32(n) + f;
             }));
  sh("tcpdump -r in.pcap -w out.pcap 2>/dev/null");
  // "pcap capture file, microsecond ts (little-endian) - version 2.4 (Ethernet, capture length
  // 65535)"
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

  // "1709647642.000123 00:11:22:33:44:55 > ff:ff:ff:ff:ff:ff, ethertype ARP (0x0806), length 60:
  // ..."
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
    EXPECT_EQ(value("ts_sec"),
              test::run("date -u -d @" + seconds + " '+%a %b %e %H:%M:%S %Y'").out.substr(0, 24));
    EXPECT_EQ(num("ts_usec or ts_nsec"), std::stoull(test::grab(line, R"(^\d+\.(\d+))")));
    EXPECT_EQ(num("orig_len"), std::stoull(test::grab(line, R"(, length (\d+):)")));
    EXPECT_EQ(num("incl_len"), num("orig_len"));
    EXPECT_EQ(value("packet data").substr(0, 17), "FF FF FF FF FF FF");
  }
  EXPECT_EQ(i, 3);
  EXPECT_EQ(layout_.end, file_.size());
}

// A section header, an interface description and three enhanced packets,
// walked block by block with Ctrl-PgDn by their total lengths.
TEST_F(Captures, PcapngBlocksMatchTcpdump) {
  BWX_NEED_TOOLS("tcpdump", "file");
  auto block = [](std::uint32_t type, const std::string& body) {
    std::string padded = body;
    padded.resize((body.size() + 3) / 4 * 4, '\0');
    const auto total = static_cast<std::uint32_t>(12 + padded.size());
    return le32(type) + le32(total) + padded + le32(total);
  };
  std::string file = block(0x0A0D0D0A, le32(0x1A2B3C4D) + std::string("\x01\x00\x00\x00", 4) +
                                           std::string(8, '\xff')) +
                     block(1, std::string("\x01\x00\x00\x00", 4) + le32(65535));
  file += frames([](std::uint32_t s, std::uint32_t us, const std::string& f) {
    const std::uint64_t t = std::uint64_t{s} * 1000000 + us;
    const auto n = static_cast<std::uint32_t>(f.size());
    std::string padded = f;
    padded.resize((f.size() + 3) / 4 * 4, '\0');
    const auto total = static_cast<std::uint32_t>(32 + padded.size());
    return le32(6) + le32(total) + le32(0) + le32(static_cast<std::uint32_t>(t >> 32)) +
           le32(static_cast<std::uint32_t>(t)) + le32(n) + le32(n) + padded + le32(total);
  });
  tmp_.write("c.pcapng", file);
  // "pcapng capture file - version 1.0"
  const std::string f = sh("file -b c.pcapng");
  lay("pcapng section header block", "c.pcapng");
  EXPECT_EQ(num("Block Type"), 0x0A0D0D0Au);
  EXPECT_EQ(num("Byte-Order Magic"), 0x1A2B3C4Du);
  EXPECT_EQ(std::to_string(num("Major Version")) + "." + std::to_string(num("Minor Version")),
            test::grab(f, R"(version (\d+\.\d+))"));
  EXPECT_EQ(value("Section Length"), "-1");
  EXPECT_EQ(layout_.end, 28u);
  lay("pcapng interface description", "c.pcapng", 28);
  // "reading from file c.pcapng, link-type EN10MB (Ethernet), snapshot length 65535"
  const std::string r = test::run("tcpdump -r " + path("c.pcapng") + " -tt -n -e 2>&1").out;
  EXPECT_EQ(num("LinkType"), 1u);
  EXPECT_NE(r.find("link-type EN10MB"), std::string::npos);
  EXPECT_EQ(num("SnapLen"), std::stoull(test::grab(r, R"(snapshot length (\d+))")));
  // "1709647642.000123 00:11:22:33:44:55 > ff:ff:ff:ff:ff:ff, ethertype ARP (0x0806), length 60:
  // ..."
  std::regex packet(R"(\n(\d+)\.(\d+) [^\n]*, length (\d+):)");
  int i = 0;
  for (std::sregex_iterator it(r.begin(), r.end(), packet), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[0].str());
    if (i == 0) {
      lay("pcapng enhanced packet", "c.pcapng", layout_.end);
    } else {
      next();
    }
    const std::uint64_t t = num("Timestamp Upper") << 32 | num("Timestamp Lower");
    EXPECT_EQ(t / 1000000, std::stoull((*it)[1]));
    EXPECT_EQ(t % 1000000, std::stoull((*it)[2]));
    EXPECT_EQ(num("Captured Length"), std::stoull((*it)[3]));
    EXPECT_EQ(num("Original Length"), std::stoull((*it)[3]));
  }
  EXPECT_EQ(i, 3);
  EXPECT_EQ(layout_.end, file_.size());
  // The general block header walks every kind of block.
  lay("pcapng block", "c.pcapng");
  int blocks = 1;
  for (; layout_.end < file_.size(); ++blocks) next();
  EXPECT_EQ(blocks, 5);
}

// "SQLite 3.x database, application id 1234, user version 7, last written using SQLite
// version 3040001, file counter 4, database pages 2, cookie 0x1, schema 4, UTF-8,
// version-valid-for 4"
TEST_F(Captures, SqliteHeaderMatchesSqlite3AndFile) {
  BWX_NEED_TOOLS("sqlite3", "file");
  sh("sqlite3 d.db 'PRAGMA user_version=7; PRAGMA application_id=1234; CREATE TABLE t(a,b); "
     "INSERT INTO t VALUES(1, 2);'");
  auto pragma = [&](const std::string& name) {
    return std::stoull(sh("sqlite3 d.db 'PRAGMA " + name + "'"));
  };
  const std::string f = sh("file -b d.db");
  lay("SQLite database header", "d.db");
  EXPECT_EQ(layout_.end, 100u);
  EXPECT_EQ(value("Header string"), std::string("SQLite format 3\0", 16));
  EXPECT_EQ(num("page size"), pragma("page_size"));
  EXPECT_EQ(num("database size"), pragma("page_count"));
  EXPECT_EQ(num("freelist pages"), pragma("freelist_count"));
  EXPECT_EQ(num("schema cookie"), pragma("schema_version"));
  EXPECT_EQ(num("user version"), pragma("user_version"));
  EXPECT_EQ(num("application id"), pragma("application_id"));
  EXPECT_EQ(num("text encoding"), 1u);
  EXPECT_EQ(sh("sqlite3 d.db 'PRAGMA encoding'"), "UTF-8\n");
  EXPECT_EQ(num("change counter"), std::stoull(test::grab(f, R"(file counter (\d+))")));
  EXPECT_EQ(num("schema format"), std::stoull(test::grab(f, R"(schema (\d+))")));
  EXPECT_EQ(num("version-valid"), std::stoull(test::grab(f, R"(version-valid-for (\d+))")));
  // 3.40.1 is 3040001.
  std::istringstream version(sh("sqlite3 d.db 'select sqlite_version()'"));
  unsigned major, minor, patch;
  char dot;
  ASSERT_TRUE(version >> major >> dot >> minor >> dot >> patch);
  EXPECT_EQ(num("SQLITE_VERSION_NUMBER"), major * 1000000u + minor * 1000 + patch);
  EXPECT_EQ(num("max payload"), 64u);
  EXPECT_EQ(num("min payload"), 32u);
  EXPECT_EQ(num("leaf payload"), 32u);
}

}  // namespace
}  // namespace bwx
