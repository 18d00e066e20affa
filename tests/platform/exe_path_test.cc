#include "platform/exe_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace bwx {
namespace {

TEST(ExePath, IsTheRealExecutableNotArgv0) {
  // Started through PATH, argv[0] is a bare name that says nothing about
  // the folder the sibling files are in.
  std::string path = executablePath("test_platform");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_NE(path.find("test_platform"), std::string::npos);
  EXPECT_EQ(::access(path.c_str(), X_OK), 0);
}

}  // namespace
}  // namespace bwx
