#include "platform/sdl/sdl_message_box.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <new>

#include "platform/cp932.h"
#include "platform/sdl/display_loss.h"
#include "platform/session_end.h"
#include "platform/window.h"

namespace platform {
namespace {

// A page shared with the box's child: the child leaves its pid there, so
// the game's signal handler can end it.
struct BoxChild {
  std::atomic<pid_t> pid{0};
  std::atomic<bool> closed{false};
  std::atomic<bool> displayLost{false};  // the child's connection broke
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "shared with another process and read in a signal handler");

std::atomic<BoxChild*> shared{nullptr};
// The game's pid while SDL shows a box, so the child knows it is the box's.
std::atomic<pid_t> boxOwner{0};

void InForkedChild() {
  const pid_t owner = boxOwner.load();
  BoxChild* box = shared.load();
  // The hook runs on every fork of the process; without a box owner the child is some other one
  // and is left alone.
  if (owner == 0 || box == nullptr) return;
  // The game's handlers would only set a flag here that nobody reads.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) sigaction(signal, &byDefault, nullptr);
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != owner) _exit(1);  // the game was gone before the line above
  // The pid is stored before `closed` is read, while EndMessageBoxes sets `closed` before reading
  // the pid. Whichever side comes second sees the other, so a box starting during the signal still
  // ends.
  box->pid.store(getpid());
  if (box->closed.load()) _exit(1);
}

}  // namespace

void PrepareMessageBoxes() {
  // A second call must not register the fork hook twice.
  if (shared.load() != nullptr) return;
  void* page = mmap(nullptr, sizeof(BoxChild), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return;
  shared.store(new (page) BoxChild);
  pthread_atfork(nullptr, nullptr, InForkedChild);
}

void MessageBoxLostDisplay() {
  if (BoxChild* box = shared.load()) box->displayLost.store(true);
}

void EndMessageBoxes() {
  BoxChild* box = shared.load();
  if (box == nullptr) return;
  box->closed.store(true);
  if (const pid_t pid = box->pid.load(); pid > 0) kill(pid, SIGKILL);
}

int ShowSdlMessageBox(SDL_Window* parent, const std::string& text, const std::string& caption,
                      std::uint32_t flags) {
  const bool yesNo = flags & MB_YESNO;
  const int fallback = yesNo ? IDNO : IDOK;
  if (SessionEnding() || DisplayLost()) return fallback;
  const std::string utf8Text = Cp932ToUtf8(text), utf8Caption = Cp932ToUtf8(caption);
  SDL_MessageBoxButtonData yesNoButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, reinterpret_cast<const char*>(u8"はい")},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, reinterpret_cast<const char*>(u8"いいえ")},
  };
  SDL_MessageBoxButtonData okButton[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"}};
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  if ((flags & 0xF0) == MB_ICONERROR) kind = SDL_MESSAGEBOX_ERROR;
  if ((flags & 0xF0) == MB_ICONWARNING) kind = SDL_MESSAGEBOX_WARNING;
  SDL_MessageBoxData data{kind, parent, utf8Caption.c_str(), utf8Text.c_str(), yesNo ? 2 : 1,
                          yesNo ? yesNoButtons : okButton, nullptr};
  int button = -1;
  int shown = -1;
  boxOwner.store(getpid());
  OnDisplay([&] { shown = SDL_ShowMessageBox(&data, &button); });
  boxOwner.store(0);
  if (BoxChild* box = shared.load()) {
    box->pid.store(0);
    if (box->displayLost.exchange(false)) DisplayLostElsewhere();
  }
  if (shown != 0 || button < 0) {
    // A compositor's end reaches the box's program a moment before the
    // game's own connection hangs up.
    constexpr int kHangUpWaitMs = 250;
    if (!SessionEnding() && !DisplayLost() && !CheckWaylandConnection(parent, kHangUpWaitMs))
      std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    return fallback;
  }
  return button;
}

}  // namespace platform
