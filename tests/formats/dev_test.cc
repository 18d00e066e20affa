// Development, firmware and data formats, made by python3, luac, dtc, git,
// mkbootimg, 7z, lz4, plistutil and pahole (or shipped by Debian, as the
// OVMF firmware), held against the tools' own listings: the interpreter,
// luac -l, fdtdump, git verify-pack and show-index, unpack_bootimg, 7z -slt,
// lz4 --list, UEFIExtract and bpftool. UF2 has no Debian tool: its blocks
// are written and read back here from the format's documentation.

#include "format_fixture.h"

namespace bwx {
namespace {

class Dev : public test::FormatTest {
 protected:
  // The parts of a split field, as numbers.
  std::vector<std::uint64_t> parts(const std::string& caption) {
    std::istringstream in(value(caption));
    std::vector<std::uint64_t> out;
    for (std::uint64_t v; in >> v;) out.push_back(v);
    return out;
  }
};

TEST_F(Dev, PycHeaderMatchesTheInterpreter) {
  BWX_NEED_TOOLS("python3");
  sh("printf 'x = 1\\n' > m.py && touch -d @1709647642 m.py && "
     "python3 -c 'import py_compile; py_compile.compile(\"m.py\", cfile=\"m.pyc\")'");
  // "a70d0d0a 1709647642 6": the interpreter's magic, the source's time and size.
  std::istringstream p(
      sh("python3 -c 'import importlib.util, os; s = os.stat(\"m.py\"); "
         "print(importlib.util.MAGIC_NUMBER.hex(), int(s.st_mtime), s.st_size)'"));
  std::string magic;
  std::uint64_t mtime, size;
  p >> magic >> mtime >> size;
  ::setenv("TZ", "UTC", 1);
  lay("Python pyc header", "m.pyc");
  EXPECT_EQ(num("magic"), std::stoull(magic.substr(2, 2) + magic.substr(0, 2), nullptr, 16));
  EXPECT_EQ(value("CR LF"), "\r\n");
  EXPECT_EQ(num("flags"), 0u);
  const std::time_t t = static_cast<std::time_t>(mtime);
  char shown[32];
  std::strftime(shown, sizeof shown, "%a %b %e %H:%M:%S %Y", std::gmtime(&t));
  EXPECT_EQ(value("source mtime"), shown);
  EXPECT_EQ(num("source size"), size);
}

// A hash-based pyc (PEP 552 flags 3) keeps the source's SipHash where a
// time-stamped one keeps its time and size.
TEST_F(Dev, PycHashHeaderShowsTheSourceHash) {
  BWX_NEED_TOOLS("python3");
  sh("printf 'y = 2\\n' > h.py && python3 -c 'import py_compile; "
     "py_compile.compile(\"h.py\", cfile=\"h.pyc\", "
     "invalidation_mode=py_compile.PycInvalidationMode.CHECKED_HASH)'");
  const std::string hash =
      sh("python3 -c 'import importlib.util; "
         "print(importlib.util.source_hash(open(\"h.py\", \"rb\").read()).hex(\" \").upper())'");
  lay("Python pyc header", "h.pyc");
  EXPECT_EQ(num("flags"), 3u);
  EXPECT_EQ(value("source hash") + "\n", hash);
  for (int r = 0; r < layout_.rowCount; ++r) {
    LineBuffer buf;
    EXPECT_NE(fieldLine(layout_.rows[r], buf).text, "source mtime");
  }
}

// Before Python 3.7 there is no flags word: the time stamp follows the magic
// (and, from 3.3 on, the size). Headers as py_compile of 2.7 and 3.6 wrote them.
TEST_F(Dev, PycHeadersOfOlderInterpretersHaveNoFlags) {
  BWX_NEED_TOOLS("python3");
  struct Case {
    unsigned magic;
    bool size;
  };
  for (Case c : {Case{62211, false}, Case{3379, true}, Case{3230, true}, Case{3180, false}}) {
    SCOPED_TRACE(c.magic);
    sh("python3 -c 'import struct, sys; open(\"o.pyc\", \"wb\").write(struct.pack(\"<H2sII\", " +
       std::to_string(c.magic) + ", b\"\\r\\n\", 1500000000, 77) + b\"c\" * 8)'");
    ::setenv("TZ", "UTC", 1);
    lay("Python pyc header", "o.pyc");
    EXPECT_EQ(num("magic"), c.magic);
    EXPECT_EQ(value("source mtime"), "Fri Jul 14 02:40:00 2017");
    bool has_size = false, has_flags = false;
    for (int r = 0; r < layout_.rowCount; ++r) {
      LineBuffer buf;
      std::string_view text = fieldLine(layout_.rows[r], buf).text;
      has_size = has_size || text == "source size";
      has_flags = has_flags || text == "flags";
    }
    EXPECT_FALSE(has_flags);
    EXPECT_EQ(has_size, c.size);
    if (c.size) {
      EXPECT_EQ(num("source size"), 77u);
    }
  }
}

// "0+ params, 4 slots, 1 upvalue, 1 local, 2 constants, 0 functions"
TEST_F(Dev, LuaBytecodeHeaderMatchesLuac) {
  BWX_NEED_TOOLS("luac5.4");
  sh("printf 'local x = 1\\nprint(\"hi\", x)\\n' > t.lua && luac5.4 -o t.luac t.lua");
  const std::string l = sh("luac5.4 -l -l t.luac");
  const std::string v = sh("luac5.4 -v");
  lay("Lua 5.4 bytecode header", "t.luac");
  EXPECT_EQ(value("LUA_SIGNATURE"), "\x1bLua");
  const std::string version = test::grab(v, R"(Lua (\d+\.\d+))");
  EXPECT_EQ(num("LUAC_VERSION"),
            std::stoull(version.substr(0, 1)) * 16 + std::stoull(version.substr(2)));
  EXPECT_EQ(num("LUAC_FORMAT"), 0u);
  EXPECT_EQ(value("LUAC_DATA"), "19 93 0D 0A 1A 0A");
  EXPECT_EQ(num("sizeof(Instruction)"), 4u);
  EXPECT_EQ(num("sizeof(lua_Integer)"), 8u);
  EXPECT_EQ(num("sizeof(lua_Number)"), 8u);
  EXPECT_EQ(num("LUAC_INT"), 0x5678u);
  EXPECT_EQ(value("LUAC_NUM"), "370.5");
  EXPECT_EQ(num("sizeupvalues of the main function"),
            test::number(test::grab(l, R"((\d+) upvalues?,)")));
}

// fdtdump names every header field: "// off_dt_struct:	0x48".
TEST_F(Dev, DtbHeaderAndReservationsMatchFdtdump) {
  BWX_NEED_TOOLS("dtc", "fdtdump");
  sh("printf '/dts-v1/;\\n/memreserve/ 0x10000000 0x4000;\\n/memreserve/ 0x20000000 0x100;\\n"
     "/ { model = \"bwx\"; compatible = \"bwx,test\"; };\\n' > t.dts && "
     "dtc -q -I dts -O dtb -o t.dtb t.dts");
  const std::string d = sh("fdtdump t.dtb 2>/dev/null");
  lay("DTB header", "t.dtb");
  std::regex field(R"(// (\w+):\s+(0x[0-9a-f]+|\d+))");
  int compared = 0;
  for (std::sregex_iterator it(d.begin(), d.end(), field), end; it != end; ++it, ++compared) {
    SCOPED_TRACE((*it)[1].str());
    EXPECT_EQ(num((*it)[1]), test::number((*it)[2]));
  }
  EXPECT_EQ(compared, 10);
  // "/memreserve/ 0x10000000 0x4000;", then the entry of zeros that ends the list.
  std::regex reserve(R"(/memreserve/ (0x[0-9a-f]+) (0x[0-9a-f]+);)");
  lay("DTB memory reservation entry", "t.dtb", num("off_mem_rsvmap"));
  int entries = 0;
  for (std::sregex_iterator it(d.begin(), d.end(), reserve), end; it != end; ++it, ++entries) {
    if (entries > 0) next();
    EXPECT_EQ(num("address"), test::number((*it)[1]));
    EXPECT_EQ(num("size"), test::number((*it)[2]));
  }
  EXPECT_EQ(entries, 2);
  next();
  EXPECT_EQ(num("address") + num("size"), 0u);
}

// "78981922613b2afb6025042ff6bd878ac1994e85 blob   2 11 108" from verify-pack,
// "108 78981922613b2afb6025042ff6bd878ac1994e85 (c35b5cfa)" from show-index.
TEST_F(Dev, GitPackAndIndexMatchVerifyPackAndShowIndex) {
  BWX_NEED_TOOLS("git");
  sh("git init -q r && cd r && printf 'a\\n' > a && printf 'a longer file, b\\n' > b && "
     "git add a b && git -c user.name=b -c user.email=b@example.org commit -qm first && "
     "git gc -q && git rev-parse HEAD >/dev/null");
  const std::string pack = path(test::grab(sh("ls r/.git/objects/pack/*.pack"), R"((\S+))"));
  const std::string idx = pack.substr(0, pack.size() - 5) + ".idx";
  const std::string v = sh("git verify-pack -v " + idx);
  lay("git pack header", pack);
  EXPECT_EQ(text("signature"), "PACK");
  EXPECT_EQ(num("version"), 2u);
  EXPECT_EQ(num("number of objects"), test::number(test::grab(v, R"(non delta: (\d+) objects)")));
  const std::map<std::string, unsigned> types = {{"commit", 1}, {"tree", 2}, {"blob", 3}};
  std::regex object(R"(([0-9a-f]{40}) (commit|tree|blob)\s+(\d+) (\d+) (\d+))");
  int objects = 0;
  for (std::sregex_iterator it(v.begin(), v.end(), object), end; it != end; ++it, ++objects) {
    SCOPED_TRACE((*it)[0].str());
    lay("git pack object header", pack, std::stoull((*it)[5]));
    const std::vector<std::uint64_t> p = parts("type and size");
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1], types.at((*it)[2]));
    EXPECT_EQ(p[2], std::stoull((*it)[3]) & 15);
    EXPECT_EQ(p[0], std::stoull((*it)[3]) > 15 ? 1u : 0u);
  }
  EXPECT_EQ(objects, 4);  // a commit, a tree and two blobs

