#pragma once
// The desktop ends a program with a signal: SIGTERM from the session or a
// service manager, SIGHUP when its terminal goes, SIGINT for Ctrl+C. The
// game then quits in order and without asking, as at the end of a Windows
// session. A signal the game was started with ignored stays ignored.
namespace platform {

// Installs the handlers. `cutShort`, when given, runs inside the handler to
// end a modal wait (an open message box); it must be async-signal-safe.
void WatchSessionEnd(void (*cutShort)() = nullptr);
// True once one of the signals arrived.
bool SessionEnding();
// True on the first call after a signal arrived, so the quit is posted once.
bool TakeSessionEnd();

}  // namespace platform
