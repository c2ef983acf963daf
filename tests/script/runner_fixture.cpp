/*
 * Drives a script frame by frame on simulated input. The constructor prepares settings, motions
 * and the message layer; Start attaches the scene, motions and input to a script without running
 * it. A test then sets mouse or pad events and calls Frame, which lets the script see them before
 * they are cleared.
 */
#include "tests/script/runner_fixture.h"

#include "engine/graphics/motion_keywords.h"
#include "engine/graphics/cdximage.h"
#include "engine/graphics/system_motions.h"

using namespace Kestrune::GRAPHICS;
using platform::Direct3DTexture8;

RunnerTest::RunnerTest() {
  std::filesystem::current_path(folder);
  app.configData.SetDefaults();
  app.BarMode = 1;
  app.BacklogRing = new CursorRing;
  app.BacklogRing->Init(3, 0);
  CreateSystemMotions(motions);
  // Shows a character over four frames.
  CDXMOTIONMANAGER& typing = motions.CreateMotion("MsgType")->manager;
  typing.AddKey(0, MP::A, 1);
  typing.AddKey(4, MP::END, 1);
  CDXMOTIONMANAGER& hide = motions.CreateMotion("HideMsg")->manager;
  hide.AddKey(0, MP::A, 0);
  hide.AddKey(1, MP::END, 1);
  CDXTEXTLAYER* text = scene.CreateTextLayer("MsgLay", 0, 0);
  // An unfinished layer can hold script steps, so the message layer starts out finished.
  text->finished = 1;
}

std::unique_ptr<CSCRIPT> RunnerTest::Start(const std::vector<std::string>& lines) {
  auto script = FromLines(lines);
  script->layerManager = &scene;
  script->motionList = &motions;
  script->input = &input;
  return script;
}

void RunnerTest::Frame(CSCRIPT& script) {
  scene.UpdateAll();
  script.RunFrame();
  // Clearing comes after the script has run, so a mouse event reaches one frame; the pointer's
  // position stays.
  MouseState& mouse = app.mouseState;
  mouse.leftChanged = mouse.leftUp = 0;
  mouse.moved = 0;
  input.ClearPoll();
}

void RunnerTest::Click(int x, int y) {
  MouseState& mouse = app.mouseState;
  mouse.x = x;
  mouse.y = y;
  mouse.leftChanged = 1;
  mouse.leftUp = 1;
  mouse.leftDown = 0;
}

void RunnerTest::PointAt(int x, int y) {
  app.mouseState.x = x;
  app.mouseState.y = y;
  app.mouseState.moved = 1;
}

void RunnerTest::PressButton(int button) {
  HoldButton(button);
  input.pad.buttonChanged[button] = 1;
}

// Leaves buttonChanged alone, so holding by itself is no new press; PressButton adds that flag.
void RunnerTest::HoldButton(int button) {
  input.pad.buttonHeld[button] = input.pad.buttonPressed[button] = 1;
  input.pad.buttonReleased[button] = 0;
}

void RunnerTest::ReleaseButton(int button) {
  input.pad.buttonHeld[button] = input.pad.buttonPressed[button] = 0;
  input.pad.buttonChanged[button] = input.pad.buttonReleased[button] = 1;
}

void RunnerTest::PressDirection(int direction) {
  input.pad.dirChanged[direction] = input.pad.dirPressed[direction] = 1;
}

// The cast relies on the constructor having made MsgLay with CreateTextLayer.
CDXTEXTLAYER* RunnerTest::MessageLayer() const {
  return static_cast<CDXTEXTLAYER*>(scene.Layer(scene.FindLayer("MsgLay")));
}

std::uint32_t RunnerTest::GlyphColour() const {
  const Direct3DTexture8* tile = MessageLayer()->glyphImage->tiles[0];
  // Takes the first painted pixel of the first 256 by 256 tile as the colour of the whole message.
  for (int i = 0; i < 256 * 256; ++i)
    if (tile->Pixels()[i] != 0) return tile->Pixels()[i] & 0xFFFFFF;
  return 0;
}

// Message(3, "Hi") gives #MsgDraw,3,"MsgLay","MsgType"; then Hi and a lone semicolon; a voice
// becomes a fourth parameter.
std::vector<std::string> Message(int id, const std::string& text, const std::string& voice) {
  std::string command = "#MsgDraw," + std::to_string(id) + ",\"MsgLay\",\"MsgType\"";
  if (!voice.empty()) command += ",\"" + voice + "\"";
  return {command + ";", text, ";"};
}

std::vector<std::string> Lines(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
