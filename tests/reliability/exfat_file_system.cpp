#include "reliability/exfat_file_system.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "reliability/profile_files.h"
#include "support/program_launch.h"

namespace quillbox::test {
namespace {

constexpr std::size_t kMiB = 1 << 20;

bool is_root() {
  return geteuid() == 0;
}

// Mounts of this process stay its own; the refusal, or empty.
std::string enter_private_mounts() {
  static const std::string refusal = [] {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("mount --make-rprivate: ") + std::strerror(errno);
    }
    return std::string();
  }();
  return refusal;
}

std::string installed(const std::string& name) {
  for (const char* directory : {"/usr/sbin/", "/sbin/", "/usr/bin/"}) {
    std::string path = directory + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// Attaches an image file to a free loop device that detaches itself once
// nothing holds it; the device's descriptor, or -1 with the reason.
int attach_loop_device(const std::string& image, std::string& device, std::string& refusal) {
  int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) {
    refusal = std::string("/dev/loop-control: ") + std::strerror(errno);
    return -1;
  }
  int backing = open(image.c_str(), O_RDWR | O_CLOEXEC);
  int loop = -1;
  for (int attempt = 0; attempt < 10 && loop < 0 && backing >= 0; ++attempt) {
    int number = ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0) break;
    device = "/dev/loop" + std::to_string(number);
    loop = open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (loop >= 0 && ioctl(loop, LOOP_SET_FD, backing) != 0) {
      close(loop);
      loop = -1;
    }
  }
  if (loop < 0) refusal = std::string("no loop device: ") + std::strerror(errno);
  loop_info64 info{};
  info.lo_flags = LO_FLAGS_AUTOCLEAR;
  if (loop >= 0 && ioctl(loop, LOOP_SET_STATUS64, &info) != 0) {
    refusal = std::string("LOOP_SET_STATUS64: ") + std::strerror(errno);
    ioctl(loop, LOOP_CLR_FD, 0);
    close(loop);
    loop = -1;
  }
  if (backing >= 0) close(backing);
  close(control);
  return loop;
}

}  // namespace

ExfatFileSystem::ExfatFileSystem() {
  refusal_ = mount_image();
}

ExfatFileSystem::~ExfatFileSystem() {
  if (mounted_ && umount2(where_.path().c_str(), 0) != 0) {
    umount2(where_.path().c_str(), MNT_DETACH);
  }
}

std::string ExfatFileSystem::mount_image() {
  if (!is_root()) return "not root";
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse";
  const std::string format = installed("mkfs.exfat");
  const std::string driver = installed("mount.exfat-fuse");
  if (format.empty() || driver.empty()) {
    return "mkfs.exfat or mount.exfat-fuse missing (packages exfatprogs, exfat-fuse)";
  }
  std::string refusal = enter_private_mounts();
  if (!refusal.empty()) return refusal;
  const std::string image = image_dir_.file("exfat.img");
  write_file(image, "");
  if (truncate(image.c_str(), 32 * kMiB) != 0) return "cannot size the image";
  Outcome formatted = launch({.args = {image}, .out = OutputTarget::discard, .program = format});
  if (formatted.status != 0) return "mkfs.exfat: " + formatted.err;
  std::string device;
  int loop = attach_loop_device(image, device, refusal);
  if (loop < 0) return refusal;
  Outcome mounted = launch({.args = {device, where_.path()},
                            .out = OutputTarget::discard,
                            .time_limit_seconds = 20,
                            .program = driver});
  close(loop);
  struct statfs status {};
  constexpr long kFuseMagic = 0x65735546;
  mounted_ = statfs(where_.path().c_str(), &status) == 0 && status.f_type == kFuseMagic;
  if (!mounted_)
    return "mount.exfat-fuse: status " + std::to_string(mounted.status) + " " + mounted.err;
  return "";
}

}  // namespace quillbox::test
