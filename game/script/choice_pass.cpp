#include "game/script/choice_pass.h"

#include <cstring>
#include <string>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/system/cdxinput.h"
#include "engine/system/whole_number.h"
#include "game/app/capp.h"
#include "game/script/cscript.h"
#include "game/script/scene_flags.h"
#include "game/script/voice.h"

using Kestrune::GRAPHICS::CDXLAYER;
using Kestrune::GRAPHICS::MP::A;
using Kestrune::GRAPHICS::MP::X;
using Kestrune::GRAPHICS::MP::Y;
using Kestrune::SYSTEM::PadState;

namespace {

constexpr int kUp = 0, kDown = 1, kEnter = 0;

// A button's images differ in the last six characters: "_n.png", "_o.png"
// (pointer over it), "_c.png" (pressed).
void LoadButtonImage(CDXLAYER& layer, const char* suffix) {
  std::string path = layer.imagePath;
  path.resize(path.size() >= 6 ? path.size() - 6 : 0);
  path += suffix;
  layer.LoadImage(path.c_str());
}

void MoveFocus(const PadState& pad, CAPP& app) {
  int& cursor = app.ChoiceCursor;
  if (pad.dirChanged[kUp] && pad.dirPressed[kUp]) {
    if (cursor <= -1)
      cursor = 0;
    else if (--cursor < 0)
      cursor = app.ChoiceMaxIndex;
  } else if (pad.dirChanged[kDown] && pad.dirPressed[kDown]) {
    if (cursor == -1)
      cursor = 0;
    else if (++cursor > app.ChoiceMaxIndex)
      cursor = 0;
  }
}

// The top-left corner of a button anchored at (x, y) by its alignment.
void AlignedCorner(const CDXLAYER& layer, double& x, double& y) {
  if (layer.alignX == 1) x -= layer.width / 2;
  if (layer.alignX == 2) x -= layer.width;
  if (layer.alignY == 1) y -= layer.height / 2;
  if (layer.alignY == 2) y -= layer.height;
}

// The point tested against button i: the pointer, or without it a point
// just inside the focused button's corner and just outside the others'.
// The corner is that of the previous frame's position.
CDXLAYER::PointerCopy TestPoint(const CDXLAYER& layer, int i, const MouseState& mouse, int cursor) {
  if (cursor == -1) return {mouse.x, mouse.y};
  const double offset = cursor == i ? 2 : -2;
  double x = layer.buttonOrigin.x, y = layer.buttonOrigin.y;
  AlignedCorner(layer, x, y);
  return {Kestrune::SYSTEM::SaturatingInt(x + offset), Kestrune::SYSTEM::SaturatingInt(y + offset)};
}

bool Contains(const CDXLAYER& layer, CDXLAYER::PointerCopy point) {
  double left = layer.params[X], top = layer.params[Y];
  AlignedCorner(layer, left, top);
  return left <= point.x && point.x < left + layer.width && top <= point.y && point.y < top + layer.height;
}

void TakeChoice(CSCRIPT& script, int i, CDXLAYER& button) {
  CAPP& app = App();
  button.press = 2;
  script.choices[i].taken = 1;
  script.chosenChoice = i + 1;
  script.choicesOpen = 0;
  PlayClickSound();
  script.waitSeconds = 0;
  // The choice ends the wait the list replaced: a question still typing, or
  // clicks left over from an earlier InputWait.
  script.typing = 0;
  script.clicksLeft = 0;
  script.timedWaitSeconds = 0;
  SetLayersSkip(script.layerManager, 0);
  app.SkipState = 2;
  script.skipFlag = 0;
  app.AutoState = 2;
  app.ChoiceMaxIndex = -1;
  app.ChoiceCursor = -1;
  app.saveState.choiceListOpen = 0;
}

}  // namespace

void RunChoicePass(CSCRIPT& script) {
  CAPP& app = App();
  static const PadState kNoPad{};
  static const MouseState kNoMouse{};
  const PadState& pad = script.input != nullptr ? script.input->pad : kNoPad;
  const MouseState& mouse = script.mouseState != nullptr ? *script.mouseState : kNoMouse;
  MoveFocus(pad, app);
  if (mouse.moved == 1) app.ChoiceCursor = -1;

  const bool leftReleased = mouse.leftChanged && mouse.leftUp;
  const bool enterReleased = pad.buttonChanged[kEnter] && pad.buttonReleased[kEnter];
  for (int i = 0; i < 5 && script.choices[i].valid == 1 && script.choicesOpen == 1; ++i) {
    CDXLAYER* button = script.layerManager != nullptr ? script.layerManager->Layer(script.choices[i].layerId) : nullptr;
    if (button == nullptr || button->params[A] <= 0) continue;
    button->pointerCopy = TestPoint(*button, i, mouse, app.ChoiceCursor);
    button->buttonOrigin = {button->params[X], button->params[Y]};
    if (!Contains(*button, button->pointerCopy)) {
      if (button->hover == 1) {
        LoadButtonImage(*button, "_n.png");
        button->hover = 0;
        button->press = 0;
      }
      continue;
    }
    if (button->hover == 0) {
      LoadButtonImage(*button, "_o.png");
      button->hover = 1;
      PlayOverSound();
    }
    const bool pressing = (mouse.leftDown && app.ChoiceCursor == -1) || pad.buttonPressed[kEnter];
    if (pressing && button->press == 0) {
      LoadButtonImage(*button, "_c.png");
      button->press = 1;
    }
    // A mouse release counts only without keyboard focus; with focus the
    // pointer may be anywhere, so the release is ignored.
    if (leftReleased && app.ChoiceCursor == -1) {
      TakeChoice(script, i, *button);
      return;
    }
    if (enterReleased) {
      StopVoiceAndEffects();
      TakeChoice(script, i, *button);
      return;
    }
  }
}