  const std::string s = sh("git show-index < " + idx);
  lay("git pack index version 2", idx);
  EXPECT_EQ(value("magic"), "FF 74 4F 63");
  EXPECT_EQ(num("version"), 2u);
  EXPECT_EQ(num("number of objects (fan-out 255)"), 4u);
  std::regex entry(R"((\d+) ([0-9a-f]{40}) \(([0-9a-f]{8})\))");
  int i = 0;
  for (std::sregex_iterator it(s.begin(), s.end(), entry), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[0].str());
    std::string name = value("object name", i);
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(name, (*it)[2].str());
    std::istringstream crc(value("CRC-32")), offset(value("offset"));
    std::string c;
    std::uint64_t o = 0;
    for (int k = 0; k <= i; ++k) crc >> c >> std::ws, offset >> o;
    for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(c, (*it)[3].str());
    EXPECT_EQ(o, std::stoull((*it)[1]));
  }
  EXPECT_EQ(i, 4);
  EXPECT_EQ(layout_.end, test::readFile(idx).size());
  // The index file of the work tree: "DIRC", and one entry per file.
  lay("git index header", path("r/.git/index"));
  EXPECT_EQ(text("signature"), "DIRC");
  const std::string files = sh("cd r && git ls-files");
  EXPECT_EQ(num("number of index entries"),
            static_cast<std::uint64_t>(std::count(files.begin(), files.end(), '\n')));
}

