// The buffered writer of standard output: bytes arrive whole, unchanged and
// in order across the buffer's edges (a line feed among them stays one), and
// a failed write is kept with its reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/standard_streams.h"
#include "support/stream_on_file.h"

namespace quillbox::test {
namespace {

std::string read_back(int fd) {
  std::string text;
  char block[65536];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) {
    text.append(block, static_cast<std::size_t>(got));
  }
  return text;
}

TEST(StreamWriter, KeepsOrderAcrossTheBufferAndLargePieces) {
  // Small pieces, pieces that overflow the buffer, large pieces that bypass
  // it with bytes still held, and empty ones.
  const std::vector<std::string> pieces = {
      "a",
      std::string(100 * 1024, 'b'),
      std::string(40 * 1024, 'c'),
      "",
      std::string(70 * 1024, 'd'),
      "e\n",
      std::string(300 * 1024, 'f'),
      std::string(64 * 1024 - 1, 'g'),
      "h",
  };
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string expected;
  {
    StreamOnFile output(fileno(file), platform::kStandardOutput);
    platform::StreamWriter writer(output.stream());
    for (const std::string& piece : pieces) {
      writer.write(piece);
      expected += piece;
    }
    EXPECT_TRUE(writer.flush());
    EXPECT_FALSE(writer.failed());
    EXPECT_EQ(writer.failure_reason(), "");
  }
  EXPECT_EQ(read_back(fileno(file)), expected);
  std::fclose(file);
}

// A full device, a closed descriptor and the reasons of errno are POSIX's.
#ifndef _WIN32
TEST(StreamWriter, FailureStaysWithTheSystemsReason) {
  const int full = open("/dev/full", O_WRONLY);
  const int closed = dup(STDERR_FILENO);
  close(closed);
  const struct {
    const char* title;
    int fd;
    int error;
    std::size_t piece;
  } cases[] = {
      {"full device, buffered piece", full, ENOSPC, 10},
      {"full device, large piece", full, ENOSPC, 1 << 20},
      {"closed stream", closed, EBADF, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.fd == full && full < 0) {
      GTEST_LOG_(INFO) << "skipped: this system has no /dev/full";
      continue;
    }
    platform::StreamWriter writer(c.fd);
    writer.write(std::string(c.piece, 'x'));
    EXPECT_FALSE(writer.flush());
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(writer.failure_reason(), std::strerror(c.error));
    // Later output is dropped and the first reason kept.
    writer.write("more");
    EXPECT_FALSE(writer.flush());
    EXPECT_EQ(writer.failure_reason(), std::strerror(c.error));
  }
  if (full >= 0) close(full);
}
#endif

}  // namespace
}  // namespace quillbox::test
