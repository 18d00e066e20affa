// The map view in a whole program on the fake platform: Esc stops the count
// and keeps the cells counted so far, exactly as a full count has them, and
// the next showing completes the map.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "../core/program_runner.h"
#include "map/file_map.h"
#include "map/map_scanner.h"
#include "map_support.h"

namespace bwx {
namespace {

TEST(MapViewRun, EscKeepsWhatWasCountedAndTheNextShowingCompletesIt) {
  test::ProgramRun r;
  const std::string bytes = test::randomBytes(24 << 20, 4) + std::string(8 << 20, '\0');
  const std::string file = r.dir.write("big.bin", bytes);
  const FileMap& map = r.program.state().fileMap;
  std::uint32_t keptAtEsc = 0, keptLater = 0;
  bool keptRight = true;
  // What a whole count of the same cells gives, to hold every kept cell against.
  const auto checkAgainstFullCount = [&] {
    FileMap full;
    full.reset(map.geometry());
    const int fd = ::open(file.c_str(), O_RDONLY);
    (void)scanFileMap(fd, full);
    ::close(fd);
    for (std::uint32_t i = 0; i < map.cellCount(); ++i)
      if (map.known(i) &&
          (map.cell(i).cls != full.cell(i).cls || map.cell(i).entropy != full.cell(i).entropy))
        keptRight = false;
  };
  r.fake.keys("ALTM ESCAPE");
  r.fake.call([&] {
    keptAtEsc = map.knownCount();
    checkAgainstFullCount();
  });
  r.fake.call([&] { keptLater = map.knownCount(); });
  r.fake.keys("ALTM");
  // The second showing: wait for the count to end (the view draws it).
  r.fake.call([&] {
    while (!map.complete()) std::this_thread::yield();
  });
  r.fake.keys("ESCAPE");
  r.fake.call(checkAgainstFullCount);
  r.fake.keys("F10");
  ASSERT_EQ(r.run({file}), 0);
  EXPECT_TRUE(r.fake.scriptDone());
  ASSERT_GT(map.cellCount(), 0u);
  EXPECT_EQ(keptLater, keptAtEsc) << "the count stopped at Esc";
  EXPECT_TRUE(map.complete());
  EXPECT_TRUE(keptRight);
}

}  // namespace
}  // namespace bwx
