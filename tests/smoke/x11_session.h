#pragma once
// A private Xvfb display with the game started in it, and the X11 queries
// the smoke tests make of its windows.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

class XvfbSession {
 public:
  XvfbSession();
  ~XvfbSession();
  bool Ok() const { return display_ != nullptr; }
  Display* display() const { return display_; }

  // Starts the game; returns its pid. Its standard error goes to errFile.
  pid_t StartGame(const std::string& errFile = "/dev/null");
  // Waits for the process to end; -1000 on timeout.
  int WaitExit(pid_t pid, double seconds);

  // Top-level windows whose title (UTF-8) is `title`, waiting up to `seconds`.
  Window WaitForWindow(const std::string& title, double seconds);
  std::string TitleOf(Window w);
  bool Size(Window w, int* width, int* height);
  // 0xRRGGBB of a pixel of the window's client area.
  unsigned long Pixel(Window w, int x, int y);
  // Runs xdotool with the given arguments against this display.
  int Xdotool(const std::string& args);

 private:
  void Collect(Window w, std::vector<Window>* out);
  pid_t server_ = -1;
  std::string name_;
  std::string runtime_;
  Display* display_ = nullptr;
  std::vector<pid_t> games_;
};