// "kernel_size: 4096", "os version: 12.0.0", "os patch level: 2024-03"
TEST_F(Dev, AndroidBootImageHeaderMatchesUnpackBootimg) {
  BWX_NEED_TOOLS("mkbootimg", "unpack_bootimg", "dtc");
  sh("head -c 5000 /dev/zero | tr '\\0' k > kernel && head -c 1000 /dev/zero | tr '\\0' r > rd && "
     "printf '/dts-v1/;\\n/ { model = \"bwx\"; };\\n' | dtc -q -I dts -O dtb -o b.dtb && "
     "mkbootimg --kernel kernel --ramdisk rd --cmdline 'console=ttyS0 bwx' --header_version 2 "
     "--os_version 12.1.3 --os_patch_level 2024-03 --board bwxboard --dtb b.dtb -o boot.img");
  const std::string u = sh("unpack_bootimg --boot_img boot.img --out unpacked");
  auto field = [&](const std::string& name) {
    return test::grab(u, "\n" + name + R"(: ([^\n]*))");
  };
  lay("Android boot image header", "boot.img");
  EXPECT_EQ(text("magic"), test::grab(u, R"(boot_magic: (\S+))"));
  EXPECT_EQ(num("kernel_size"), test::number(field("kernel_size")));
  EXPECT_EQ(num("kernel_addr"), test::number(field("kernel load address")));
  EXPECT_EQ(num("ramdisk_size"), test::number(field("ramdisk size")));
  EXPECT_EQ(num("ramdisk_addr"), test::number(field("ramdisk load address")));
  EXPECT_EQ(num("second_size"), test::number(field("second bootloader size")));
  EXPECT_EQ(num("tags_addr"), test::number(field("kernel tags load address")));
  EXPECT_EQ(num("page_size"), test::number(field("page size")));
  EXPECT_EQ(num("header_version"), test::number(field("boot image header version")));
  EXPECT_EQ(text("name"), field("product name"));
  EXPECT_EQ(text("cmdline"), field("command line args"));
  EXPECT_EQ(num("header_size"), test::number(field("boot header size")));
  EXPECT_EQ(num("dtb_size"), test::number(field("dtb size")));
  EXPECT_EQ(num("dtb_addr"), test::number(field("dtb address")));
  const std::vector<std::uint64_t> os = parts("os_version");
  ASSERT_EQ(os.size(), 5u);
  char version[32], level[32];
  std::snprintf(version, sizeof version, "%u.%u.%u", static_cast<unsigned>(os[0]),
                static_cast<unsigned>(os[1]), static_cast<unsigned>(os[2]));
  std::snprintf(level, sizeof level, "%u-%02u", static_cast<unsigned>(2000 + os[3]),
                static_cast<unsigned>(os[4]));
  EXPECT_EQ(version, field("os version"));
  EXPECT_EQ(level, field("os patch level"));
}

