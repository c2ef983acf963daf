#pragma once
// A private Xvfb display with the game started in it, and the X11 queries
// the smoke tests make of its windows. Every wait has a deadline and polls,
// so a loaded machine only makes the tests slower.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Seconds any one step may take on a machine with every core busy.
inline constexpr double kPatience = 60;

// The captions of the game's window and of its boxes.
inline const std::string kGameCaption = reinterpret_cast<const char*>(u8"Tesselwick製品版 Ver 1.00");
inline const std::string kRefusalCaption = reinterpret_cast<const char*>(u8"エラー");
inline const std::string kQuestionCaption = reinterpret_cast<const char*>(u8"終了確認");

// Polls `condition` until it holds (true) or `seconds` have passed (false).
bool WaitUntil(const std::function<bool()>& condition, double seconds);

class XvfbSession {
 public:
  XvfbSession();
  ~XvfbSession();
  bool Ok() const { return display_ != nullptr; }
  Display* display() const { return display_; }
  // Ends the server at once, as when a desktop session's server goes, and
  // starts a new one for the same session (same runtime folder).
  void KillServer();
  bool StartServer();

  // Starts the game as a session would; returns its pid. Its standard error
  // goes to errFile. Without the display it has none at all; a video driver
  // given is asked for by name.
  pid_t StartGame(const std::string& errFile = "/dev/null", bool withDisplay = true,
                  const std::string& videoDriver = "");
  // Waits for the process to end: its exit code, -2000 when a signal ended
  // it, -1000 on timeout.
  int WaitExit(pid_t pid, double seconds);
  // Every live process of the game's executable started in this session,
  // the children it forked among them.
  std::vector<pid_t> GameProcesses();

  // A mapped window whose title (UTF-8) is `title`, waiting up to `seconds`;
  // 0 when none came. SDL may make the game's window anew once its renderer
  // starts, so a window found before the first frame is asked for again.
  Window WaitForWindow(const std::string& title, double seconds);
  // True once no window has that title.
  bool WaitForNoWindow(const std::string& title, double seconds);
  std::string TitleOf(Window w);
  bool Size(Window w, int* width, int* height);
  // 0xRRGGBB of a pixel of the window's client area; 0xFFFFFFFF when the
  // window cannot be read.
  unsigned long Pixel(Window w, int x, int y);
  // Returns once a window manager has handled every request made before
  // (it answers a frame-extents request in turn, asked until it does);
  // false if it never does.
  bool SyncWithWindowManager(double seconds);
  // For a failure message: the titles of every window, and what the
  // process is doing (its state and where each thread waits).
  std::string Titles();
  static std::string Describe(pid_t pid);
  // Both, for a game whose window did not show.
  std::string NoGameWindow(pid_t game);
  // What a window manager sends when the close box is clicked.
  void RequestClose(Window w);
  // Runs xdotool with the given arguments against this display.
  int Xdotool(const std::string& args);

 private:
  std::vector<Window> WindowsTitled(const std::string& title);
  void Collect(Window w, std::vector<Window>* out);
  pid_t server_ = -1;
  std::string name_;
  std::string runtime_;
  Display* display_ = nullptr;
  std::vector<pid_t> games_;
};

// openbox in the session, for what is a window manager's job on X (full
// screen, placing windows). Running once it answers requests.
class WindowManager {
 public:
  explicit WindowManager(XvfbSession& x);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool Running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};
