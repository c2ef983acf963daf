// CAPP::Update: one frame of the screen machine, then the frame's tail.
#include "engine/system/cdxinput.h"
#include "game/app/capp.h"
#include "game/screens/screens.h"

using namespace platform;

namespace {

// Screens from the logo on see this frame's keys; the boot polls nothing.
void PollInput(CAPP& app) {
  if (app.InputObject != nullptr) app.InputObject->Update();
}

void RunScreen(CAPP& app) {
  switch (app.ScreenMode) {
    case 4:
      app.ScreenMode = 5;
      return;
    case 5:
      RunBootScreen(app);
      return;
    case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 14: case 15: case 17: case 18: case 19:
      break;
    default:
      return;  // no screen: the tail only
  }
  PollInput(app);
  switch (app.ScreenMode) {
    case 6: RunLogoScreen(app); break;
    case 7: RunAttentionScreen(app); break;
    case 8: RunTitleScreen(app); break;
    case 9: RunGameScreen(app); break;
    case 10: case 17: case 18: RunSaveLoadScreen(app); break;
    case 11: RunCgGalleryScreen(app); break;
    case 12: RunSceneGalleryScreen(app); break;
    case 14: RunBgmRoomScreen(app); break;
    case 15: RunConfigScreen(app); break;
    case 19: RunBacklogScreen(app); break;
  }
}

// The end buttons' quit question, then this frame's mouse events end: a
// release is seen by exactly one frame, a held button stays held.
void RunTail(CAPP& app) {
  if (app.QuitRequest == 2) {
    if (MessageBox(app.mainWindow, app.confirmText, app.confirmCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      app.closeConfirm = 3;
      PostMessage(app.mainWindow, MessageKind::Close, 0, 0);
    } else {
      app.closeConfirm = 1;
      app.QuitRequest = 0;
    }
  }
  MouseState& mouse = app.mouseState;
  mouse.wheel = 0;
  mouse.leftChanged = mouse.middleChanged = mouse.rightChanged = 0;
  mouse.moved = 0;
}

}  // namespace

int CAPP::Update() {
  if (ShortMenuOpen == 1 && ScreenMode >= 8) {
    PollInput(*this);
    RunShortMenu(*this);
  } else {
    RunScreen(*this);
  }
  RunTail(*this);
  return 0;
}