// "Physical Size = 170": the signature header, the packed streams and the
// next header; both CRCs computed here with zlib.
TEST_F(Dev, SevenZipSignatureHeaderMatches7zAndZlib) {
  BWX_NEED_TOOLS("7z", "python3");
  sh("printf 'hello\\n' > h.txt && printf 'world, a second file\\n' > w.txt && "
     "7z a -bd t.7z h.txt w.txt >/dev/null");
  const std::string l = sh("7z l -slt t.7z");
  std::istringstream crcs(
      sh("python3 -c 'import zlib; b = open(\"t.7z\", \"rb\").read(); "
         "import struct; o, n = struct.unpack_from(\"<QQ\", b, 12); "
         "print(zlib.crc32(b[12:32]), zlib.crc32(b[32 + o:32 + o + n]))'"));
  std::uint64_t start, next;
  crcs >> start >> next;
  lay("7z signature header", "t.7z");
  EXPECT_EQ(value("kSignature"), "37 7A BC AF 27 1C");
  EXPECT_EQ(num("Major version"), 0u);
  EXPECT_EQ(32 + num("NextHeaderOffset") + num("NextHeaderSize"),
            test::number(test::grab(l, R"(Physical Size = (\d+))")));
  EXPECT_EQ(num("StartHeaderCRC"), start);
  EXPECT_EQ(num("NextHeaderCRC"), next);
}

// "1  LZ4Frame   B4I    XXH32   25": block size 4, independent blocks, a
// content checksum; the blocks, walked to the end mark, and the checksum
// fill the frame.
TEST_F(Dev, Lz4FrameHeaderAndBlocksMatchLz4List) {
  BWX_NEED_TOOLS("lz4");
  sh("seq 1 40000 > n.txt && lz4 -q -f -B4 n.txt n.lz4");
  const std::string l = sh("lz4 --list -v n.lz4 2>&1");
  const std::string type = test::grab(l, R"(LZ4Frame\s+B(\d)(I|D))");
  std::regex row(R"(LZ4Frame\s+B(\d)([ID])\s+(\S+)\s+(\d+))");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(l, m, row)) << l;
  lay("LZ4 frame header", "n.lz4");
  EXPECT_EQ(value("Magic Number"), "184D2204");
  const std::vector<std::uint64_t> flg = parts("FLG"), bd = parts("BD");
  ASSERT_EQ(flg.size(), 7u);
  ASSERT_EQ(bd.size(), 3u);
  EXPECT_EQ(flg[0], 1u);                         // version 01
  EXPECT_EQ(flg[1], m[2] == "I" ? 1u : 0u);      // B.Indep
  EXPECT_EQ(flg[4], m[3] == "XXH32" ? 1u : 0u);  // C.Checksum
  EXPECT_EQ(bd[1], std::stoull(m[1]));           // Block MaxSize
  ASSERT_EQ(flg[3] + flg[6], 0u) << "no content size nor dictionary";
  lay("LZ4 data block", "n.lz4", 7);
  int blocks = 1;
  while (num("Block Size") != 0) {
    next();
    ++blocks;
  }
  EXPECT_GT(blocks, 2);
  EXPECT_EQ(layout_.end + (flg[4] ? 4 : 0), std::stoull(m[4]));
  EXPECT_EQ(test::readFile(path("n.lz4")).size(), std::stoull(m[4]));
}

