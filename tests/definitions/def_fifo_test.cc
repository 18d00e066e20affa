#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "console/console.h"
#include "def_fixture.h"
#include "definitions/def_file.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

// A FIFO named as the definition file: loading one that nobody writes to
// must not wait for a writer for ever (this test would then hang).
class DefFifoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fifo = dir.file("defs.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    dt.fileName = fifo;
    dt.nameGiven = true;
  }
  test::TempDir dir;
  std::string fifo;
  FakePlatform fake;
  Console console{fake};
  DefText dt;
};

TEST_F(DefFifoTest, NobodyWritingReadsAsAnEmptyFile) {
  fake.keys("ENTER");  // the missing signature's message
  loadDefText(dt, console, FilePlaces{"", {}});
  EXPECT_TRUE(fake.scriptDone());
  EXPECT_EQ(dt.length, 0u);
  EXPECT_EQ(dt.version, 0);
}

// As the shell passes "<(command)": a pipe whose writer has been there
// from the start.
TEST_F(DefFifoTest, APipeFromTheShellIsStillReadToItsEnd) {
  const std::string text = test::crlf({"BWX 3.10", "/A", "U8 1 x"});
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(ends[1]);
  dt.fileName = "/dev/fd/" + std::to_string(ends[0]);
  loadDefText(dt, console, FilePlaces{"", {}});
  ::close(ends[0]);
  EXPECT_EQ(test::linesOf(dt), (std::vector<std::string>{"BWX 3.10", "/A", "U8 1 x"}));
}

}  // namespace
}  // namespace bwx
