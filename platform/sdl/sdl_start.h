#pragma once
// Starts SDL's video and events as a desktop program needs them: on a real
// display or not at all, with the session's end signals left to us.
namespace platform {

// False, with one line on standard error, when no display opens. Without
// SDL_VIDEODRIVER only X11 and Wayland are tried: SDL would otherwise fall
// back to a window nobody sees.
bool StartSdlOnDesktop();

}  // namespace platform