// plistutil writes the binary list; the trailer is read here from the
// format's description and compared field by field.
TEST_F(Dev, BinaryPlistTrailerMatchesPlistutilsFile) {
  BWX_NEED_TOOLS("plistutil", "python3");
  sh("printf '<?xml version=\"1.0\"?>\\n<plist version=\"1.0\"><dict><key>name</key>"
     "<string>bwx</string><key>list</key><array><integer>1</integer><integer>300</integer>"
     "<true/></array></dict></plist>\\n' > p.xml && plistutil -i p.xml -o p.bplist -f bin");
  std::istringstream t(
      sh("python3 -c 'import struct; b = open(\"p.bplist\", \"rb\").read(); "
         "print(*struct.unpack(\">5xBBBQQQ\", b[-32:]), len(b))'"));
  std::uint64_t sort, offsetSize, refSize, objects, top, table, size;
  t >> sort >> offsetSize >> refSize >> objects >> top >> table >> size;
  lay("bplist header", "p.bplist");
  EXPECT_EQ(text("magic") + text("version"), "bplist00");
  lay("bplist trailer", "p.bplist", size - 32);
  EXPECT_EQ(num("sortVersion"), sort);
  EXPECT_EQ(num("offsetIntSize"), offsetSize);
  EXPECT_EQ(num("objectRefSize"), refSize);
  EXPECT_EQ(num("numObjects"), objects);
  EXPECT_EQ(num("topObject"), top);
  EXPECT_EQ(num("offsetTableOffset"), table);
  // The dictionary, its two keys, the string, the array and its three values.
  EXPECT_GE(objects, 8u);
  EXPECT_EQ(layout_.end, size);
}

// The OVMF firmware that Debian ships: its volumes one after the other, as
// UEFIExtract reports each one ("Full size: 1AC000h (1753088)").
TEST_F(Dev, UefiFirmwareVolumesMatchUefiExtract) {
  BWX_NEED_TOOLS("UEFIExtract");
  const std::string fd = "/usr/share/OVMF/OVMF_CODE.fd";
  if (test::readFile(fd).empty()) GTEST_SKIP() << "ovmf is not installed";
  sh("cp " + fd + " c.fd && UEFIExtract c.fd all >/dev/null 2>&1; test -d c.fd.dump");
  const std::string info = sh("cat c.fd.dump/*/info.txt");
  std::regex volume(
      R"(Offset: ([0-9A-F]+)h\n[\s\S]*?Signature: (\S+)\nFileSystem GUID: (\S+)\nFull size: [0-9A-F]+h \((\d+)\)\nHeader size: [0-9A-F]+h \((\d+)\)\n[\s\S]*?Revision: (\d+)\nAttributes: ([0-9A-F]+)h\n[\s\S]*?Checksum: ([0-9A-F]+)h[^\n]*\n(Extended header size: [0-9A-F]+h \((\d+)\))?)");
  const std::uint64_t size = test::readFile(fd).size();
  lay("UEFI firmware volume header", "c.fd");
  int volumes = 0;
  for (std::sregex_iterator it(info.begin(), info.end(), volume), end; it != end; ++it) {
    SCOPED_TRACE((*it)[1].str());
    if (volumes++ > 0) next();
    EXPECT_EQ(layout_.base, std::stoull((*it)[1], nullptr, 16));
    EXPECT_EQ(text("Signature"), (*it)[2].str());
    EXPECT_EQ(value("FileSystemGuid"), test::guidBytes((*it)[3]));
    EXPECT_EQ(num("FvLength"), std::stoull((*it)[4]));
    // UEFIExtract's header size takes in the extended header, 8-byte aligned.
    const std::uint64_t header = (*it)[10].matched
                                     ? (num("ExtHeaderOffset") + std::stoull((*it)[10]) + 7) / 8 * 8
                                     : num("HeaderLength");
    EXPECT_EQ(header, std::stoull((*it)[5]));
    EXPECT_EQ(num("Revision"), std::stoull((*it)[6]));
    EXPECT_EQ(num("Attributes"), std::stoull((*it)[7], nullptr, 16));
    EXPECT_EQ(num("Checksum"), std::stoull((*it)[8], nullptr, 16));
  }
  EXPECT_GE(volumes, 2);
  EXPECT_EQ(layout_.end, size);
}

