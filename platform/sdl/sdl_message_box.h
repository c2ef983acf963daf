#pragma once
// Message boxes through SDL. Its X11 box runs in a forked child (its
// Wayland box in a program the child starts); that child dies with the game
// and never keeps what the game holds, and an ending session closes it.
#include <SDL.h>

#include <cstdint>
#include <string>

namespace platform {

// Once, before the first box.
void PrepareMessageBoxes();
// The button pressed (IDOK, IDYES, IDNO); without a box, or when the box was
// closed by the session's end, the answer of Escape.
int ShowSdlMessageBox(SDL_Window* parent, const std::string& text, const std::string& caption,
                      std::uint32_t flags);
// In a box's child whose display connection broke: tells the game.
void MessageBoxLostDisplay();
// Async-signal-safe: closes the box shown now, and every box from now on
// at once.
void EndMessageBoxes();

}  // namespace platform
