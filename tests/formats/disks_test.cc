// Partition tables and file systems, made in sparse files by sfdisk,
// mkfs.vfat, mkfs.ext4, genisoimage and mksquashfs, held against sfdisk -d,
// file, fsck.fat, dumpe2fs, isoinfo and unsquashfs.

#include <cctype>

#include "format_fixture.h"

namespace bwx {
namespace {

// Each test makes a small image with a command line tool, has a tool print the image's fields as
// text, lays a named structure over the image and compares the two field by field. lay() picks the
// structure, the file and the byte offset, and the num(), text() and value() calls after it read
// whatever was laid last, so their order matters. Expected values are mostly cut from the tool's
// output with regular expressions, and a few are constants of the format. Loops over printed
// partitions count their matches, so output that no longer fits the pattern fails instead of
// passing with nothing compared.
class Disks : public test::FormatTest {};

TEST_F(Disks, MbrPartitionEntriesMatchSfdiskDump) {
  BWX_NEED_TOOLS("sfdisk", "truncate");
  // The image holds 4 MiB / 512 = 8192 sectors, and the last partition ends at 6144 + 2048 = 8192,
  // so a smaller image would not hold it. Four partitions fill the four slots of the MBR.
  sh("truncate -s 4M mbr.img && printf 'label: dos\\nlabel-id: 0x12345678\\n"
     "start=2048, size=2048, type=83, bootable\\nstart=4096, size=1024, type=c\\n"
     "start=5120, size=1024, type=7\\nstart=6144, size=2048, type=83\\n' | sfdisk -q mbr.img");
  // "label-id: 0x12345678" and "mbr.img1 : start=        2048, size=        2048, type=83,
  // bootable"
  const std::string d = sh("sfdisk -d mbr.img");
  lay("MBR", "mbr.img");
  EXPECT_EQ(layout_.end, 512u);
  // The label id is printed with a 0x prefix; a plain decimal std::stoull would stop at the x and
  // return 0.
  EXPECT_EQ(num("UniqueMBRDiskSignature"),
            test::number(test::grab(d, R"(label-id: (0x[0-9a-f]+))")));
  EXPECT_EQ(num("Signature"), 0xAA55u);
  std::regex part(R"(start=\s*(\d+), size=\s*(\d+), type=([0-9a-f]+)(, bootable)?)");
  int i = 0;
  // The MBR layout repeats the same field names for its four slots, so i both counts the matches
  // and picks which occurrence num() reads.
  for (std::sregex_iterator it(d.begin(), d.end(), part), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[0].str());
    EXPECT_EQ(num("StartingLBA", i), std::stoull((*it)[1]));
    EXPECT_EQ(num("SizeInLBA", i), std::stoull((*it)[2]));
    // The dump prints the type in hex without a prefix: "c" must become 12, which needs base 16.
    EXPECT_EQ(num("OSType", i), std::stoull((*it)[3], nullptr, 16));
    EXPECT_EQ(num("BootIndicator", i), (*it)[4].matched ? 0x80u : 0u);
  }
  // Without this count, a dump that the pattern does not match would skip the loop and pass.
  EXPECT_EQ(i, 4);
}

// "DOS/MBR boot sector, ... OEM-ID "mkfs.fat", sectors/cluster 4, reserved sectors 4,
// root entries 512, Media descriptor 0xf8, sectors/FAT 80, ... serial number 0x1234abcd,
// label: "VOL16      ", FAT (16 bit)"
TEST_F(Disks, FatBootSectorsMatchFileAndFsckFat) {
  BWX_NEED_TOOLS("mkfs.vfat", "fsck.fat", "file", "truncate");
  struct Case {
    int bits;
    const char* size;
    const char* title;
  };
  // The sizes suit the FAT widths: 40 MiB is 81920 sectors of 512 bytes, enough for the 65525
  // clusters FAT32 needs at one sector per cluster.
  for (const Case& c :
       {Case{12, "4M", "FAT12/16 boot sector"}, Case{16, "16M", "FAT12/16 boot sector"},
        Case{32, "40M", "FAT32 boot sector"}}) {
    SCOPED_TRACE(c.bits);
    const std::string img = "fat" + std::to_string(c.bits) + ".img";
    // A fixed serial number and a label that differs per case make the fields predictable and show
    // up a value read from the wrong image.
    sh(std::string("truncate -s ") + c.size + " " + img + " && mkfs.vfat -F " +
       std::to_string(c.bits) + " -i 1234ABCD -n VOL" + std::to_string(c.bits) + " " + img +
       " >/dev/null");
    const std::string f = sh("file -b " + img);
    // "512 bytes per logical sector", "2 FATs, 16 bit entries", "81920 sectors total"
    const std::string v = sh("fsck.fat -nv " + img + " 2>&1");
    lay(c.title, img);
    EXPECT_EQ(layout_.end, 512u);
    EXPECT_EQ(text("BS_OEMName"), test::grab(f, "OEM-ID \"([^\"]+)\""));
    EXPECT_EQ(num("BPB_BytsPerSec"),
              std::stoull(test::grab(v, R"((\d+) bytes per logical sector)")));
    // fsck.fat gives the cluster size in bytes while the boot sector counts sectors, so the
    // product is compared: 512 * 4 = 2048.
    EXPECT_EQ(num("BPB_BytsPerSec") * num("BPB_SecPerClus"),
              std::stoull(test::grab(v, R"((\d+) bytes per cluster)")));
    EXPECT_EQ(num("BPB_RsvdSecCnt"), std::stoull(test::grab(v, R"((\d+) reserved sectors?)")));
    EXPECT_EQ(num("BPB_NumFATs"), std::stoull(test::grab(v, R"((\d+) FATs)")));
    EXPECT_EQ(num("BPB_Media"), test::number(test::grab(f, R"(Media descriptor (0x[0-9a-f]+))")));
    EXPECT_EQ(num("BPB_SecPerTrk"), std::stoull(test::grab(v, R"((\d+) sectors/track)")));
    EXPECT_EQ(num("BPB_NumHeads"), std::stoull(test::grab(v, R"((\d+) heads)")));
    // A sector count that fits 16 bits is stored in BPB_TotSec16; otherwise that field is 0 and
    // BPB_TotSec32 holds it. 16 MiB is 32768 sectors and fits, 40 MiB is 81920 and does not.
    const std::uint64_t total =
        num("BPB_TotSec16") != 0 ? num("BPB_TotSec16") : num("BPB_TotSec32");
    EXPECT_EQ(total, std::stoull(test::grab(v, R"((\d+) sectors total)")));
    const std::uint64_t fatSize = c.bits == 32 ? num("BPB_FATSz32") : num("BPB_FATSz16");
    EXPECT_EQ(fatSize, std::stoull(test::grab(f, R"(sectors/FAT (\d+))")));
    // A FAT32 root directory is an ordinary cluster chain, so its start cluster is checked in
    // place of a fixed entry count.
    if (c.bits != 32) {
      EXPECT_EQ(num("BPB_RootEntCnt"), std::stoull(test::grab(f, R"(root entries (\d+))")));
    } else {
      EXPECT_EQ(num("BPB_RootClus"),
                std::stoull(test::grab(v, R"(Root directory start at cluster (\d+))")));
    }
    EXPECT_EQ(num("BS_VolID"), test::number(test::grab(f, R"(serial number (0x[0-9a-f]+))")));
    // value() keeps the blanks that pad the label to 11 characters, as file prints them between
    // the quotes; text() in the next check yields the name without its padding.
    EXPECT_EQ(value("BS_VolLab"), test::grab(f, "label: \"([^\"]+)\""));
    EXPECT_EQ(text("BS_FilSysType"), "FAT" + std::to_string(c.bits));
    EXPECT_EQ(num("Signature_word"), 0xAA55u);
  }
}

// The superblock lies at byte 1024; dumpe2fs prints its fields by name.
TEST_F(Disks, Ext4SuperblockMatchesDumpe2fs) {
  BWX_NEED_TOOLS("mkfs.ext4", "dumpe2fs", "truncate");
  ::setenv("TZ", "UTC", 1);
  sh("truncate -s 8M e.img && mkfs.ext4 -q -F -L bwxvol -U 01234567-89ab-cdef-0123-456789abcdef "
     "e.img");
  // The newline put in front lets field() anchor a name to the start of a line even when it is on
  // the first one.
  const std::string d = "\n" + sh("dumpe2fs -h e.img 2>/dev/null");
  auto field = [&](const std::string& name) {
    // The capture runs to the last character that is not blank, so "Block size:    1024  " would
    // give "1024" without the padding on either side.
    return test::grab(d, "\n" + name + R"(:\s+([^\n]*\S))");
  };
  lay("ext2/3/4 superblock", "e.img", 1024);
  // The layout covers the first 0x164 = 356 bytes of the superblock, not its whole 1024.
  EXPECT_EQ(layout_.end - layout_.base, 0x164u);
  EXPECT_EQ(num("s_magic"), test::number(field("Filesystem magic number")));
  EXPECT_EQ(num("s_inodes_count"), std::stoull(field("Inode count")));
  // The _lo fields hold the low 32 bits of a count. At 8 MiB there are at most 8192 blocks of 1024
  // bytes, so the high halves are 0 and the low ones can be compared alone.
  EXPECT_EQ(num("s_blocks_count_lo"), std::stoull(field("Block count")));
  EXPECT_EQ(num("s_r_blocks_count_lo"), std::stoull(field("Reserved block count")));
  EXPECT_EQ(num("s_free_blocks_count_lo"), std::stoull(field("Free blocks")));
  EXPECT_EQ(num("s_free_inodes_count"), std::stoull(field("Free inodes")));
  EXPECT_EQ(num("s_first_data_block"), std::stoull(field("First block")));
  // The field is a shift applied to 1024: 0 means 1024-byte blocks and 2 means 4096.
  EXPECT_EQ(1024u << num("s_log_block_size"), std::stoull(field("Block size")));
  EXPECT_EQ(num("s_blocks_per_group"), std::stoull(field("Blocks per group")));
  EXPECT_EQ(num("s_inodes_per_group"), std::stoull(field("Inodes per group")));
  // The tool can print -1 here, so the text is parsed as signed and then cast. That gives 64 one
  // bits, which matches only if num() sign-extends the 16-bit field instead of returning 65535.
  EXPECT_EQ(num("s_max_mnt_count"),
            static_cast<std::uint64_t>(std::stoll(field("Maximum mount count"))));
  EXPECT_EQ(num("s_first_ino"), std::stoull(field("First inode")));
  EXPECT_EQ(num("s_inode_size"), std::stoull(field("Inode size")));
  EXPECT_EQ(num("s_journal_inum"), std::stoull(field("Journal inode")));
  EXPECT_EQ(num("s_desc_size"), std::stoull(field("Group descriptor size")));
  // Both sides are dates in text form, which is why TZ is set to UTC before the tool runs and
  // before the value is formatted.
  EXPECT_EQ(value("s_mkfs_time"), field("Filesystem created"));
  EXPECT_EQ(value("s_wtime"), field("Last write time"));
  EXPECT_EQ(text("s_volume_name"), field("Filesystem volume name"));
  // An ext4 UUID is stored in the order it is written, with no groups swapped, unlike the GUIDs of
  // a GPT.
  EXPECT_EQ(value("s_uuid"), "01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF");
  EXPECT_EQ(num("s_creator_os"), 0u);
  EXPECT_EQ(field("Filesystem OS type"), "Linux");
}

TEST_F(Disks, GptHeaderAndEntriesMatchSfdiskDump) {
  BWX_NEED_TOOLS("sfdisk", "truncate");
  // Only the first partition is given a uuid; sfdisk makes one up for the second, so the expected
  // value has to come from the dump.
  sh("truncate -s 4M g.img && printf 'label: gpt\\nlabel-id: "
     "01234567-89AB-CDEF-0123-456789ABCDEF\\n"
     "start=2048, size=2048, type=0FC63DAF-8483-4772-8E79-3D69D8477DE4, "
     "uuid=11111111-2222-3333-4444-555555555555, name=\"root\"\\n"
     "start=4096, size=1024, type=C12A7328-F81F-11D2-BA4B-00A0C93EC93B, name=\"esp\"\\n' | sfdisk "
     "-q g.img");
  // "label-id: 0123...", "first-lba: 34", "last-lba: 8158", and per partition
  // "g.img1 : start= 2048, size= 2048, type=0FC6..., uuid=1111..., name="root""
  const std::string d = sh("sfdisk -d g.img");
  // LBA 0 holds the protective MBR, so the header starts at LBA 1, byte 512.
  lay("GPT header", "g.img", 512);
  EXPECT_EQ(value("Signature"), "EFI PART");
  EXPECT_EQ(value("Revision"), "00010000");
  EXPECT_EQ(num("HeaderSize"), 92u);
  EXPECT_EQ(num("MyLBA"), 1u);
  // With 8192 sectors the backup header is at LBA 8191, and (8191 + 1) * 512 is the file's 4194304
  // bytes.
  EXPECT_EQ((num("AlternateLBA") + 1) * 512, file_.size());  // the backup is in the last sector
  EXPECT_EQ(num("FirstUsableLBA"), std::stoull(test::grab(d, R"(first-lba: (\d+))")));
  EXPECT_EQ(num("LastUsableLBA"), std::stoull(test::grab(d, R"(last-lba: (\d+))")));
  EXPECT_EQ(value("DiskGUID"), test::grab(d, R"(label-id: (\S+))"));
  EXPECT_EQ(num("SizeOfPartitionEntry"), 128u);
  // The table's place is read now because the lay() call in the loop replaces the header, after
  // which PartitionEntryLBA can no longer be read.
  const FileOffset table = static_cast<FileOffset>(num("PartitionEntryLBA") * 512);

  std::regex part(R"(start=\s*(\d+), size=\s*(\d+), type=(\S+), uuid=(\S+), name="([^"]*)\")");
  int i = 0;
  for (std::sregex_iterator it(d.begin(), d.end(), part), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[0].str());
    // Only the first entry is laid by offset; next() steps to the following one, so the walk
    // itself is tested along with the fields.
    if (i == 0) {
      lay("GPT partition entry", "g.img", table);
    } else {
      next();
    }
    EXPECT_EQ(num("StartingLBA"), std::stoull((*it)[1]));
    // EndingLBA is inclusive: a partition of 2048 sectors from 2048 ends at 4095, and 4095 + 1 -
    // 2048 = 2048.
    EXPECT_EQ(num("EndingLBA") + 1 - num("StartingLBA"), std::stoull((*it)[2]));
    // GUIDs in their text form, the first three groups stored little endian.
    EXPECT_EQ(value("PartitionTypeGUID"), (*it)[3].str().substr(0, 36));
    EXPECT_EQ(value("UniquePartitionGUID"), (*it)[4].str().substr(0, 36));
    // The name is UTF-16LE, padded with 0 code units (shown as ".").
    const std::string name = (*it)[5].str();
    const std::string shown = value("PartitionName");
    EXPECT_EQ(shown.substr(0, name.size()), name);
    // The field holds 36 code units, so "root" is followed by 32 dots. A name longer than 36 would
    // make the unsigned subtraction wrap.
    EXPECT_EQ(shown.substr(name.size()), std::string(36 - name.size(), '.'));
  }
  EXPECT_EQ(i, 2);
}

TEST_F(Disks, Iso9660PrimaryVolumeDescriptorMatchesIsoinfo) {
  BWX_NEED_TOOLS("genisoimage", "isoinfo");
  sh("mkdir -p tree && echo hi > tree/a.txt && "
     "genisoimage -quiet -V BWXVOL -sysid LINUX -publisher PUB -p PREP -A APP -o i.iso tree");
  // "System id: LINUX", "Volume size is: 175", "Logical block size is: 2048"
  const std::string d = "\n" + sh("isoinfo -d -i i.iso");
  auto field = [&](const std::string& name) {
    // At most one blank is skipped after the colon and the capture may be empty, so a field
    // without a value gives "" and does not run into the next line.
    return test::grab(d, "\n" + name + R"(: ?([^\n]*))");
  };
  // The first 16 sectors of 2048 bytes are the system area, so the descriptor starts at 16 * 2048
  // = 32768.
  lay("ISO 9660 primary volume descriptor", "i.iso", 32768);
  EXPECT_EQ(layout_.end - layout_.base, 882u);
  EXPECT_EQ(num("Volume Descriptor Type"), 1u);
  EXPECT_EQ(value("Standard Identifier"), "CD001");
  EXPECT_EQ(text("System Identifier"), field("System id"));
  EXPECT_EQ(text("Volume Identifier"), field("Volume id"));
  EXPECT_EQ(text("Publisher Identifier"), field("Publisher id"));
  EXPECT_EQ(text("Data Preparer Identifier"), field("Data preparer id"));
  EXPECT_EQ(text("Application Identifier"), field("Application id"));
  // Both-endian numbers: both copies say the same.
  EXPECT_EQ(num("Volume Space Size LE"), std::stoull(field("Volume size is")));
  EXPECT_EQ(num("Volume Space Size BE"), num("Volume Space Size LE"));
  EXPECT_EQ(num("Logical Block Size LE"), std::stoull(field("Logical block size is")));
  EXPECT_EQ(num("Logical Block Size BE"), num("Logical Block Size LE"));
  EXPECT_EQ(num("Volume Set Size LE"), std::stoull(field("Volume set size is")));
  EXPECT_EQ(num("Volume Set Size BE"), num("Volume Set Size LE"));
  EXPECT_EQ(num("Volume Sequence Number LE"), std::stoull(field("Volume set sequence number is")));
  EXPECT_EQ(num("Volume Sequence Number BE"), num("Volume Sequence Number LE"));
  EXPECT_EQ(num("Path Table Size BE"), num("Path Table Size LE"));
  // The equality above would also hold if both sizes read as 0.
  EXPECT_GT(num("Path Table Size LE"), 0u);
  // The two path tables hold the same records in the two byte orders.
  const std::string bytes = test::readFile(path("i.iso"));
  const std::uint64_t block = num("Logical Block Size LE");
  // A path table record opens with two single-byte lengths, then the 4-byte block number of its
  // directory, hence the + 2. For a table in block 20 the read is at 20 * 2048 + 2 = 40962. The L
  // table is little endian and the M table big endian, and their first records must name the same
  // block.
  EXPECT_EQ(
      test::le(bytes, static_cast<std::size_t>(num("Location of Type L Path Table") * block) + 2,
               4),
      test::be(bytes, static_cast<std::size_t>(num("Location of Type M Path Table") * block) + 2,
               4));
  EXPECT_EQ(num("File Structure Version"), 1u);
}

TEST_F(Disks, SquashfsSuperblockMatchesUnsquashfs) {
  BWX_NEED_TOOLS("mksquashfs", "unsquashfs");
  ::setenv("TZ", "UTC", 1);
  // The fixed time makes mod_time repeatable, and -noappend creates the image afresh instead of
  // adding to an existing one.
  sh("mkdir -p tree && echo hi > tree/a.txt && echo there > tree/b.txt && "
     "mksquashfs tree s.sqfs -quiet -no-progress -noappend -mkfs-time 1709647642 >/dev/null");
  // "Creation or last append time Tue Mar  5 14:07:22 2024", "Filesystem size 227 bytes",
  // "Compression gzip", "Block size 131072", "Number of fragments 1", ...
  const std::string s = sh("unsquashfs -s s.sqfs");
  auto count = [&](const std::string& name) {
    // The number must follow the name after a single blank: "Filesystem size 227 bytes" gives 227.
    return std::stoull(test::grab(s, name + R"( (\d+))"));
  };
  lay("squashfs superblock", "s.sqfs");
  EXPECT_EQ(layout_.end, 96u);
  EXPECT_EQ(value("magic"), "hsqs");
  EXPECT_EQ(std::to_string(num("version_major")) + ":" + std::to_string(num("version_minor")),
            test::grab(s, R"(SQUASHFS (\d+:\d+) superblock)"));
  EXPECT_EQ(value("mod_time"), test::grab(s, R"(append time ([^\n]+))"));
  EXPECT_EQ(num("bytes_used"), count("Filesystem size"));
  EXPECT_EQ(num("block_size"), count("Block size"));
  // The superblock stores the block size twice, as a number and as its logarithm: 1 << 17 =
  // 131072.
  EXPECT_EQ(1u << num("block_log"), num("block_size"));
  EXPECT_EQ(num("compression_id"), 1u);  // gzip
  EXPECT_EQ(test::grab(s, R"(Compression (\w+))"), "gzip");
  EXPECT_EQ(num("fragment_count"), count("Number of fragments"));
  EXPECT_EQ(num("inode_count"), count("Number of inodes"));
  EXPECT_EQ(num("id_count"), count("Number of ids"));
  // The tables lie in the file in the order the format gives them.
  EXPECT_LT(num("inode_table"), num("dir_table_start"));
  EXPECT_LT(num("dir_table_start"), num("id_table_start"));
  EXPECT_LE(num("id_table_start"), num("bytes_used"));
}

}  // namespace
}  // namespace bwx