// pahole turns the DWARF of a small object into BTF; bpftool dumps it:
// "[1] INT 'int' size=4 bits_offset=0 nr_bits=32 encoding=SIGNED".
TEST_F(Dev, BtfHeaderAndFirstTypeMatchBpftool) {
  BWX_NEED_TOOLS("gcc", "pahole", "bpftool", "objcopy");
  sh("printf 'struct point { int x, y; };\\nstruct point origin;\\n' > t.c && "
     "gcc -g -c t.c -o t.o && pahole -J t.o && "
     "objcopy --dump-section .BTF=t.btf t.o");
  const std::string d = sh("bpftool btf dump file t.o");
  const std::string bytes = test::readFile(path("t.btf"));
  lay("BTF header", "t.btf");
  EXPECT_EQ(num("magic"), 0xEB9Fu);
  EXPECT_EQ(num("version"), 1u);
  EXPECT_EQ(num("hdr_len"), 24u);
  EXPECT_EQ(num("hdr_len") + num("str_off") + num("str_len"), bytes.size());
  lay("BTF type", "t.btf", num("hdr_len") + num("type_off"));
  const std::map<std::string, std::uint64_t> kinds = {{"INT", 1}, {"STRUCT", 4}};
  const std::string first = test::grab(d, R"(\[1\] (\w+) )");
  const std::vector<std::uint64_t> info = parts("info");
  ASSERT_EQ(info.size(), 5u);
  EXPECT_EQ(info[2], kinds.at(first));
  const std::size_t names = 24 + static_cast<std::size_t>(test::le(bytes, 16, 4));
  const std::string name = std::string(bytes.c_str() + names + num("name_off"));
  EXPECT_EQ("'" + name + "'", test::grab(d, R"(\[1\] \w+ ('[^']*'))"));
  EXPECT_EQ(num("size or type"), test::number(test::grab(d, R"(\[1\] [^\n]* size=(\d+))")));
}

// No Debian tool writes or lists UF2: three blocks written here as the
// format's documentation lays them out, walked block by block.
TEST_F(Dev, Uf2BlocksMatchTheirWriter) {
  BWX_NEED_TOOLS("python3");
  sh("python3 -c '\n"
     "import struct\n"
     "out = b\"\"\n"
     "for n in range(3):\n"
     "  data = bytes([n + 1]) * 256\n"
     "  out += struct.pack(\"<8I\", 0x0A324655, 0x9E5D5157, 0x2000, 0x10000000 + 256 * n,\n"
     "                     256, n, 3, 0xE48BFF56) + data.ljust(476, bytes(1))\n"
     "  out += struct.pack(\"<I\", 0x0AB16F30)\n"
     "open(\"f.uf2\", \"wb\").write(out)\n"
     "'");
  lay("UF2 block", "f.uf2");
  for (std::uint64_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    if (n > 0) next();
    EXPECT_EQ(layout_.base, 512 * n);
    EXPECT_EQ(value("magicStart0"), "0A324655");
    EXPECT_EQ(value("magicStart1"), "9E5D5157");
    EXPECT_EQ(num("flags"), 0x2000u);
    EXPECT_EQ(num("targetAddr"), 0x10000000 + 256 * n);
    EXPECT_EQ(num("payloadSize"), 256u);
    EXPECT_EQ(num("blockNo"), n);
    EXPECT_EQ(num("numBlocks"), 3u);
    EXPECT_EQ(value("fileSize or familyID"), "E48BFF56");
    EXPECT_EQ(value("data").substr(0, 2), n == 0 ? "01" : n == 1 ? "02" : "03");
    EXPECT_EQ(value("magicEnd"), "0AB16F30");
  }
  EXPECT_EQ(layout_.end, 1536u);
}

}  // namespace
}  // namespace bwx
