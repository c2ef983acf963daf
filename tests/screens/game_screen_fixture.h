#pragma once
// The game screen entered after the boot, on scripts written into the
// scratch folder: a scene script that builds the message window "MSG1Lay"
// with its motions "ShowMsg" and "HideMsg", two scene layers and the bar,
// shows a first message and waits. "MsgBox" boxes (caption "情報") mark how
// far a script has run.
#include <string>
#include <vector>

#include "engine/graphics/cdxlayer.h"
#include "game/script/cscript.h"
#include "game/screens/game_bar.h"
#include "platform/input/dinput.h"
#include "tests/screens/screen_fixture.h"

class GameScreenTest : public ScreenFixture {
 public:
  GameScreenTest() { Boot(); }

  static void WriteScript(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    ScratchDir::Write("data/scp/" + name, text);
  }
  // Layer ids: "MSG1Lay" 0, "ch" 1 (never shown), "bg" 2 (shown).
  static std::vector<std::string> Scene(std::vector<std::string> after) {
    std::vector<std::string> lines{
        "#TextLayer,\"MSG1Lay\";", "#Layer,\"ch\";", "#Layer,\"bg\";", "#LayerDraw,\"bg\",\"sysShow_0ms\";",
        "#Move,\"ShowMsg\";", ",0,\"A\",1;", ",1,\"END\",1;", ";",
        "#Move,\"HideMsg\";", ",0,\"A\",0;", ",1,\"END\",1;", ";",
        "#IFMode,1;", "#MsgDraw,1,\"MSG1Lay\",\"ShowMsg\";", "あ", ";", "#InputWait;"};
    lines.insert(lines.end(), after.begin(), after.end());
    return lines;
  }
  // The scene, then two more messages' worth of boxes; it never ends.
  static std::vector<std::string> WaitingScene() {
    return Scene({"#MsgBox,\"one\";", "#InputWait;", "#MsgBox,\"two\";", "#WaitTime,1000;"});
  }

  // Set-up, then frames until the first message has been typed and the
  // scene's zero-time motions (eleven steps) no longer hold the script.
  void StartGame() {
    app.ScreenMode = 9;
    app.ScreenPhase = 1;
    Frame();
    Frames(15);
  }

  std::vector<std::string> Infos() const {
    std::vector<std::string> texts;
    for (const auto& box : backend.boxes)
      if (box.caption == "情報") texts.push_back(box.text);
    return texts;
  }
  int ErrorBoxes() const {
    int n = 0;
    for (const auto& box : backend.boxes) n += box.caption == "スクリプトエラー";
    return n;
  }

  // Press and release within the next frame at (x, y).
  void Click(int x, int y) {
    MoveTo(x, y);
    LeftDown(x, y);
    LeftUp(x, y);
  }
  void RightPress(int x, int y) { Send(platform::MessageKind::RButtonDown, 0, Point(x, y)); }
  void WheelUp(int x, int y) { Send(platform::MessageKind::MouseWheel, std::uint64_t{120} << 16, Point(x, y)); }
  // A key pressed in one frame; the next frame sees its release.
  void TapKey(std::uint8_t scanCode) {
    PressKey(scanCode);
    Frame();
    LiftKey(scanCode);
  }

  Kestrune::GRAPHICS::CDXLAYER* Bar(int row) const { return app.BarLayers->Layer(row); }
  Kestrune::GRAPHICS::CDXLAYER* SceneLayer(const char* name) { return Named(app.SceneLayers, name); }
  static std::string Image(const Kestrune::GRAPHICS::CDXLAYER* layer) { return layer->imagePath; }
  bool Shown(int row) const { return A(*Bar(row)) > 0; }
};
