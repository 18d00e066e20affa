// Formats an analyst meets without a Debian writer for them: RAR archives
// (5.0 and 1.5-4.x), DEX files and Windows Prefetch files written here from
// the formats' documentation (tests/formats/samples) and read back by the
// tools that list them (7z, dexdump, sccainfo); minidumps written by
// yaml2obj and read back by obj2yaml.

#include "format_fixture.h"

namespace bwx {
namespace {

class AnalystFormats : public test::FormatTest {
 protected:
  std::string sample(const std::string& script) {
    return std::string("python3 '" BWX_SOURCE_DIR "/tests/formats/samples/") + script + "'";
  }
  // The rows captioned caption, in layout order, as the view shows them.
  std::vector<std::string> all(const std::string& caption) {
    std::vector<std::string> out;
    for (int r = 0; r < layout_.rowCount; ++r) {
      LineBuffer buf;
      if (!(layout_.rows[r].flags & typeflag::remarkRow) &&
          fieldLine(layout_.rows[r], buf).text == caption) {
        const int nth = static_cast<int>(out.size());
        // A variable-size number has no fixed element: its text as the view shows it.
        std::string shown = value(caption, nth);
        out.push_back(shown.empty() ? words(viewText(caption, nth)) : shown);
      }
    }
    return out;
  }
};

// 7z -slt lists each file: "Path = hello.txt", "Size = 11", "Packed Size = 11",
// "CRC = 32E323CE", "Host OS = Unix"; bwx walks every block of both versions
// to the end of the archive, each header's CRC32 checked.
TEST_F(AnalystFormats, RarBlocksMatch7z) {
  BWX_NEED_TOOLS("python3", "7z");
  sh(sample("rar_samples.py") + " a5.rar a4.rar");
  for (const char* file : {"a5.rar", "a4.rar"}) {
    SCOPED_TRACE(file);
    const std::string l = sh(std::string("7z l -slt ") + file);
    std::vector<std::string> paths, sizes, crcs;
    // One block of "Key = value" lines for each file after the archive's own.
    std::istringstream in(l.substr(l.find("\n----------\n")));
    std::map<std::string, std::string> keys;
    for (std::string line;;) {
      bool more = static_cast<bool>(std::getline(in, line));
      if (!more || line.empty()) {
        if (keys.count("CRC")) {
          paths.push_back(keys["Path"]);
          sizes.push_back(keys["Size"]);
          crcs.push_back(keys["CRC"]);
        }
        keys.clear();
        if (!more) break;
        continue;
      }
      std::size_t eq = line.find(" = ");
      if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 3);
    }
    ASSERT_EQ(paths.size(), 2u);
    const bool five = std::string(file) == "a5.rar";
    lay(five ? "RAR5 archive" : "RAR4 archive", file);
    std::vector<std::string> names = all(five ? "Name" : "FILE_NAME");
    for (std::string& n : names) std::replace(n.begin(), n.end(), '\\', '/');
    EXPECT_EQ(names, paths);
    EXPECT_EQ(all(five ? "Unpacked size" : "UNP_SIZE"), sizes);
    EXPECT_EQ(all(five ? "Data CRC32" : "FILE_CRC"), crcs);
    if (five) {
      // main, two files, end: each header's CRC32 holds
      std::vector<std::string> checks;
      for (int r = 0; r < layout_.rowCount; ++r) {
        LineBuffer buf;
        if (fieldLine(layout_.rows[r], buf).text == "Header CRC32") {
          checks.push_back(words(viewText("Header CRC32", static_cast<int>(checks.size()))));
        }
      }
      ASSERT_EQ(checks.size(), 4u);
      for (const std::string& c : checks) EXPECT_EQ(c.substr(c.size() - 2), "ok") << c;
      EXPECT_EQ(all("Header type"), (std::vector<std::string>{"1", "2", "2", "5"}));
      EXPECT_EQ(all("Host OS"), (std::vector<std::string>{"1", "1"}));
    } else {
      EXPECT_EQ(all("HEAD_TYPE"), (std::vector<std::string>{"72", "73", "74", "74", "7B"}));
      EXPECT_EQ(all("PACK_SIZE"), sizes);
    }
    // the file data lies where 7z extracts it from: the data of the first file
    const std::string bytes = test::readFile(path(file));
    const std::string data = all(five ? "data area" : "file data").at(0);
    EXPECT_EQ(data, "68 65 6C 6C 6F 2C 20 72 61 72 0A");  // "hello, rar\n"
    EXPECT_EQ(sh(std::string("7z e -so ") + file + " hello.txt"), "hello, rar\n");
    EXPECT_NE(bytes.find("hello, rar\n"), std::string::npos);
  }
}

// dexdump -f prints the header ("string_ids_off      : 112 (0x000070)") and
// the class ("Class descriptor  : 'LFoo;'"), which the id tables resolve to.
TEST_F(AnalystFormats, DexHeaderAndIdTablesMatchDexdump) {
  BWX_NEED_TOOLS("python3", "dexdump");
  sh(sample("dex_sample.py") + " c.dex");
  const std::string d = sh("dexdump -f c.dex 2>/dev/null");
  lay("DEX header", "c.dex");
  EXPECT_EQ(text("magic"), "dex\n035");
  EXPECT_EQ(num("checksum"),
            std::stoull(test::grab(d, R"(checksum\s+: ([0-9a-f]+))"), nullptr, 16));
  int compared = 0;
  std::regex field(R"(\n(\w+_(?:size|off))\s+: (\d+))");
  for (std::sregex_iterator it(d.begin(), d.end(), field), end; it != end; ++it, ++compared) {
    SCOPED_TRACE((*it)[1].str());
    EXPECT_EQ(num((*it)[1]), std::stoull((*it)[2]));
  }
  EXPECT_EQ(compared, 18);
  const std::uint64_t strings = num("string_ids_off"), types = num("type_ids_off");
  const std::uint64_t classes = num("class_defs_off"), map = num("map_off");
  // A string by its index: string_ids -> string_data_item.
  auto string = [&](std::uint64_t index) {
    lay("DEX string id item", "c.dex", strings + 4 * index);
    lay("DEX string data item", "c.dex", num("string_data_off"));
    return text("data");
  };
  auto type = [&](std::uint64_t index) {
    lay("DEX type id item", "c.dex", types + 4 * index);
    return string(num("descriptor_idx"));
  };
  lay("DEX class def item", "c.dex", classes);
  const std::uint64_t cls = num("class_idx"), super = num("superclass_idx");
  const std::uint64_t source = num("source_file_idx"), flags = num("access_flags");
  EXPECT_EQ("'" + type(cls) + "'", test::grab(d, R"(Class descriptor\s+: ('\S+'))"));
  EXPECT_EQ("'" + type(super) + "'", test::grab(d, R"(Superclass\s+: ('\S+'))"));
  EXPECT_EQ(string(source), test::grab(d, R"(source_file_idx\s+: \d+ \((\S+)\))"));
  EXPECT_EQ(source, std::stoull(test::grab(d, R"(source_file_idx\s+: (\d+))")));
  EXPECT_EQ(flags, std::stoull(test::grab(d, R"(Access flags\s+: 0x([0-9a-f]+))"), nullptr, 16));
  // The map list names every section the header points at.
  lay("DEX map list", "c.dex", map);
  EXPECT_EQ(num("size"), 9u);
  EXPECT_EQ(num("offset", 1), strings);
  EXPECT_EQ(num("offset", 2), types);
  EXPECT_EQ(num("offset", 6), classes);
}

// sccainfo: "Format version : 23", "Prefetch hash : 0xdeadbeef", "Run count : 5",
// the file names and the volume's device path and serial number.
TEST_F(AnalystFormats, PrefetchHeaderMetricsAndVolumesMatchSccainfo) {
  BWX_NEED_TOOLS("python3", "sccainfo");
  for (int version : {17, 23, 26}) {
    SCOPED_TRACE(version);
    const std::string file = "p" + std::to_string(version) + ".pf";
    sh(sample("prefetch_sample.py") + " " + std::to_string(version) + " " + file);
    const std::string s = sh("sccainfo " + file);
    lay("Prefetch file header", file);
    EXPECT_EQ(num("Format version"), test::number(test::grab(s, R"(Format version\s+: (\d+))")));
    EXPECT_EQ(num("Prefetch hash"), test::number(test::grab(s, R"(Prefetch hash\s+: (0x\w+))")));
    EXPECT_EQ(text("Executable filename").substr(0, 11),
              test::grab(s, R"(Executable filename\s+: (\S+))"));
    EXPECT_EQ(num("Run count"), test::number(test::grab(s, R"(Run count\s+: (\d+))")));
    EXPECT_EQ(num("File size"), test::readFile(path(file)).size());
    const std::uint64_t strings = num("Filename strings offset");
    const std::uint64_t metrics = num("File metrics array offset");
    const std::uint64_t volumes = num("Volumes information offset");
    const std::string bytes = test::readFile(path(file));
    // Each metrics entry points at its name among the file name strings.
    const std::string title =
        version == 17 ? "Prefetch file metrics entry version 17" : "Prefetch file metrics entry";
    lay(title, file, metrics);
    for (int n = 1; n <= 2; ++n) {
      SCOPED_TRACE(n);
      if (n > 1) next();
      std::string name;
      const std::uint64_t at = strings + num("Filename string offset");
      for (std::uint64_t i = 0; i < num("Filename string number of characters"); ++i) {
        name += bytes.at(at + 2 * i);
      }
      EXPECT_EQ(name, test::grab(s, "Filename: " + std::to_string(n) + R"(\s+: (\S+))"));
    }
    lay(version == 17 ? "Prefetch volume information version 17" : "Prefetch volume information",
        file, volumes);
    EXPECT_EQ(num("Serial number"), test::number(test::grab(s, R"(Serial number\s+: (0x\w+))")));
    std::string device;
    for (std::uint64_t i = 0; i < num("Device path number of characters"); ++i) {
      device += bytes.at(volumes + num("Device path offset") + 2 * i);
    }
    EXPECT_EQ(device, test::grab(s, R"(Device path\s+: (\S+))"));
  }
}

// yaml2obj writes the minidump from a YAML listing of its streams; bwx's
// directory names them in that order and the streams hold the listed values.
TEST_F(AnalystFormats, MinidumpStreamsMatchYaml2obj) {
  BWX_NEED_TOOLS("yaml2obj", "obj2yaml");
  sh("printf -- '--- !minidump\\nStreams:\\n"
     "  - Type: SystemInfo\\n    Processor Arch: AMD64\\n    Processor Level: 6\\n"
     "    Processor Revision: 15876\\n    Number of Processors: 4\\n    Platform ID: Linux\\n"
     "    CSD Version: \"Linux 3.13\"\\n    CPU:\\n      Vendor ID: GenuineIntel\\n"
     "      Version Info: 0\\n      Feature Info: 0\\n"
     "  - Type: ModuleList\\n    Modules:\\n      - Base of Image: 0x401000\\n"
     "        Size of Image: 0x2000\\n        Time Date Stamp: 1562861616\\n"
     "        Module Name: /bin/bwx\\n        CodeView Record: \"\"\\n        Misc Record: \"\"\\n"
     "  - Type: ThreadList\\n    Threads:\\n      - Thread Id: 0x74F3\\n        Context: 0000\\n"
     "        Stack:\\n          Start of Memory Range: 0x7FFCEB34A000\\n"
     "          Content: C84D04BCE97F00\\n...\\n' > m.yaml && yaml2obj m.yaml -o m.dmp");
  const std::string y = sh("obj2yaml m.dmp");
  lay("Minidump header", "m.dmp");
  EXPECT_EQ(value("Signature"), "MDMP");
  EXPECT_EQ(num("Version (MINIDUMP_VERSION)"), 0xA793u);
  EXPECT_EQ(num("NumberOfStreams"), 3u);
  const std::uint64_t dir = num("StreamDirectoryRva");
  std::map<std::uint64_t, std::uint64_t> at;
  lay("Minidump directory entry", "m.dmp", dir);
  const std::vector<std::pair<std::uint64_t, std::string>> want = {
      {7, "SystemInfo"}, {4, "ModuleList"}, {3, "ThreadList"}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].second);
    if (i > 0) next();
    EXPECT_EQ(num("StreamType"), want[i].first);
    EXPECT_NE(y.find("Type:            " + want[i].second), std::string::npos);
    EXPECT_EQ(words(viewText("StreamType")),
              std::to_string(want[i].first) + " " + want[i].second + "Stream");
    at[want[i].first] = num("Rva");
  }
  lay("Minidump system info", "m.dmp", at[7]);
  EXPECT_EQ(words(viewText("ProcessorArchitecture")), "9 AMD64");
  EXPECT_EQ(num("ProcessorLevel"), test::number(test::grab(y, R"(Processor Level: (\d+))")));
  EXPECT_EQ(num("ProcessorRevision"), test::number(test::grab(y, R"(Processor Revision: (\d+))")));
  EXPECT_EQ(num("NumberOfProcessors"),
            test::number(test::grab(y, R"(Number of Processors: (\d+))")));
  EXPECT_EQ(words(viewText("PlatformId")), "00008201 Linux");
  lay("Minidump module list", "m.dmp", at[4]);
  EXPECT_EQ(num("NumberOfModules"), 1u);
  EXPECT_EQ(num("BaseOfImage"), test::number(test::grab(y, R"(Base of Image:\s+(0x\w+))")));
  EXPECT_EQ(num("SizeOfImage"), test::number(test::grab(y, R"(Size of Image:\s+(0x\w+))")));
  lay("Minidump string", "m.dmp", num("ModuleNameRva"));
  EXPECT_EQ(value("Buffer"), test::grab(y, R"(Module Name:\s+'?([^'\s]+))"));
  lay("Minidump thread list", "m.dmp", at[3]);
  EXPECT_EQ(num("NumberOfThreads"), 1u);
  EXPECT_EQ(num("ThreadId"), test::number(test::grab(y, R"(Thread Id:\s+(0x\w+))")));
  EXPECT_EQ(num("Stack StartOfMemoryRange"),
            test::number(test::grab(y, R"(Start of Memory Range: (0x\w+))")));
  EXPECT_EQ(num("Stack DataSize"), 7u);
}

}  // namespace
}  // namespace bwx
