#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "../fileio/file_fixture.h"
#include "blocks/block_copy.h"

namespace bwx {
namespace {

using test::patterned;
using test::RecordingNotices;
using test::TempFile;

// A FIFO named in the block dialog: opening it to read waits for a writer
// and writing a long block into it waits for a reader, with no key able to
// stop either. The test keeps both ends of the FIFO open and bytes waiting
// in it, so a copy that takes the FIFO does not hang here but shows up as
// changed bytes or a message other than "Open error".
class BlockFifoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    viewed = std::make_unique<TempFile>(bytes);
    fifo = viewed->dir() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    keeper = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(keeper, 0);
    const std::vector<std::uint8_t> waiting(32, 0xEE);
    ASSERT_EQ(::write(keeper, waiting.data(), waiting.size()), 32);
    initFileWindow(w, kViewedBufferSize, kViewedHalfWindow, &notices);
    openFileWindow(viewed->path(), w);
  }
  void TearDown() override {
    closeFileWindow(w);
    ::close(keeper);
    ::unlink(fifo.c_str());
  }
  // The descriptors open now: a copy that leaves one behind adds to them.
  static int openDescriptors() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
      n += !e.is_directory();
    return n;
  }

  const std::vector<std::uint8_t> bytes = patterned(200);
  RecordingNotices notices;
  std::unique_ptr<TempFile> viewed;
  std::string fifo;
  int keeper = -1;
  FileWindow w;
};

TEST_F(BlockFifoTest, ReadingABlockFromAFifoIsRefused) {
  const int openBefore = openDescriptors();
  getRange(w, viewed->path(), fifo, 0, 0, 15, 10);
  EXPECT_EQ(notices.messages, std::vector<MessageCode>{msg::OpenError});
  EXPECT_EQ(viewed->read(), bytes);
  EXPECT_EQ(openDescriptors(), openBefore);
}

TEST_F(BlockFifoTest, WritingABlockIntoAFifoIsRefused) {
  const int openBefore = openDescriptors();
  putRange(w, fifo, kAppendOffset, 0, 99);
  EXPECT_EQ(notices.messages, std::vector<MessageCode>{msg::OpenError});
  // Nothing joined the bytes already waiting in the FIFO.
  std::uint8_t drained[64];
  EXPECT_EQ(::read(keeper, drained, sizeof drained), 32);
  EXPECT_EQ(openDescriptors(), openBefore);
}

}  // namespace
}  // namespace bwx
