// Records inside file systems: FAT32 directory entries with long names and
// the FSInfo sector (mkfs.vfat and mcopy, against mdir and minfo), ext4
// group descriptors, inodes and extents (mkfs.ext4 -d, against dumpe2fs and
// debugfs), and ISO 9660 directory records and the El Torito boot catalog
// (genisoimage, against isoinfo).

#include "format_fixture.h"

namespace bwx {
namespace {

// Each test makes an image with the file system's own tools, lays structures over it and holds
// their fields against the text other tools print about the same image. The outer structure is
// laid first (boot sector, superblock or volume descriptor), and its numbers give the offsets of
// the inner records. From there next() steps through neighbouring records of one kind, while a
// change of kind needs another lay(). Field reads refer to the structure laid last, so a number
// needed later has to be copied into a local before the next lay() or next().
class FsRecords : public test::FormatTest {
 protected:
  std::vector<std::uint64_t> parts(const std::string& caption) {
    std::istringstream in(value(caption));
    std::vector<std::uint64_t> out;
    for (std::uint64_t v; in >> v;) out.push_back(v);
    return out;
  }
};

// "ALONGF~1 TEX         2 2024-03-05  14:07  A long file name.text",
// "free clusters=80625", "last allocated cluster=4"
TEST_F(FsRecords, Fat32DirectoryLongNamesAndFsInfoMatchMtools) {
  // GTEST_SKIP returns from the function it stands in, so the check belongs in the test body
  // itself, ahead of the first sh().
  BWX_NEED_TOOLS("mkfs.vfat", "mcopy", "mdir", "minfo", "truncate");
  ::setenv("TZ", "UTC", 1);
  ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
  // SHORT.TXT is copied first so that its entry directly follows the volume label. touch sets a
  // known time and mcopy -m keeps it: 1709647642 is 2024-03-05 14:07:22 UTC.
  sh("truncate -s 40M f.img && mkfs.vfat -F 32 -n VOL32 f.img >/dev/null && "
     "printf 'hello\\n' > SHORT.TXT && printf 'x\\n' > 'A long file name.text' && "
     "touch -d @1709647642 SHORT.TXT 'A long file name.text' && "
     "mcopy -m -i f.img SHORT.TXT 'A long file name.text' ::/");
  const std::string d = sh("mdir -a -i f.img ::/");
  const std::string info = sh("minfo -i f.img ::");
  lay("FAT32 boot sector", "f.img");
  const std::uint64_t sector = num("BPB_BytsPerSec");
  // The data area starts behind the reserved sectors and all FATs, and mkfs.vfat puts the root
  // directory in its first cluster. With 32 reserved sectors and two FATs of 600 sectors, that is
  // sector 1232, or byte 630784 at 512 bytes a sector.
  const FileOffset root =
      (num("BPB_RsvdSecCnt") + num("BPB_NumFATs") * num("BPB_FATSz32")) * sector;
  const FileOffset fsinfo = num("BPB_FSInfo") * sector;

  lay("FAT32 FSInfo sector", "f.img", fsinfo);
  // When the pattern finds nothing, number() returns all 64 bits set, which no 32-bit field
  // equals, so changed tool output fails here instead of passing as 0.
  EXPECT_EQ(num("FSI_LeadSig"), test::number(test::grab(info, R"(signature=(0x[0-9a-f]+))")));
  EXPECT_EQ(num("FSI_StrucSig"), 0x61417272u);
  EXPECT_EQ(num("FSI_Free_Count"), test::number(test::grab(info, R"(free clusters=(\d+))")));
  EXPECT_EQ(num("FSI_Nxt_Free"), test::number(test::grab(info, R"(last allocated cluster=(\d+))")));
  EXPECT_EQ(num("FSI_TrailSig"), 0xAA550000u);
  EXPECT_EQ(layout_.end, fsinfo + 512);

  // The volume label, then SHORT.TXT, then two long name entries and the
  // short entry of the long name, 32 bytes each.
  lay("FAT directory entry", "f.img", root);
  EXPECT_EQ(text("DIR_Name"), "VOL32");
  EXPECT_EQ(num("DIR_Attr"), 8u);
  next();
  std::smatch m;
  // The line of a file without a long name ends in one blank after the time. The pattern demands
  // that blank and the newline, so the line of the long-named file can't match.
  ASSERT_TRUE(std::regex_search(d, m, std::regex(R"(\n(\w+)\s+(\w+)\s+(\d+) (\S+)\s+(\S+) \n)")));
  // value() keeps the padding that text() would trim: the name fills 8 bytes, the extension 3,
  // with no dot stored.
  EXPECT_EQ(value("DIR_Name"), "SHORT   TXT");
  EXPECT_EQ(num("DIR_FileSize"), std::stoull(m[3]));
  // The seconds come from the touch command, since mdir prints only minutes. FAT counts seconds in
  // steps of two, so the even 22 survives exactly.
  EXPECT_EQ(value("DIR_WrtTime and DIR_WrtDate"), "Tue Mar  5 14:07:22 2024");  // mdir: m[4] m[5]
  EXPECT_EQ(m[4].str() + " " + m[5].str(), "2024-03-05 14:07");
  std::string longName;
  std::vector<std::string> pieces;
  std::uint64_t checksum = 0;
  // Long name entries stand in reverse, the last piece first. The name has 21 characters and an
  // entry holds 13, so the first pass reads "ame.text" with ordinal 2 and the second "A long file
  // n" with ordinal 1.
  for (int e = 0; e < 2; ++e) {
    next();
    // next() only repeats the current structure, which on the first pass is the directory entry.
    // Laying again at the same base switches to the long name structure; lay() takes the offset by
    // value, so replacing the layout doesn't disturb it.
    lay("FAT long name entry", "f.img", layout_.base);
    EXPECT_EQ(num("LDIR_Attr"), 0x0Fu);
    // The entry that holds the end of the name also has bit 0x40 set: 0x42 & 0x3F gives 2.
    EXPECT_EQ(num("LDIR_Ord") & 0x3F, static_cast<std::uint64_t>(2 - e));
    checksum = num("LDIR_Chksum");
    std::string piece;
    for (const char* part : {"LDIR_Name1", "LDIR_Name2", "LDIR_Name3"}) {
      const std::string units = value(part);
      // The characters are UTF-16 little endian, so the low byte of each pair is enough for this
      // ASCII name. A 0 ends the name and 0xFF fills the rest; the break leaves one part only, and
      // a part holding just filler adds nothing.
      for (std::size_t k = 0; k + 1 < units.size(); k += 2) {
        if (units[k] == '\0' || static_cast<unsigned char>(units[k]) == 0xFF) break;
        piece += units[k];
      }
    }
    // Inserting at the front turns the stored order back into reading order.
    pieces.insert(pieces.begin(), piece);
  }
  for (const std::string& p : pieces) longName += p;
  EXPECT_EQ(longName, test::grab(d, R"(TEX\s+\d+ \S+\s+\S+  ([^\n]+))"));
  lay("FAT directory entry", "f.img", layout_.end);
  const std::string shortName = value("DIR_Name");
  // The stored name is "ALONGF~1TEX"; mdir puts a blank between the 8 name bytes and the
  // extension.
  EXPECT_EQ(shortName.substr(0, 8) + " " + shortName.substr(8),
            test::grab(d, R"(\n(ALONGF~1 TEX))"));
  // The long entries carry the checksum of the short name they belong to.
  std::uint8_t sum = 0;
  // Rotates the sum right by one bit, then adds the next byte modulo 256. 'A' gives 0x41; for 'L'
  // the rotation makes that 0xA0, and adding 0x4C gives 0xEC.
  for (char c : shortName) sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + c);
  EXPECT_EQ(checksum, sum);
  EXPECT_EQ(num("DIR_FileSize"), test::number(test::grab(d, R"(TEX\s+(\d+))")));
}

TEST_F(FsRecords, Ext4GroupDescriptorInodeAndExtentsMatchDebugfs) {
  BWX_NEED_TOOLS("mkfs.ext4", "dumpe2fs", "debugfs", "truncate", "seq");
  // b.txt comes to 23893 bytes, which takes 24 blocks of 1024 bytes, so its extent is longer than
  // the single block of a.txt.
  sh("mkdir -p tree && printf 'hello ext4\\n' > tree/a.txt && seq 1 5000 > tree/b.txt && "
     "truncate -s 32M e.img && mkfs.ext4 -q -F -d tree e.img");
  const std::string h = sh("dumpe2fs -h e.img 2>/dev/null");
  const std::string g = sh("dumpe2fs e.img 2>/dev/null");
  lay("ext2/3/4 superblock", "e.img", 1024);
  // The field is a power of two over 1024: 0 means 1024-byte blocks, 2 means 4096.
  const std::uint64_t block = 1024u << num("s_log_block_size");
  const std::uint64_t descSize = num("s_desc_size");
  ASSERT_EQ(descSize, test::number(test::grab(h, R"(Group descriptor size:\s+(\d+))")));
  // The descriptors fill the block after the superblock's. With 1024-byte blocks the first data
  // block is 1, so the table is at byte 2048; with 4096-byte blocks it is 0 and the table is at
  // byte 4096.
  const FileOffset table = (num("s_first_data_block") + 1) * block;
  const std::uint64_t perGroup = num("s_inodes_per_group"), inodeSize = num("s_inode_size");

  // "Block bitmap at 258 (+257)", "Inode table at 266-777 (+265)",
  // "5840 free blocks, 2035 free inodes, 2 directories, 2035 unused inodes"
  std::regex group(
      R"(Group (\d+): [^\n]*\n[\s\S]*?Block bitmap at (\d+)[\s\S]*?Inode bitmap at (\d+)[\s\S]*?Inode table at (\d+)-\d+[^\n]*\n\s+(\d+) free blocks, (\d+) free inodes, (\d+) directories(?:, (\d+) unused inodes)?)");
  // The title must fit the descriptor size, because next() steps by the length of the laid
  // structure: a 32-byte layout would land in the middle of a 64-byte descriptor.
  const std::string title =
      descSize == 64 ? "ext4 group descriptor 64-bit" : "ext4 group descriptor";
  std::map<int, FileOffset> inodeTables;
  int groups = 0;
  lay(title, "e.img", table);
  for (std::sregex_iterator it(g.begin(), g.end(), group), end; it != end; ++it, ++groups) {
    SCOPED_TRACE((*it)[1].str());
    if (groups > 0) next();
    // Only the low halves are compared; block numbers in a 32 MB image fit them.
    EXPECT_EQ(num("bg_block_bitmap_lo"), std::stoull((*it)[2]));
    EXPECT_EQ(num("bg_inode_bitmap_lo"), std::stoull((*it)[3]));
    EXPECT_EQ(num("bg_inode_table_lo"), std::stoull((*it)[4]));
    EXPECT_EQ(num("bg_free_blocks_count_lo"), std::stoull((*it)[5]));
    EXPECT_EQ(num("bg_free_inodes_count_lo"), std::stoull((*it)[6]));
    EXPECT_EQ(num("bg_used_dirs_count_lo"), std::stoull((*it)[7]));
    if ((*it)[8].matched) {
      EXPECT_EQ(num("bg_itable_unused_lo"), std::stoull((*it)[8]));
    }
    // Kept as byte offsets for the inode lookups below: block 266 of 1024 bytes becomes 272384.
    inodeTables[groups] = num("bg_inode_table_lo") * block;
  }
  const std::regex heading(R"(\nGroup \d+: )");
  // The long pattern can run across a heading it fails to match, so the groups are counted again
  // by heading alone to show that none was passed over.
  EXPECT_EQ(groups, std::distance(std::sregex_iterator(g.begin(), g.end(), heading),
                                  std::sregex_iterator()));
  EXPECT_GE(groups, 2);

  for (const char* file : {"/a.txt", "/b.txt"}) {
    SCOPED_TRACE(file);
    // "Inode: 13   Type: regular    Mode:  0644   Flags: 0x80000", "Size: 23893",
    // "Links: 1   Blockcount: 48"; "0/ 0   1/  1     0 -    23  2329 -  2352     24"
    const std::string s = sh(std::string("debugfs -R 'stat ") + file + "' e.img 2>/dev/null");
    const std::string x = sh(std::string("debugfs -R 'ex ") + file + "' e.img 2>/dev/null");
    const std::uint64_t ino = test::number(test::grab(s, R"(Inode: (\d+))"));
    // Inode numbers start at 1. Inode 13 is therefore index 12 of group 0, and with 256-byte
    // inodes it lies 3072 bytes into that group's table.
    const std::uint64_t index = (ino - 1) % perGroup;
    lay("ext4 inode", "e.img",
        inodeTables.at(static_cast<int>((ino - 1) / perGroup)) + index * inodeSize);
    // debugfs prints the mode in octal. A stored 0x81A4 splits into the permissions 0644 here and
    // the file type 8 in its top four bits.
    EXPECT_EQ(num("i_mode") & 07777, std::stoull(test::grab(s, R"(Mode:\s+(\d+))"), nullptr, 8));
    EXPECT_EQ(num("i_mode") >> 12, 8u);  // a regular file
    EXPECT_EQ(num("i_flags"), test::number(test::grab(s, R"(Flags: (0x[0-9a-f]+))")));
    EXPECT_EQ(num("i_size_lo"), test::number(test::grab(s, R"(Size: (\d+))")));
    EXPECT_EQ(num("i_links_count"), test::number(test::grab(s, R"(Links: (\d+))")));
    EXPECT_EQ(num("i_blocks_lo"), test::number(test::grab(s, R"(Blockcount: (\d+))")));
    EXPECT_EQ(num("i_extra_isize"),
              test::number(test::grab(s, R"(Size of extra inode fields: (\d+))")));
    EXPECT_EQ(value("eh_magic"), "F30A");
    // The groups are the entry count, first and last logical block, first physical block and
    // length. The sample line above yields 1, 0, 23, 2329 and 24.
    std::regex extent(R"(\d+/\s*\d+\s+\d+/\s*(\d+)\s+(\d+) -\s+(\d+)\s+(\d+) -\s+\d+\s+(\d+))");
    int e = 0;
    for (std::sregex_iterator it(x.begin(), x.end(), extent), end; it != end; ++it, ++e) {
      SCOPED_TRACE((*it)[0].str());
      EXPECT_EQ(num("eh_entries"), std::stoull((*it)[1]));
      EXPECT_EQ(num("ee_block", e), std::stoull((*it)[2]));
      // The physical block number has 48 bits, the upper 16 of them in their own field.
      EXPECT_EQ(num("ee_start_lo", e) + (num("ee_start_hi", e) << 32), std::stoull((*it)[4]));
      EXPECT_EQ(num("ee_len", e), std::stoull((*it)[5]));
    }
    // Without this count the loop would pass unnoticed if debugfs printed no line the pattern
    // knows.
    EXPECT_EQ(e, 1);
    EXPECT_EQ(num("eh_depth"), 0u);
    EXPECT_EQ(layout_.end - layout_.base, 160u);  // 128 bytes and i_extra_isize 32
  }
}

// "[     25 02]  BOOT", "El Torito VD version 1 found, boot catalog is in sector 27",
// "Bootid 88 (bootable)", "Nsect 4"
TEST_F(FsRecords, Iso9660DirectoryRecordsAndElToritoMatchIsoinfo) {
  BWX_NEED_TOOLS("genisoimage", "isoinfo");
  sh("mkdir -p iso/boot iso/sub && head -c 2048 /dev/zero > iso/boot/boot.img && "
     "printf 'hi\\n' > iso/sub/file.txt && printf 'top\\n' > iso/readme.txt && "
     "genisoimage -quiet -o b.iso -b boot/boot.img -no-emul-boot -boot-load-size 4 iso");
  const std::string l = sh("isoinfo -l -i b.iso");
  const std::string d = sh("isoinfo -d -i b.iso");
  // The root directory, record after record to the end of its records.
  std::string root = l.substr(l.find("Directory listing of /\n"));
  // Cuts the listing at the blank line before the next directory, but keeps the last newline.
  root = root.substr(0, root.find("\n\n") + 1);
  std::regex entry(
      R"(\n[d-]\S+\s+\d+\s+\d+\s+\d+\s+(\d+) \w+ +\d+ \d+ \[\s*(\d+) (\d+)\]  (\S+) )");
  lay("ISO 9660 primary volume descriptor", "b.iso", 32768);
  const std::uint64_t blockSize = num("Logical Block Size LE");
  const std::string bytes = test::readFile(path("b.iso"));
  // The primary descriptor holds a copy of the root's directory record at byte 156, with the
  // extent's little-endian block number 2 bytes in. It is read from the raw bytes, independently
  // of the structure.
  const FileOffset rootExtent = test::le(bytes, 32768 + 156 + 2, 4);
  lay("ISO 9660 directory record", "b.iso", rootExtent * blockSize);
  int records = 0;
  for (std::sregex_iterator it(root.begin(), root.end(), entry), end; it != end; ++it, ++records) {
    SCOPED_TRACE((*it)[0].str());
    if (records > 0) next();
    // ISO 9660 stores these numbers twice, once in each byte order, and both copies must agree
    // with isoinfo.
    EXPECT_EQ(num("Data Length LE"), std::stoull((*it)[1]));
    EXPECT_EQ(num("Data Length BE"), std::stoull((*it)[1]));
    EXPECT_EQ(num("Location of Extent LE"), std::stoull((*it)[2]));
    EXPECT_EQ(num("Location of Extent BE"), std::stoull((*it)[2]));
    EXPECT_EQ(num("File Flags"), std::stoull((*it)[3], nullptr, 16));
    const std::string name = (*it)[4];
    const std::string shown = value("File Identifier");
    if (name == ".") {
      // The directory itself is named by a single 0 byte and its parent by a single 1. The length
      // is given explicitly because a plain literal would end at the 0.
      EXPECT_EQ(shown, std::string(1, '\0'));
    } else if (name == "..") {
      EXPECT_EQ(shown, "\x01");
    } else {
      EXPECT_EQ(shown, name);
    }
    // Records vary in length with their names, and next() starts where this layout ends, so a
    // wrong end would put the following records out of step.
    EXPECT_EQ(layout_.end - layout_.base, num("Length of Directory Record"));
  }
  // These are the two dot entries, the three items made above and the boot catalog that
  // genisoimage adds.
  EXPECT_EQ(records, 6);
  next();
  EXPECT_EQ(num("Length of Directory Record"), 0u);  // the rest of the sector is empty

  lay("ISO 9660 boot record volume descriptor", "b.iso", 17 * 2048);
  EXPECT_EQ(num("Boot Record Indicator"), 0u);
  EXPECT_EQ(text("ISO-9660 Identifier"), "CD001");
  EXPECT_EQ(text("Boot System Identifier"), "EL TORITO SPECIFICATION");
  const FileOffset catalog = num("Boot Catalog");
  EXPECT_EQ(catalog, test::number(test::grab(d, R"(boot catalog is in sector (\d+))")));
  lay("El Torito validation entry", "b.iso", catalog * 2048);
  EXPECT_EQ(num("Header ID"), test::number(test::grab(d, R"(Hid (\d+))")));
  EXPECT_EQ(num("Platform ID"), test::number(test::grab(d, R"(Arch (\d+))")));
  EXPECT_EQ(value("Key bytes"), "55 AA");
  // Sixteen bits, so that the carry drops out: words 0x0001, 0xAA55 and a checksum of 0x55AA total
  // 0x10000, which leaves 0.
  std::uint16_t sum = 0;
  for (int w = 0; w < 16; ++w)
    sum = static_cast<std::uint16_t>(sum + test::le(bytes, catalog * 2048 + 2 * w, 2));
  EXPECT_EQ(sum, 0);  // the checksum makes the words add up to 0
  lay("El Torito default entry", "b.iso", catalog * 2048 + 32);
  // isoinfo prints this and Bootoff in hexadecimal without 0x, which number() would take for
  // decimal, so the base is given here.
  EXPECT_EQ(num("Boot Indicator"), std::stoull(test::grab(d, R"(Bootid (\w+))"), nullptr, 16));
  EXPECT_EQ(num("Boot media type"), test::number(test::grab(d, R"(Boot media (\d+))")));
  EXPECT_EQ(num("Load Segment"), test::number(test::grab(d, R"(Load segment (\d+))")));
  EXPECT_EQ(num("System Type"), test::number(test::grab(d, R"(Sys type (\d+))")));
  EXPECT_EQ(num("Sector Count"), test::number(test::grab(d, R"(Nsect (\d+))")));
  EXPECT_EQ(num("Load RBA"), std::stoull(test::grab(d, R"(Bootoff (\w+))"), nullptr, 16));
}

}  // namespace
}  // namespace bwx
