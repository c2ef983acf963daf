/*
 * Implements the process services on Linux calls: the program's folder, a single-instance lock and
 * time. The lock is an flock on a per-user file; its descriptor is kept both in the caller's
 * InstanceLock and in heldLock, where the fork handler finds it. Time calls go through Clock,
 * which picks the installed backend or a built-in stand-by at each call.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/backend.h"

namespace platform {

std::string ExecutableFolder() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return ".";
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer may
    // be incomplete. A 300-byte path fills the first 256 bytes, then fits after the buffer doubles
    // to 512.
    if (static_cast<size_t>(n) < buffer.size()) {
      std::string path(buffer.data(), static_cast<size_t>(n));
      const auto slash = path.find_last_of('/');
      if (slash == std::string::npos) return ".";
      return slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool SetCurrentDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

struct InstanceLock {
  int fd = -1;
};

namespace {

// A variable that is set but empty counts as unset.
std::string LockFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) return runtime;
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
  return "/tmp";
}

// A mutex name may hold any byte but '/'; keep the file name printable.
std::string LockFileName(const std::string& name) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "tesselwick-";
  for (unsigned char c : name) {
    // The percent sign is escaped too, so different names cannot yield the same file name: "a/b"
    // becomes "a%2fb", while "a%2fb" becomes "a%252fb".
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out + "-" + std::to_string(getuid()) + ".lock";
}

// The descriptor of the lock this process holds, -1 for none. A forked
// child (a message box's helper) must not keep it: the lock would outlive
// the game. Closing the child's copy leaves the game's lock as it is.
std::atomic<int> heldLock{-1};

void DropLockInChild() {
  const int fd = heldLock.exchange(-1);
  if (fd >= 0) close(fd);
}

}  // namespace

InstanceLockResult AcquireInstanceLock(const std::string& name, InstanceLock** lock) {
  *lock = nullptr;
  const std::string path = LockFolder() + "/" + LockFileName(name);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return InstanceLockResult::Failed;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may overwrite errno.
    const int err = errno;
    close(fd);
    return err == EWOULDBLOCK ? InstanceLockResult::HeldElsewhere : InstanceLockResult::Failed;
  }
  // Fork handlers cannot be removed, so repeated acquisitions must not register another.
  static std::once_flag forkHandler;
  std::call_once(forkHandler, [] { pthread_atfork(nullptr, nullptr, DropLockInChild); });
  heldLock.store(fd);
  *lock = new InstanceLock{fd};
  return InstanceLockResult::Taken;
}

void ReleaseInstanceLock(InstanceLock* lock) {
  if (lock == nullptr) return;
  int expected = lock->fd;
  // Clears the record only if it still names this descriptor, so a lock taken later stays known to
  // the fork handler.
  heldLock.compare_exchange_strong(expected, -1);
  flock(lock->fd, LOCK_UN);
  close(lock->fd);
  delete lock;
}

namespace {
// Before a backend is installed (static construction) time is the real clock.
Backend& Clock() {
  // Windows, input and graphics are refused or ignored here; the timing methods are not overridden
  // and come from Backend itself.
  static struct RealClock : Backend {
    bool CreateNativeWindow(Window&) override { return false; }
    void WindowChanged(Window&) override {}
    int SystemMetric(int) override { return 0; }
    bool IsForeground(const Window&) override { return false; }
    void CloseInputMethod(Window&) override {}
    void PumpEvents(bool) override {}
    int ShowMessageBox(WindowHandle, const std::string&, const std::string&, std::uint32_t) override { return 0; }
    GraphicsHost* Graphics() override { return nullptr; }
  } real;
  return HasBackend() ? CurrentBackend() : real;
}
}  // namespace

bool QueryPerformanceFrequency(std::int64_t* frequency) { return Clock().PerformanceFrequency(frequency); }

bool QueryPerformanceCounter(std::int64_t* counter) {
  *counter = Clock().PerformanceCounter();
  return true;
}

std::uint32_t TimeGetTime() { return Clock().Milliseconds(); }
void Sleep(std::uint32_t milliseconds) { Clock().Sleep(milliseconds); }

}  // namespace platform
