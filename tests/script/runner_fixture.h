#pragma once
// Scripts run frame by frame on a scene, as the game screen runs them: a
// text layer "MsgLay" on the headless device, the system motions and a
// typing motion "MsgType", the pad and the pointer, settings' defaults.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/cdxtextlayer.h"
#include "engine/graphics/motion_list.h"
#include "engine/system/cdxinput.h"
#include "platform/headless/test_device.h"
#include "tests/script/script_fixture.h"

class RunnerTest : public ScriptTest {
 protected:
  RunnerTest();

  // A running script of these lines on the scene.
  std::unique_ptr<CSCRIPT> Start(const std::vector<std::string>& lines);
  // One frame: the layers move, the script runs, the frame's mouse and pad
  // events are cleared.
  void Frame(CSCRIPT& script);
  // Frames until `done` holds, at most `limit`; the number run.
  template <typename Done>
  int FramesUntil(CSCRIPT& script, Done done, int limit = 2000) {
    int frames = 0;
    while (!done() && frames < limit) {
      Frame(script);
      ++frames;
    }
    return frames;
  }

  // Events seen by the next frame.
  void Click(int x = 400, int y = 300);
  void PointAt(int x, int y);
  void PressButton(int button);
  void HoldButton(int button);
  void ReleaseButton(int button);
  void PressDirection(int direction);

  // Shown by MsgDraw lines of the tests; the motion lasts a few frames
  // per character.
  Kestrune::GRAPHICS::CDXTEXTLAYER* MessageLayer() const;
  // The colour (without alpha) the message's glyphs were painted in, 0
  // when none were.
  std::uint32_t GlyphColour() const;
  int BoxCount() { return static_cast<int>(Boxes("情報").size()); }

  platform::TestDevice device;
  Kestrune::GRAPHICS::MotionList motions;
  Kestrune::GRAPHICS::CDXLAYERMANAGER scene{device.device, &app.mouseState, nullptr};
  Kestrune::SYSTEM::CDXINPUT input{nullptr};
};

// The lines of a message: MsgDraw with the id and voice, one text line.
std::vector<std::string> Message(int id, const std::string& text, const std::string& voice = "");
// The lines of a, then those of b.
std::vector<std::string> Lines(std::vector<std::string> a, const std::vector<std::string>& b);
