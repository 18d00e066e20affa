// Partition tables and file systems, made in sparse files by sfdisk,
// mkfs.vfat and mkfs.ext4, held against sfdisk -d, file, fsck.fat and
// dumpe2fs.

#include "format_fixture.h"

namespace bwx {
namespace {

class Disks : public test::FormatTest {};

TEST_F(Disks, MbrPartitionEntriesMatchSfdiskDump) {
  BWX_NEED_TOOLS("sfdisk", "truncate");
  sh("truncate -s 4M mbr.img && printf 'label: dos\\nlabel-id: 0x12345678\\n"
     "start=2048, size=2048, type=83, bootable\\nstart=4096, size=1024, type=c\\n"
     "start=5120, size=1024, type=7\\nstart=6144, size=2048, type=83\\n' | sfdisk -q mbr.img");
  // "label-id: 0x12345678" and "mbr.img1 : start=        2048, size=        2048, type=83, bootable"
  const std::string d = sh("sfdisk -d mbr.img");
  lay("MBR", "mbr.img");
  EXPECT_EQ(layout_.end, 512u);
  EXPECT_EQ(num("Disk signature"), test::number(test::grab(d, R"(label-id: (0x[0-9a-f]+))")));
  EXPECT_EQ(num("Boot signature"), 0xAA55u);
  std::regex part(R"(start=\s*(\d+), size=\s*(\d+), type=([0-9a-f]+)(, bootable)?)");
  int i = 0;
  for (std::sregex_iterator it(d.begin(), d.end(), part), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[0].str());
    EXPECT_EQ(num("LBA first", i), std::stoull((*it)[1]));
    EXPECT_EQ(num("Sectors", i), std::stoull((*it)[2]));
    EXPECT_EQ(num("Type", i), std::stoull((*it)[3], nullptr, 16));
    EXPECT_EQ(num("Status", i), (*it)[4].matched ? 0x80u : 0u);
  }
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
  for (const Case& c : {Case{12, "4M", "FAT12/16 boot sector"}, Case{16, "16M", "FAT12/16 boot sector"},
                        Case{32, "40M", "FAT32 boot sector"}}) {
    SCOPED_TRACE(c.bits);
    const std::string img = "fat" + std::to_string(c.bits) + ".img";
    sh(std::string("truncate -s ") + c.size + " " + img + " && mkfs.vfat -F " + std::to_string(c.bits) +
       " -i 1234ABCD -n VOL" + std::to_string(c.bits) + " " + img + " >/dev/null");
    const std::string f = sh("file -b " + img);
    // "512 bytes per logical sector", "2 FATs, 16 bit entries", "81920 sectors total"
    const std::string v = sh("fsck.fat -nv " + img + " 2>&1");
    lay(c.title, img);
    EXPECT_EQ(layout_.end, 512u);
    EXPECT_EQ(text("BS_OEMName"), test::grab(f, "OEM-ID \"([^\"]+)\""));
    EXPECT_EQ(num("BPB_BytsPerSec"), std::stoull(test::grab(v, R"((\d+) bytes per logical sector)")));
    EXPECT_EQ(num("BPB_BytsPerSec") * num("BPB_SecPerClus"),
              std::stoull(test::grab(v, R"((\d+) bytes per cluster)")));
    EXPECT_EQ(num("BPB_RsvdSecCnt"), std::stoull(test::grab(v, R"((\d+) reserved sectors?)")));
    EXPECT_EQ(num("BPB_NumFATs"), std::stoull(test::grab(v, R"((\d+) FATs)")));
    EXPECT_EQ(num("BPB_Media"), test::number(test::grab(f, R"(Media descriptor (0x[0-9a-f]+))")));
    EXPECT_EQ(num("BPB_SecPerTrk"), std::stoull(test::grab(v, R"((\d+) sectors/track)")));
    EXPECT_EQ(num("BPB_NumHeads"), std::stoull(test::grab(v, R"((\d+) heads)")));
    const std::uint64_t total = num("BPB_TotSec16") != 0 ? num("BPB_TotSec16") : num("BPB_TotSec32");
    EXPECT_EQ(total, std::stoull(test::grab(v, R"((\d+) sectors total)")));
    const std::uint64_t fatSize = c.bits == 32 ? num("BPB_FATSz32") : num("BPB_FATSz16");
    EXPECT_EQ(fatSize, std::stoull(test::grab(f, R"(sectors/FAT (\d+))")));
    if (c.bits != 32) {
      EXPECT_EQ(num("BPB_RootEntCnt"), std::stoull(test::grab(f, R"(root entries (\d+))")));
    } else {
      EXPECT_EQ(num("BPB_RootClus"), std::stoull(test::grab(v, R"(Root directory start at cluster (\d+))")));
    }
    EXPECT_EQ(num("BS_VolID"), test::number(test::grab(f, R"(serial number (0x[0-9a-f]+))")));
    EXPECT_EQ(value("BS_VolLab"), test::grab(f, "label: \"([^\"]+)\""));
    EXPECT_EQ(text("BS_FilSysType"), "FAT" + std::to_string(c.bits));
    EXPECT_EQ(num("Signature_word"), 0xAA55u);
  }
}

// The superblock lies at byte 1024; dumpe2fs prints its fields by name.
TEST_F(Disks, Ext4SuperblockMatchesDumpe2fs) {
  BWX_NEED_TOOLS("mkfs.ext4", "dumpe2fs", "truncate");
  ::setenv("TZ", "UTC", 1);
  sh("truncate -s 8M e.img && mkfs.ext4 -q -F -L bwxvol -U 01234567-89ab-cdef-0123-456789abcdef e.img");
  const std::string d = "\n" + sh("dumpe2fs -h e.img 2>/dev/null");
  auto field = [&](const std::string& name) { return test::grab(d, "\n" + name + R"(:\s+([^\n]*\S))"); };
  lay("ext2/3/4 superblock", "e.img", 1024);
  EXPECT_EQ(layout_.end - layout_.base, 0x164u);
  EXPECT_EQ(num("s_magic"), test::number(field("Filesystem magic number")));
  EXPECT_EQ(num("s_inodes_count"), std::stoull(field("Inode count")));
  EXPECT_EQ(num("s_blocks_lo"), std::stoull(field("Block count")));
  EXPECT_EQ(num("s_r_blocks_lo"), std::stoull(field("Reserved block count")));
  EXPECT_EQ(num("s_free_blocks_lo"), std::stoull(field("Free blocks")));
  EXPECT_EQ(num("s_free_inodes"), std::stoull(field("Free inodes")));
  EXPECT_EQ(num("s_first_data_blk"), std::stoull(field("First block")));
  EXPECT_EQ(1024u << num("s_log_block_size"), std::stoull(field("Block size")));
  EXPECT_EQ(num("s_blocks_per_grp"), std::stoull(field("Blocks per group")));
  EXPECT_EQ(num("s_inodes_per_grp"), std::stoull(field("Inodes per group")));
  EXPECT_EQ(num("s_max_mnt_count"), static_cast<std::uint64_t>(std::stoll(field("Maximum mount count"))));
  EXPECT_EQ(num("s_first_ino"), std::stoull(field("First inode")));
  EXPECT_EQ(num("s_inode_size"), std::stoull(field("Inode size")));
  EXPECT_EQ(num("s_journal_inum"), std::stoull(field("Journal inode")));
  EXPECT_EQ(num("s_desc_size"), std::stoull(field("Group descriptor size")));
  EXPECT_EQ(value("s_mkfs_time"), field("Filesystem created"));
  EXPECT_EQ(value("s_wtime"), field("Last write time"));
  EXPECT_EQ(text("s_volume_name"), field("Filesystem volume name"));
  EXPECT_EQ(value("s_uuid"), "01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF");
  EXPECT_EQ(num("s_creator_os"), 0u);
  EXPECT_EQ(field("Filesystem OS type"), "Linux");
}

}  // namespace
}  // namespace bwx
