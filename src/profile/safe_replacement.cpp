#include "safe_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "line_reader.h"
#include "line_writer.h"
#include "link_target.h"
#include "platform.h"

namespace quillbox {
namespace {

// Another writer may replace the profile while this one waits for the lock;
// each replacement makes this one try again, so the tries are bounded.
constexpr int kMostTries = 64;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Large reads: most of a big profile is copied straight from this block.
constexpr std::size_t kReadBlock = 1024 * 1024;

// Does path still name the file open on fd?
bool still_names(const std::string& path, int fd, struct stat& status) {
  struct stat named;
  return platform::calls().fstat(fd, &status) == 0 &&
         platform::calls().stat(path.c_str(), &named) == 0 && named.st_dev == status.st_dev &&
         named.st_ino == status.st_ino;
}

// Runs the pass from the old contents on `in` to the new file `out`, with the
// old contents' line ends and byte-order mark; true when all of it is stored.
bool write_new_contents(int in, int out, const ProfilePass& pass, std::int16_t& result) {
  LineReader input(in, kReadBlock);
  LineWriter output(out);
  output.use_crlf(input.first_line_ends_with_crlf());
  if (input.had_byte_order_mark()) output.write(kByteOrderMark);
  bool ok = true;
  result = pass(input, output, ok);
  return ok && !input.failed() && output.flush();
}

// Gives out the old profile's permission bits, and its owner and group where
// this process may, and flushes it to storage.
bool finish_new_file(int out, const struct stat& old) {
  // Ownership first: a change of owner may clear the set-id bits.
  platform::calls().fchown(out, old.st_uid, old.st_gid);
  return platform::calls().fchmod(out, old.st_mode & 07777) == 0 && platform::sync(out);
}

// The locked part: new contents under the scratch name, then renamed over
// the profile.
std::int16_t replace_locked(const std::string& target, int in, const struct stat& old,
                            const ProfilePass& pass) {
  std::string scratch;
  make_scratch_name(target.c_str(), scratch);
  // Under the lock a file of the scratch name is only a partial copy left by
  // a writer that died.
  if (platform::exists(scratch.c_str()) && platform::calls().unlink(scratch.c_str()) != 0) return 0;
  int out = platform::calls().open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) return 0;
  std::int16_t result = 0;
  bool stored = write_new_contents(in, out, pass, result) && finish_new_file(out, old);
  bool closed = platform::close_fd(out);
  if (!stored || !closed || platform::calls().rename(scratch.c_str(), target.c_str()) != 0) {
    platform::calls().unlink(scratch.c_str());
    return 0;
  }
  // The new contents are in place; a directory that cannot be synced does
  // not undo that.
  platform::sync_directory_of(target.c_str());
  return result;
}

// Opens the profile for reading without waiting: a FIFO in its place would
// block the open until some writer came (it is then refused, as is every
// file that is not a regular one).
int open_without_waiting(const std::string& path) {
  int fd;
  do {
    fd = platform::calls().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

enum class Attempt { done, try_again };

// One try: open and lock the profile, make sure it is still the profile,
// replace it (or create it when it is missing).
Attempt try_once(const std::string& target, const ProfilePass& existing, const ProfilePass* missing,
                 std::int16_t& result) {
  result = 0;
  int in = open_without_waiting(target);
  if (in < 0) {
    if (errno != ENOENT || missing == nullptr) return Attempt::done;
    Creation creation = create_profile(target, *missing, result);
    if (creation == Creation::name_taken) return Attempt::try_again;
    if (creation == Creation::failed) result = 0;
    return Attempt::done;
  }
  Attempt attempt = Attempt::done;
  struct stat old;
  if (!platform::lock_exclusive(in)) {
    // The wait ran out: nothing is touched.
  } else if (!still_names(target, in, old)) {
    attempt = Attempt::try_again;
  } else if (S_ISREG(old.st_mode)) {
    result = replace_locked(target, in, old, existing);
  }
  platform::close_fd(in);
  return attempt;
}

}  // namespace

std::int16_t replace_or_create(const char* path, const ProfilePass& existing,
                               const ProfilePass* missing) {
  if (path == nullptr || *path == '\0') return 0;
  std::optional<std::string> target = follow_links(path);
  if (!target) return 0;
  std::int16_t result = 0;
  for (int attempt = 0; attempt < kMostTries; ++attempt) {
    if (try_once(*target, existing, missing, result) == Attempt::done) return result;
  }
  return 0;
}

std::int16_t replace_profile_through(const char* path, const ProfilePass& pass,
                                     bool create_missing) {
  return replace_or_create(path, pass, create_missing ? &pass : nullptr);
}

}  // namespace quillbox
