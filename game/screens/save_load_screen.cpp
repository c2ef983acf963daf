#include "game/screens/screens.h"

// Not built yet: the frame only runs the tail.
void RunSaveLoadScreen(CAPP&) {}
