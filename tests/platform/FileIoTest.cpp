#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "support/FileSizeLimit.h"
#include "support/OrdinaryUserFiles.h"
#include "support/TestPaths.h"

namespace sorvandel {
namespace {

#ifndef _WIN32
// A full disk cuts the write part-way: the file is gone rather than left
// cut, and an older file of the name with it, whose bytes went when the
// write opened it.
TEST(WriteFileBytesTest, AWriteThatFailsPartWayLeavesNoFileBehind) {
  const std::string file = test::ScratchDir("write-part-way") + "page.html";
  WriteFileBytes(file, "old");
  {
    test::FileSizeLimit limit(40960);
    ASSERT_TRUE(limit.Ok());
    try {
      WriteFileBytes(file, std::string(100000, 'x'));
      ADD_FAILURE() << "the write went through";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "ファイル " + file + " を作成できません");
    }
  }
  EXPECT_FALSE(PathExists(file));
}

// What could not be opened lost nothing and stays; a device that a name
// reaches refuses the write and is not removed either.
TEST(WriteFileBytesTest, WhatTheWriteCouldNotOpenOrIsNoFileStays) {
  const std::string dir = test::ScratchDir("write-refused");
  ::chmod(dir.c_str(), 0777);  // a wrong removal would succeed
  const std::string read_only = dir + "read-only.html";
  WriteFileBytes(read_only, "kept");
  ::chmod(read_only.c_str(), 0444);
  const std::string device = dir + "full.html";
  ASSERT_EQ(::symlink("/dev/full", device.c_str()), 0);
  {
    test::OrdinaryUserFiles rights;
    EXPECT_THROW(WriteFileBytes(read_only, "new"), EFCreateError);
    EXPECT_THROW(WriteFileBytes(device, std::string(10000, 'x')), EFCreateError);
  }
  EXPECT_EQ(ReadFileBytes(read_only), "kept");
  struct stat link;
  EXPECT_EQ(::lstat(device.c_str(), &link), 0) << "the link to the device was removed";
}
#endif

}  // namespace
}  // namespace sorvandel
