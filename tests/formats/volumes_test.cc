// Disk images, encrypted volumes and more file systems, made in sparse
// files by qemu-img, cryptsetup, mkntfs, mkfs.exfat, mkfs.btrfs and
// mkfs.xfs, held against qemu-img info, the libyal info tools,
// cryptsetup luksDump, ntfsinfo, dump.exfat, btrfs dump-super and xfs_db.

#include "format_fixture.h"

namespace bwx {
namespace {

// Creates volumes and disk images in sparse files with the formats' own tools, lays the structures
// over them, and compares the fields with what a tool lists for the same image. Where a structure
// points to another, the test follows the pointer: it reads the offset from the current layout,
// scales it from sectors or clusters to bytes, and lays the next structure there. Such values must
// be read before the next lay(), which replaces the layout that num(), value() and text() read.
// pairs() serves the btrfs and XFS tests, which compare a whole listing by field name instead of
// field by field.
class Volumes : public test::FormatTest {
 protected:
  // "name = value" or "name<tab>value" lines of a tool's listing.
  static std::map<std::string, std::string> pairs(const std::string& listing,
                                                  const std::string& pattern) {
    // emplace keeps the first value when a name occurs twice in the listing. The pattern must have
    // the name as group 1 and the value as group 2.
    std::map<std::string, std::string> out;
    std::regex line(pattern);
    for (std::sregex_iterator it(listing.begin(), listing.end(), line), end; it != end; ++it)
      out.emplace((*it)[1].str(), (*it)[2].str());
    return out;
  }
};

TEST_F(Volumes, Qcow2HeaderMatchesQemuImgInfo) {
  BWX_NEED_TOOLS("qemu-img", "qcowinfo");
  // Cluster size and refcount width differ from qemu's defaults of 64k and 16, so the test cannot
  // pass on default values.
  sh("qemu-img create -q -f qcow2 -o cluster_size=128k,refcount_bits=32 d.qcow2 96M");
  const std::string info = sh("qemu-img info d.qcow2");
  const std::string q = sh("qcowinfo d.qcow2");
  lay("QCOW2 header", "d.qcow2");
  EXPECT_EQ(value("magic"), "QFI\xFB");
  EXPECT_EQ(num("version"), test::number(test::grab(q, R"(Format version\s*: (\d+))")));
  EXPECT_EQ(num("size"), test::number(test::grab(info, R"(virtual size: .*\((\d+) bytes\))")));
  // The header stores both sizes as powers of two: 128k clusters are cluster_bits 17, as 1 << 17 =
  // 131072, and 32-bit refcounts are refcount_order 5.
  EXPECT_EQ(1u << num("cluster_bits"), test::number(test::grab(info, R"(cluster_size: (\d+))")));
  EXPECT_EQ(1u << num("refcount_order"), test::number(test::grab(info, R"(refcount bits: (\d+))")));
  EXPECT_EQ(num("nb_snapshots"), test::number(test::grab(q, R"(snapshots\s*: (\d+))")));
  EXPECT_EQ(num("crypt_method"), 0u);
  EXPECT_EQ(num("compression_type"), 0u);  // "compression type: zlib"
  EXPECT_NE(info.find("compression type: zlib"), std::string::npos);
}

// A dynamic VHD: the footer at byte 0 (and at the end), the dynamic disk
// header where its Data Offset says.
TEST_F(Volumes, VhdFooterAndDynamicHeaderMatchVhdiinfo) {
  BWX_NEED_TOOLS("qemu-img", "vhdiinfo");
  sh("qemu-img create -q -f vpc d.vhd 24M");
  const std::string info = sh("qemu-img info d.vhd");
  const std::string v = sh("vhdiinfo d.vhd");
  const std::string bytes = test::readFile(path("d.vhd"));
  // The second footer fills the last 512 bytes of the file, and both copies must decode to the
  // same listing.
  for (FileOffset footer : {FileOffset{0}, static_cast<FileOffset>(bytes.size() - 512)}) {
    SCOPED_TRACE(footer);
    lay("VHD footer", "d.vhd", footer);
    EXPECT_EQ(text("Cookie"), "conectix");
    EXPECT_EQ(num("Disk Type"), 3u);  // "Disk type : Dynamic"
    EXPECT_NE(v.find("Dynamic"), std::string::npos);
    EXPECT_EQ(num("Current Size"),
              test::number(test::grab(v, R"(Media size\s*: .*\((\d+) bytes)")));
    EXPECT_EQ(value("File Format Version"), "00010000");  // "Format version : 1.0"
    EXPECT_EQ(value("Unique Id"), test::uuidBytes(test::grab(v, R"(Identifier\s*: (\S+))")));
  }
  // Lays the first footer again, since the loop ended on the copy at the end. Data Offset is read
  // from it as an argument, before the inner call replaces the layout.
  lay("VHD footer", "d.vhd");
  lay("VHD dynamic disk header", "d.vhd", static_cast<FileOffset>(num("Data Offset")));
  EXPECT_EQ(text("Cookie"), "cxsparse");
  EXPECT_EQ(num("Block Size"), test::number(test::grab(info, R"(cluster_size: (\d+))")));
  // The block table has to cover the whole disk, so the media size is rounded up to full blocks.
  // With 2 MiB blocks a 25 MiB disk needs 13 entries, or 26 MiB.
  EXPECT_EQ(num("Max Table Entries") * num("Block Size"),
            (test::number(test::grab(v, R"(\((\d+) bytes)")) + num("Block Size") - 1) /
                num("Block Size") * num("Block Size"));
}

TEST_F(Volumes, VhdxHeadersAndRegionTableMatchVhdiinfoAndTheFile) {
  BWX_NEED_TOOLS("qemu-img", "vhdiinfo");
  sh("qemu-img create -q -f vhdx d.vhdx 20M");
  const std::string v = sh("vhdiinfo d.vhdx");
  const std::string bytes = test::readFile(path("d.vhdx"));
  lay("VHDX file type identifier", "d.vhdx");
  EXPECT_EQ(text("Signature"), "vhdxfile");
  // VHDX keeps two headers, at 64 KiB and 128 KiB, and both are checked against the same listing.
  for (FileOffset at : {FileOffset{65536}, FileOffset{131072}}) {
    SCOPED_TRACE(at);
    lay("VHDX header", "d.vhdx", at);
    EXPECT_EQ(text("Signature"), "head");
    EXPECT_EQ(num("Version"), test::number(test::grab(v, R"(Format version\s*: (\d+))")));
    // guidBytes here, where the VHD test takes uuidBytes: a VHDX GUID stores its first three
    // groups little endian, a VHD identifier has its bytes in the order of the text.
    EXPECT_EQ(value("DataWriteGuid"), test::guidBytes(test::grab(v, R"(Identifier\s*: (\S+))")));
    // The log's place is checked against the raw bytes: a 4-byte length at 68 and an 8-byte offset
    // at 72 from the start of the header.
    EXPECT_EQ(num("LogLength"), test::le(bytes, at + 68, 4));
    EXPECT_EQ(num("LogOffset"), test::le(bytes, at + 72, 8));
  }
  // Two regions, the BAT and the metadata, each one where the entry says.
  lay("VHDX region table", "d.vhdx", 196608);
  EXPECT_EQ(text("Signature"), "regi");
  // Fatal, because the loop and the metadata check below read entries 0 and 1.
  ASSERT_EQ(num("EntryCount"), 2u);
  for (int i = 0; i < 2; ++i) {
    // The table has a 16-byte header and 32-byte entries that begin with a 16-byte GUID. For entry
    // 1 the offset is read at 196608 + 16 + 32 + 16 = 196672 and the length 8 bytes later.
    EXPECT_EQ(num("FileOffset", i), test::le(bytes, 196608 + 16 + 32 * i + 16, 8));
    EXPECT_EQ(num("Length", i), test::le(bytes, 196608 + 16 + 32 * i + 24, 4));
  }
  lay("VHDX region table", "d.vhdx", 196608);
  // Relies on qemu-img writing the metadata region as the second entry; the entry's GUID is not
  // looked at.
  const FileOffset metadata = num("FileOffset", 1);
  EXPECT_EQ(bytes.substr(metadata, 8), "metadata");
}

TEST_F(Volumes, VmdkSparseExtentHeaderMatchesVmdkinfo) {
  BWX_NEED_TOOLS("qemu-img", "vmdkinfo");
  sh("qemu-img create -q -f vmdk d.vmdk 40M");
  const std::string info = sh("qemu-img info d.vmdk");
  const std::string v = sh("vmdkinfo d.vmdk");
  lay("VMDK sparse extent header", "d.vmdk");
  EXPECT_EQ(text("magicNumber"), "KDMV");
  // The header counts in sectors of 512 bytes: the 40M disk is 81920 sectors, or 41943040 bytes.
  EXPECT_EQ(num("capacity") * 512, test::number(test::grab(v, R"(Media size:\s*.*\((\d+) bytes)")));
  EXPECT_EQ(num("grainSize") * 512, test::number(test::grab(info, R"(cluster_size: (\d+))")));
  // The descriptor lies where the header says, and holds the CID vmdkinfo shows.
  const std::string bytes = test::readFile(path("d.vmdk"));
  // Offset and size of the descriptor are in sectors too, so both are scaled before the text is
  // cut out.
  const std::string descriptor =
      bytes.substr(num("descriptorOffset") * 512, num("descriptorSize") * 512);
  // Compared as numbers: the descriptor writes the CID without leading zeros.
  const std::string cid = test::grab(v, R"(Content identifier:\s*0x([0-9a-f]+))");
  // The pattern would also fit inside "parentCID=", so the result depends on the CID line coming
  // first in the descriptor.
  const std::string written = test::grab(descriptor, R"(CID=([0-9a-f]+))");
  // stoul throws on an empty string, so a missing CID on either side has to end the test before
  // the comparison.
  ASSERT_FALSE(cid.empty());
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(std::stoul(written, nullptr, 16), std::stoul(cid, nullptr, 16)) << cid;
  // The header stores line end characters so that a copy made in text mode, which would alter
  // them, can be noticed.
  EXPECT_EQ(value("singleEndLineChar"), "\n");
  EXPECT_EQ(value("doubleEndLineChar1") + value("doubleEndLineChar2"), "\r\n");
}

TEST_F(Volumes, LuksHeadersMatchLuksDump) {
  BWX_NEED_TOOLS("cryptsetup", "truncate");
  // The key is read from standard input, and printf adds no line break to it. The forced iteration
  // count keeps the key derivation short. The LUKS2 file is larger because that format reserves 16
  // MiB for its header by default.
  sh("truncate -s 8M l1.img && printf pw | cryptsetup luksFormat -q --type luks1 "
     "--pbkdf-force-iterations 1000 l1.img - && truncate -s 32M l2.img && printf pw | "
     "cryptsetup luksFormat -q --type luks2 --pbkdf pbkdf2 --pbkdf-force-iterations 1000 "
     "--label VOL2 l2.img -");
  const std::string d1 = sh("cryptsetup luksDump l1.img");
  lay("LUKS1 header", "l1.img");
  EXPECT_EQ(value("magic"), "4C 55 4B 53 BA BE");
  EXPECT_EQ(num("version"), 1u);
  EXPECT_EQ(text("cipher-name"), test::grab(d1, R"(Cipher name:\s*(\S+))"));
  EXPECT_EQ(text("cipher-mode"), test::grab(d1, R"(Cipher mode:\s*(\S+))"));
  EXPECT_EQ(text("hash-spec"), test::grab(d1, R"(Hash spec:\s*(\S+))"));
  EXPECT_EQ(num("payload-offset"), test::number(test::grab(d1, R"(Payload offset:\s*(\d+))")));
  // The header has the key length in bytes, luksDump prints bits.
  EXPECT_EQ(num("key-bytes") * 8, test::number(test::grab(d1, R"(MK bits:\s*(\d+))")));
  EXPECT_EQ(num("mk-digest-iter"), test::number(test::grab(d1, R"(MK iterations:\s*(\d+))")));
  EXPECT_EQ(text("uuid"), test::grab(d1, R"(UUID:\s*(\S+))"));
  // Without an index this reads key slot 0, the one luksFormat fills.
  EXPECT_EQ(value("active"), "00AC71F3");  // "Key Slot 0: ENABLED"
  EXPECT_EQ(num("key-material-offset"),
            test::number(test::grab(d1, R"(Key material offset:\s*(\d+))")));
  EXPECT_EQ(num("stripes"), test::number(test::grab(d1, R"(AF stripes:\s*(\d+))")));
  // LUKS1 has eight key slots. One passphrase was set, so slots 1 to 7 hold the marker of a
  // disabled slot.
  for (int slot = 1; slot < 8; ++slot) EXPECT_EQ(value("active", slot), "0000DEAD") << slot;

  const std::string d2 = sh("cryptsetup luksDump l2.img");
  lay("LUKS2 binary header", "l2.img");
  EXPECT_EQ(num("version"), 2u);
  EXPECT_EQ(num("hdr_size"), test::number(test::grab(d2, R"(Metadata area:\s*(\d+))")));
  EXPECT_EQ(num("seqid"), test::number(test::grab(d2, R"(Epoch:\s*(\d+))")));
  EXPECT_EQ(text("uuid"), test::grab(d2, R"(UUID:\s*(\S+))"));
  EXPECT_EQ(text("label"), test::grab(d2, R"(Label:\s*(\S+))"));
  EXPECT_EQ(text("csum_alg"), "sha256");
  // The second copy, hdr_size further on, has the same sequence number.
  const std::uint64_t second = num("hdr_size"), seqid = num("seqid");
  // Both numbers were saved beforehand, because this call moves num() to the second header. Its
  // hdr_offset names its own place in the file, so it equals the first header's hdr_size.
  lay("LUKS2 binary header", "l2.img", second);
  EXPECT_EQ(num("hdr_offset"), second);
  EXPECT_EQ(num("seqid"), seqid);
}

TEST_F(Volumes, NtfsBootSectorAndMftRecordsMatchNtfsinfo) {
  BWX_NEED_TOOLS("mkntfs", "ntfsinfo", "fsntfsinfo", "truncate");
  // -F is needed because the target is a plain file and not a block device. Clusters of 2048 bytes
  // are four sectors, so the sector and cluster conversions below give different numbers.
  sh("truncate -s 24M n.img && mkntfs -q -F -f -s 512 -c 2048 -L NTVOL n.img 2>/dev/null");
  const std::string m = sh("ntfsinfo -m n.img");
  const std::string f = sh("fsntfsinfo n.img");
  lay("NTFS boot sector", "n.img");
  EXPECT_EQ(text("Oem"), "NTFS");
  EXPECT_EQ(num("BytesPerSector"), test::number(test::grab(m, R"(Sector Size: (\d+))")));
  EXPECT_EQ(num("BytesPerSector") * num("SectorsPerCluster"),
            test::number(test::grab(m, R"(Cluster Size: (\d+))")));
  // The boot sector counts sectors, ntfsinfo clusters; the division drops a last incomplete
  // cluster.
  EXPECT_EQ(num("NumberSectors") / num("SectorsPerCluster"),
            test::number(test::grab(m, R"(Volume Size in Clusters: (\d+))")));
  EXPECT_EQ(num("MftStartLcn"),
            test::number(test::grab(m, R"(LCN of Data Attribute for FILE_MFT: (\d+))")));
  EXPECT_EQ(num("Mft2StartLcn"),
            test::number(test::grab(m, R"(LCN of Data Attribute for File_MFTMirr: (\d+))")));
  // The field is signed. A positive value counts clusters, and a negative one is the power of two
  // of the size in bytes: -10 means 1 << 10 = 1024. The cast keeps the sign for the test below.
  const long long record = static_cast<long long>(num("ClustersPerFileRecordSegment"));
  EXPECT_EQ(record < 0 ? 1ull << -record : record * num("SectorsPerCluster") * 512,
            test::number(test::grab(m, R"(MFT Record Size: (\d+))")));
  EXPECT_EQ(num("SerialNumber"),
            std::stoull(test::grab(f, R"(Serial number\s*: ([0-9a-f]+))"), nullptr, 16));
  EXPECT_EQ(num("Signature"), 0xAA55u);

  // The MFT's first records, as ntfsinfo dumps each inode.
  const FileOffset mft = num("MftStartLcn") * num("SectorsPerCluster") * num("BytesPerSector");
  // Holds for a negative field value, which is what a record smaller than the 2048-byte cluster
  // gives. With a cluster size in the mkntfs call that is no larger than a record, this shift
  // would not apply.
  const std::uint64_t recordSize = 1u << -record;
  // Inode 0 is the MFT itself and 5 the root directory. Records lie at inode times the record
  // size, so inode 5 starts 5120 bytes into the MFT when records have 1024 bytes.
  for (int inode : {0, 5}) {
    SCOPED_TRACE(inode);
    const std::string d = sh("ntfsinfo -i " + std::to_string(inode) + " n.img");
    lay("NTFS MFT file record", "n.img", mft + inode * recordSize);
    EXPECT_EQ(text("Signature"), "FILE");
    EXPECT_EQ(num("UpdateSequenceArrayOffset"),
              test::number(test::grab(d, R"(Upd. Seq. Array Off.:\s*(\d+))")));
    EXPECT_EQ(num("UpdateSequenceArraySize"),
              test::number(test::grab(d, R"(Upd. Seq. Array Count:\s*(\d+))")));
    EXPECT_EQ(num("SequenceNumber"), test::number(test::grab(d, R"(Seq. Numb.:\s*(\d+))")));
    EXPECT_EQ(num("ReferenceCount"), test::number(test::grab(d, R"(Hard Links:\s*(\d+))")));
    EXPECT_EQ(num("FirstAttributeOffset"),
              test::number(test::grab(d, R"(Attribute Offset:\s*(\d+))")));
    EXPECT_EQ(num("FirstFreeByte"), test::number(test::grab(d, R"(Bytes Used:\s*(\d+))")));
    EXPECT_EQ(num("BytesAvailable"), test::number(test::grab(d, R"(Bytes Allocated:\s*(\d+))")));
    EXPECT_EQ(num("NextAttributeInstance"),
              test::number(test::grab(d, R"(Next Attribute Instance:\s*(\d+))")));
    EXPECT_EQ(num("MftRecordNumber"), static_cast<std::uint64_t>(inode));
    // The attributes, one after the other, as ntfsinfo names their types.
    std::vector<std::uint64_t> types;
    // Collects the attribute types in the order ntfsinfo dumps them, which is the order the walk
    // below has to reproduce.
    std::regex dumping(R"(Dumping attribute \S+ \((0x[0-9a-f]+)\))");
    for (std::sregex_iterator it(d.begin(), d.end(), dumping), end; it != end; ++it)
      types.push_back(test::number((*it)[1]));
    // FirstAttributeOffset counts from the start of the record, so the record's base is added.
    // Both are read before the layout changes to the attribute.
    lay("NTFS attribute header", "n.img", layout_.base + num("FirstAttributeOffset"));
    std::vector<std::uint64_t> walked;
    for (;;) {
      // The type FFFFFFFF ends the attribute list and is not an attribute itself, so it is tested
      // before the type is stored. The loop has no other end.
      if (value("TypeCode") == "FFFFFFFF") break;
      walked.push_back(num("TypeCode"));
      next();
    }
    // Comparing the vectors checks number, order and types of the attributes at once.
    EXPECT_EQ(walked, types);
  }
}

TEST_F(Volumes, ExfatBootSectorAndRootEntriesMatchDumpExfat) {
  BWX_NEED_TOOLS("mkfs.exfat", "dump.exfat", "truncate");
  sh("truncate -s 24M e.img && mkfs.exfat -L EXVOL e.img >/dev/null 2>&1");
  const std::string d = sh("dump.exfat e.img 2>&1");
  // Reads a number behind a label of the listing. [^:]* skips anything between the name and the
  // colon, such as a unit. The hexadecimal form comes first in the pattern, because \d+ alone
  // would stop at the 0 of "0x".
  auto field = [&](const char* name) {
    return test::number(test::grab(d, std::string(name) + R"([^:]*:\s*(0x[0-9a-f]+|\d+))"));
  };
  lay("exFAT boot sector", "e.img");
  EXPECT_EQ(text("FileSystemName"), "EXFAT");
  EXPECT_EQ(num("VolumeLength"), field("Volume Length"));
  EXPECT_EQ(num("FatOffset"), field("FAT Offset"));
  EXPECT_EQ(num("FatLength"), field("FAT Length"));
  EXPECT_EQ(num("ClusterHeapOffset"), field("Cluster Heap Offset"));
  EXPECT_EQ(num("ClusterCount"), field("Cluster Count"));
  EXPECT_EQ(num("FirstClusterOfRootDirectory"), field("Root Cluster"));
  EXPECT_EQ(num("VolumeSerialNumber"), field("Volume Serial"));
  EXPECT_EQ(num("BytesPerSectorShift"), field("Sector Size Bits"));
  EXPECT_EQ(num("SectorsPerClusterShift"), field("Sector per Cluster bits"));
  EXPECT_EQ(num("BootSignature"), 0xAA55u);
  // The root directory: the volume label, then the bitmap and up-case table.
  const FileOffset sector = 1ull << num("BytesPerSectorShift");
  // Cluster numbers start at 2, so 2 is taken off before scaling. With the heap at sector 4096,
  // root cluster 5 and 8 sectors per cluster, the root is at sector 4096 + 3 * 8 = 4120, which is
  // then multiplied by the sector size.
  const FileOffset root = (num("ClusterHeapOffset") + (num("FirstClusterOfRootDirectory") - 2) *
                                                          (1ull << num("SectorsPerClusterShift"))) *
                          sector;
  lay("exFAT volume label entry", "e.img", root);
  EXPECT_EQ(num("EntryType"), field("Volume entry type"));
  EXPECT_EQ(num("CharacterCount"), field("Volume label character count"));
  std::string label = text("VolumeLabel");
  // The label field has a fixed width and is padded with zeros, which must go before it can equal
  // the tool's text.
  label.erase(std::remove(label.begin(), label.end(), '\0'), label.end());
  EXPECT_EQ(label, test::grab(d, R"(Volume label:\s*(\S+))"));
  // Directory entries have 32 bytes, so the bitmap entry follows the label directly, and next()
  // then steps on to the up-case table.
  lay("exFAT directory entry", "e.img", root + 32);
  EXPECT_EQ(num("EntryType"), field("Bitmap entry type"));
  EXPECT_EQ(num("FirstCluster"), field("Bitmap start cluster"));
  EXPECT_EQ(num("DataLength"), field("Bitmap size"));
  next();
  EXPECT_EQ(num("EntryType"), field("Upcase table entry type"));
  EXPECT_EQ(num("FirstCluster"), field("Upcase table start cluster"));
  EXPECT_EQ(num("DataLength"), field("Upcase table size"));
}

// Two files added to a fresh exFAT volume the way the format lays out a
// directory entry set (tests/formats/samples/exfat_add_file.py), which
// fsck.exfat then finds clean: each set walks from its File entry over
// its Stream Extension and File Name entries to the next set.
TEST_F(Volumes, ExfatFileEntrySetsMatchTheirWriterAndFsck) {
  BWX_NEED_TOOLS("mkfs.exfat", "fsck.exfat", "python3", "truncate");
  // The path is quoted for the shell in case the source directory contains spaces. The trailing
  // space lets the calls below append the file name and further arguments.
  const std::string add =
      std::string("python3 '" BWX_SOURCE_DIR "/tests/formats/samples/exfat_add_file.py' e.img ");
  const std::string longName = "A long file name of thirty-one.txt";
  sh("truncate -s 24M e.img && mkfs.exfat -L EXVOL e.img >/dev/null 2>&1");
  // The script prints the file offset of the entry set it wrote. Both files have to be added
  // before fsck.exfat runs, which is expected to count two.
  const FileOffset first = std::stoull(sh(add + "README.TXT"));
  const FileOffset second = std::stoull(sh(add + "'" + longName + "' 'hello exfat' 10"));
  EXPECT_NE(sh("fsck.exfat -n e.img").find("clean. directories 1, files 2"), std::string::npos);
  lay("exFAT file entry set", "e.img", first);
  EXPECT_EQ(num("EntryType"), 0x85u);
  // The File entry is not counted itself: a stream entry and one name entry make 2. A name entry
  // holds 15 characters, enough for the 10 of README.TXT.
  EXPECT_EQ(num("SecondaryCount"), 2u);
  EXPECT_EQ(words(viewText("FileAttributes")), "0020 Archive");
  EXPECT_EQ(value("LastModifiedTimestamp"), "Fri Mar 14 15:26:20 2025");
  EXPECT_EQ(num("NameLength"), 10u);
  EXPECT_EQ(num("DataLength"), 0u);
  // The rest of the 15 characters is padding, so the name is cut to its length.
  EXPECT_EQ(text("FileName").substr(0, 10), "README.TXT");
  next();
  // The first set takes (1 + 2) * 32 = 96 bytes, and the walk must arrive where the script
  // reported the second one.
  EXPECT_EQ(layout_.base, second);
  // The name has 34 characters, and at 15 to an entry that takes three.
  EXPECT_EQ(num("SecondaryCount"), 4u);  // a stream entry and three name entries
  EXPECT_EQ(num("NameLength"), longName.size());
  // NoFatChain says that the clusters are contiguous and the FAT is not used to find them.
  EXPECT_EQ(words(viewText("GeneralSecondaryFlags")), "03 AllocationPossible NoFatChain");
  EXPECT_EQ(num("FirstCluster"), 10u);
  EXPECT_EQ(num("DataLength"), 11u);
  EXPECT_EQ(num("ValidDataLength"), 11u);
  std::string name;
  // The name is split over three entries; joined, they have padding at the end that the comparison
  // cuts off.
  for (int i = 0; i < 3; ++i) name += value("FileName", i);
  EXPECT_EQ(name.substr(0, longName.size()), longName);
  // The cluster the stream entry names holds the contents.
  lay("exFAT boot sector", "e.img");
  // The same cluster calculation as for the root directory, here for cluster 10, the number passed
  // to the script. The shift turns sectors into bytes.
  const FileOffset cluster =
      (num("ClusterHeapOffset") + (10 - 2) * (1ull << num("SectorsPerClusterShift")))
      << num("BytesPerSectorShift");
  EXPECT_EQ(test::readFile(path("e.img")).substr(cluster, 11), "hello exfat");
}

// Every number that btrfs dump-super lists by the kernel's name.
TEST_F(Volumes, BtrfsSuperblockMatchesDumpSuper) {
  BWX_NEED_TOOLS("mkfs.btrfs", "btrfs", "truncate");
  sh("truncate -s 160M b.img && mkfs.btrfs -q -L BTVOL b.img >/dev/null");
  const std::string d = sh("btrfs inspect-internal dump-super b.img");
  // The primary btrfs superblock lies 64 KiB into the device.
  lay("btrfs superblock", "b.img", 65536);
  EXPECT_EQ(text("magic"), "_BHRfS_M");
  EXPECT_EQ(text("label"), "BTVOL");
  EXPECT_EQ(value("fsid"), test::uuidBytes(test::grab(d, R"(\nfsid\s+(\S+))")));
  // Without the METADATA_UUID feature the field is empty and the tool shows fsid.
  if (num("incompat_flags") & 0x400)
    EXPECT_EQ(value("metadata_uuid"), test::uuidBytes(test::grab(d, R"(metadata_uuid\s+(\S+))")));
  else EXPECT_EQ(test::grab(d, R"(metadata_uuid\s+(\S+))"), test::grab(d, R"(\nfsid\s+(\S+))"));
  int compared = 0;
  // The lookahead leaves the line break in place, as the next match has to start with it. It also
  // drops values that merely begin with digits: a UUID such as 12ab... has a letter where a space
  // or bracket is required.
  for (const auto& [name, shown] : pairs(d, R"(\n([a-z_.]+)\t+(0x[0-9a-f]+|\d+)(?=[\s(]))")) {
    // csum_size is derived from the checksum type and is not stored in the superblock, and the
    // checksum is a string of bytes rather than one number.
    if (name == "csum" || name == "csum_size" || name == "root_dir") continue;
    SCOPED_TRACE(name);
    // The tool shortens the name of this one field; the others are looked up as printed.
    EXPECT_EQ(num(name == "sys_array_size" ? "sys_chunk_array_size" : name), test::number(shown));
    ++compared;
  }
  // Guards against a changed listing: if the pattern found few lines or none, the loop would pass
  // without comparing much.
  EXPECT_GT(compared, 30);
  EXPECT_EQ(value("dev_item.uuid"), test::uuidBytes(test::grab(d, R"(dev_item.uuid\s+(\S+))")));
}

// Every field that xfs_db prints of the superblock, by its name.
TEST_F(Volumes, XfsSuperblockMatchesXfsDb) {
  BWX_NEED_TOOLS("mkfs.xfs", "xfs_db", "truncate");
  sh("truncate -s 320M x.img && mkfs.xfs -q -f -L XFVOL x.img");
  // -r opens the image read-only, and "sb 0" selects the superblock of the first allocation group,
  // the one at byte 0.
  const std::string d = sh("xfs_db -r -c 'sb 0' -c print x.img");
  lay("XFS superblock", "x.img");
  EXPECT_EQ(text("sb_magicnum"), "XFSB");
  EXPECT_EQ(text("sb_fname"), "XFVOL");
  EXPECT_EQ(value("sb_uuid"), test::uuidBytes(test::grab(d, R"(\nuuid = (\S+))")));
  int compared = 0;
  // The first field may stand at the very start of the output, hence the choice of ^ or a line
  // break. The lookahead keeps the line break for the next match and drops values such as the UUID
  // or a quoted name.
  for (const auto& [name, shown] : pairs(d, R"((?:^|\n)([a-z_0-9]+) = (0x[0-9a-f]+|\d+)(?=\s))")) {
    // The magic number was already compared as text above.
    if (name == "magicnum") continue;
    SCOPED_TRACE(name);
    std::uint64_t want = test::number(shown);
    // The checksum is stored little endian; xfs_db prints its bytes as a
    // big-endian number like the fields around it.
    if (name == "crc") want = __builtin_bswap32(static_cast<std::uint32_t>(want));
    // The layout's names carry the prefix sb_, which xfs_db leaves out.
    EXPECT_EQ(num("sb_" + name), want);
    ++compared;
  }
  // As in the btrfs test, a minimum count makes sure that the pattern really matched the listing.
  EXPECT_GT(compared, 45);
}

}  // namespace
}  // namespace bwx
