/*
 * Runs short scripts and checks how a choice list is opened, steered and taken. #SelLayer makes
 * the buttons as layers, and #SelectWait reads the lines up to a lone ";" into script->choices and
 * opens the list. Each later frame reads the pointer and keys; taking a choice closes the list and
 * searches onward from there for its label. A message box after each label shows which branch ran.
 * Buttons react only once visible, so most tests call ShowButtons first.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/graphics/key_effects.h"
#include "engine/graphics/motion_keywords.h"
#include "tests/script/runner_fixture.h"

using Kestrune::GRAPHICS::CDXLAYER;
using Kestrune::GRAPHICS::kLayerChoiceButton;
namespace MP = Kestrune::GRAPHICS::MP;

namespace {

// Directions and buttons are numbered separately, so kUp and kEnter may both be 0: one goes to
// PressDirection, the other to PressButton.
constexpr int kUp = 0, kDown = 1, kEnter = 0;

// Three 200x50 buttons at x 100 and y 100, 200, 300, the lines `before`,
// then the list.
std::vector<std::string> ChoiceScript(const std::vector<std::string>& choiceLines,
                                      const std::vector<std::string>& before = {}) {
  // These take indexes 0 to 2, so the first line of `before` is index 3; the resumed case relies
  // on this.
  std::vector<std::string> lines = {"#SelLayer,\"Sel1\",200,50;", "#SelLayer,\"Sel2\",200,50;",
                                    "#SelLayer,\"Sel3\",200,50;"};
  lines.insert(lines.end(), before.begin(), before.end());
  lines.push_back("#SelectWait;");
  lines.insert(lines.end(), choiceLines.begin(), choiceLines.end());
  for (const char* label : {"one", "two", "three"}) {
    lines.push_back(std::string("@") + label + ";");
    // The box carries the label's own name, and the InputWait after it keeps the script from
    // running on into the next label.
    lines.push_back(std::string("#MsgBox,\"") + label + "\";");
    lines.push_back("#InputWait;");
  }
  return lines;
}

// The 1.9 and 2.5 of the first line show that the first number is cut to a whole one and the
// second kept. The last ";" ends the list.
const std::vector<std::string> kThreeChoices = {"\"Sel1\",\"one\",1.9,2.5,\"いち\"", "\"Sel2\",\"two\",2,0,\"に\"",
                                                "\"Sel3\",\"three\",3,0,\"さん\"", ";"};

}  // namespace

class ChoiceTest : public RunnerTest {
 protected:
  // Runs the script up to its SelectWait and shows the buttons.
  std::unique_ptr<CSCRIPT> OpenList(const std::vector<std::string>& choiceLines = kThreeChoices) {
    auto script = Start(ChoiceScript(choiceLines));
    // One frame is enough to reach SelectWait and read the whole list.
    Frame(*script);
    ShowButtons();
    return script;
  }
  void ShowButtons() {
    // SelLayer gives neither a place nor a picture, so both are set here. Button i covers y 100 *
    // i to 100 * i + 50, and its "_n.png" picture is what the runner swaps for "_o" and "_c".
    for (int i = 1; i <= 3; ++i) {
      CDXLAYER* button = Button(i);
      button->params[MP::X] = 100;
      button->params[MP::Y] = 100 * i;
      button->params[MP::A] = 1;
      button->LoadImage(("data/if/sel" + std::to_string(i) + "_n.png").c_str());
    }
  }
  // Two presses of down with the pointer at (0, 0).
  void FocusSecondChoice(CSCRIPT& script) {
    // (0, 0) is outside the buttons, so only the keys decide. From no focus the two presses give 0
    // and then 1, the second choice.
    app.mouseState.x = app.mouseState.y = 0;
    for (int press = 0; press < 2; ++press) {
      PressDirection(kDown);
      Frame(script);
    }
  }
  CDXLAYER* Button(int i) const { return scene.Layer(scene.FindLayer(("Sel" + std::to_string(i)).c_str())); }
  std::string Image(int i) const { return Button(i)->imagePath; }
};

TEST_F(ChoiceTest, SelLayerMakesAChoiceButtonAndRecordsIt) {
  auto script = Start({"#SelLayer,\"Sel1\";", "#SelLayer,\"Sel2\",0,50;", "#SelLayer,\"Sel1\";"});
  EXPECT_EQ(script->Execute(), -1);
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(3, "行目：すでに定義されているレイヤーです")});
  for (int i : {1, 2}) {
    const CDXLAYER* button = Button(i);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind, kLayerChoiceButton);
    EXPECT_EQ(button->hover, 0);
    EXPECT_EQ(button->press, 0);
    EXPECT_EQ(button->width, 800) << "a size that is not positive is the whole screen";
    // The second button asked for a height of 50, but its zero width replaces the whole size and
    // not just the width.
    EXPECT_EQ(button->height, 600);
    EXPECT_STREQ(app.saveState.layerNames[button->id], button->name);
  }
}

TEST_F(ChoiceTest, SelectWaitListsTheChoices) {
  auto script = OpenList({"\"Sel1\",\"one\",1.9,2.5,\"いち\"", "\"Nope\",\"two\",2,0,\"に\"", ";"});
  EXPECT_EQ(script->choicesOpen, 1);
  // This is the last index and not a count: two lines give 1.
  EXPECT_EQ(app.ChoiceMaxIndex, 1) << "a line naming no layer counts too";
  EXPECT_EQ(app.ChoiceCursor, -1);
  EXPECT_EQ(app.saveState.choiceListOpen, 1);
  const ChoiceRecord& first = script->choices[0];
  EXPECT_EQ(first.valid, 1);
  EXPECT_EQ(first.layerId, Button(1)->id);
  EXPECT_EQ(first.number1, 1);
  EXPECT_EQ(first.number2, 2.5);
  EXPECT_EQ(first.label, "one");
  EXPECT_EQ(first.text, "いち");
  // A line whose layer is not found keeps its place in the list, marked as not valid and with
  // layer -1.
  EXPECT_EQ(script->choices[1].valid, 0);
  EXPECT_EQ(script->choices[1].layerId, -1);
  EXPECT_EQ(script->choices[2].valid, 0);
}

TEST_F(ChoiceTest, ChoiceLineFailures) {
  struct Case {
    std::vector<std::string> lines;
    std::string error;
  } cases[] = {
      {{"\"Sel1\",\"one\",1;"}, ErrorText(5, "行目：パラメータが見つかりません")},
      {{"\"Sel1\",\"one\",1,2"}, ErrorText(5, "行目：パラメータを解析できません。")},
      {{"\"Sel1\",\"one\",1,2;"}, ErrorText(5, "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります")},
      {{"\"Sel1\",\"one\",1,2,\"x\""}, ErrorText(6, "行目：スクリプトの終端に達しました。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    // The cases share one scene: without clearing it, the next "Sel1" would be a duplicate and
    // fail before the list is reached.
    backend.boxes.clear();
    scene.layers.clear();
    scene.nextId = 0;
    std::vector<std::string> lines = {"#SelLayer,\"Sel1\",200,50;", "x", "x", "#SelectWait;"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    auto script = Start(lines);
    EXPECT_EQ(script->Execute(), -1);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{c.error});
  }
}

TEST_F(ChoiceTest, KeysMoveTheFocusRoundTheListAndTheMouseDropsIt) {
  auto script = OpenList();
  struct Step {
    int direction;
    int focus;
  } steps[] = {{kUp, 0}, {kUp, 2}, {kDown, 0}, {kDown, 1}, {kUp, 0}};
  for (const Step& step : steps) {
    PressDirection(step.direction);
    Frame(*script);
    EXPECT_EQ(app.ChoiceCursor, step.focus);
  }
  // The focus point lies just inside the focused button.
  EXPECT_EQ(Button(1)->hover, 1);
  EXPECT_EQ(Image(1), "data/if/sel1_o.png");
  EXPECT_EQ(Button(2)->hover, 0);
  // Both happen before the same frame, so the runner has to choose between the moved pointer and
  // the key.
  PointAt(0, 0);
  PressDirection(kDown);
  Frame(*script);
  EXPECT_EQ(app.ChoiceCursor, -1) << "moving the mouse wins in the same frame";
}

// The focus point sits just inside the focused button's top-left corner
// wherever its alignment puts that corner, and just outside the others'.
class ChoiceAlignmentTest : public ChoiceTest, public testing::WithParamInterface<std::tuple<double, double>> {};

TEST_P(ChoiceAlignmentTest, TheFocusTakesTheFocusedButton) {
  const auto [alignX, alignY] = GetParam();
  auto script = OpenList();
  for (int i = 1; i <= 3; ++i) {
    using Kestrune::GRAPHICS::ApplyMotionKey;
    using Kestrune::GRAPHICS::KeyManner;
    // Goes through the function that applies motion keys, so the value is converted as for a real
    // motion key and not written raw.
    ApplyMotionKey(*Button(i), {0, MP::ALIGNX, alignX}, KeyManner::Normal);
    ApplyMotionKey(*Button(i), {0, MP::ALIGNY, alignY}, KeyManner::Normal);
  }
  FocusSecondChoice(*script);
  ASSERT_EQ(app.ChoiceCursor, 1);
  // All three are aligned alike, so a wrong corner would show as no hover or as hover on a
  // neighbour.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Button(i)->hover, i == 2 ? 1 : 0) << "button " << i;
  PressButton(kEnter);
  Frame(*script);
  ReleaseButton(kEnter);
  Frame(*script);
  EXPECT_EQ(Boxes("情報"), std::vector<std::string>{"two"});
}

// ALIGNX and ALIGNY key values: 0.5 truncates to the left (top) edge.
INSTANTIATE_TEST_SUITE_P(KeyValues, ChoiceAlignmentTest,
                         testing::Combine(testing::Values(0.0, 0.5, 1.0, 2.0), testing::Values(0.0, 0.5, 1.0, 2.0)));

TEST_F(ChoiceTest, ThePointerHoversPressesAndTakesAChoice) {
  // Both start at 1 so that taking a choice can be seen to turn them to 2.
  app.SkipState = 1;
  app.AutoState = 1;
  auto script = OpenList();
  // Inside button 2, which covers x 100 to 300 and y 200 to 250.
  PointAt(150, 220);
  Frame(*script);
  EXPECT_EQ(Image(2), "data/if/sel2_o.png");
  EXPECT_EQ(Button(2)->hover, 1);
  EXPECT_EQ(Image(1), "data/if/sel1_n.png");
  app.mouseState.leftDown = 1;
  Frame(*script);
  EXPECT_EQ(Image(2), "data/if/sel2_c.png");
  EXPECT_EQ(Button(2)->press, 1);
  // The button is still held, so the press passes from button 2 to button 3, and 2 goes back to
  // its normal picture.
  PointAt(150, 320);
  Frame(*script);
  EXPECT_EQ(Image(2), "data/if/sel2_n.png");
  EXPECT_EQ(Button(2)->press, 0);
  EXPECT_EQ(Image(3), "data/if/sel3_c.png");

  Click(150, 320);
  Frame(*script);
  EXPECT_EQ(Boxes("情報"), std::vector<std::string>{"three"}) << "the step skips to the label in the same frame";
  EXPECT_EQ(script->choicesOpen, 0);
  EXPECT_EQ(script->chosenChoice, 0);
  EXPECT_EQ(script->choices[2].taken, 1);
  // A taken button is left at 2, apart from 0 for idle and 1 for pressed.
  EXPECT_EQ(Button(3)->press, 2);
  EXPECT_EQ(app.SkipState, 2);
  EXPECT_EQ(app.AutoState, 2);
  EXPECT_EQ(app.ChoiceMaxIndex, -1);
  EXPECT_EQ(app.ChoiceCursor, -1);
  EXPECT_EQ(app.saveState.choiceListOpen, 0);
}

// Taking a choice ends the wait the list replaced: the question typed right
// before it, or an earlier InputWait, needs no further click; the label's
// lines run once the question has finished typing.
class ChoiceWaitTest : public ChoiceTest, public testing::WithParamInterface<int> {};

TEST_P(ChoiceWaitTest, AChoiceEndsTheWaitItReplaced) {
  const std::vector<std::string> question = Message(2, "どちらにしますか");
  struct Case {
    const char* what;
    std::vector<std::string> before;
    bool resumed;  // loaded at the question, the choice fields zero
  } cases[] = {
      {"a fresh script", question, false},
      {"after an InputWait", Lines(Lines(Message(1, "はじめ"), {"#InputWait;"}), question), false},
      {"resumed at the question", question, true},
  };
  const Case& c = cases[GetParam()];
  SCOPED_TRACE(c.what);
  if (c.resumed) {
    // The set-up made the buttons; the script goes on at its MsgDraw.
    for (const char* name : {"Sel1", "Sel2", "Sel3"}) scene.CreateLayer(name, 200, 50)->kind = kLayerChoiceButton;
    app.saveState.resumeFlag = 1;
    app.saveState.resumeLine = 3;
  }
  auto script = Start(ChoiceScript(kThreeChoices, c.before));
  Frame(*script);
  // Clicks through any wait before the list. The limit of ten lets a script that never opens it
  // fail at the next check instead of looping forever.
  for (int i = 0; i < 10 && script->choicesOpen == 0; ++i) {
    Click();
    Frame(*script);
  }
  ASSERT_EQ(script->choicesOpen, 1);
  EXPECT_EQ(script->typing, 1) << "the question still types";
  // Only now, as the SelLayer lines have run or the layers were made by hand.
  ShowButtons();
  PointAt(150, 220);
  Frame(*script);
  Click(150, 220);
  Frame(*script);
  EXPECT_EQ(script->choicesOpen, 0);
  EXPECT_EQ(script->typing, 0);
  // FramesUntil giving 300 would mean that the box never came. It may take many frames, since the
  // label's lines wait for the question to finish typing.
  EXPECT_LT(FramesUntil(*script, [&] { return BoxCount() > 0; }, 300), 300);
  EXPECT_EQ(Boxes("情報"), std::vector<std::string>{"two"});
  EXPECT_EQ(script->clicksLeft, 1) << "the InputWait after the label";
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceWaitTest, testing::Range(0, 3));

TEST_F(ChoiceTest, EnterPressesAndTakesTheFocusedChoice) {
  auto script = OpenList();
  FocusSecondChoice(*script);
  ASSERT_EQ(app.ChoiceCursor, 1);
  PressButton(kEnter);
  Frame(*script);
  EXPECT_EQ(Image(2), "data/if/sel2_c.png");
  // The mouse button was not used; a left release here would be ignored.
  Click(0, 0);
  // Otherwise the click's pointer move would drop the focus, and the Enter release below would
  // have nothing to take.
  app.mouseState.moved = 0;
  Frame(*script);
  EXPECT_EQ(script->choicesOpen, 1);
  EXPECT_EQ(app.ChoiceMaxIndex, 2);
  ReleaseButton(kEnter);
  Frame(*script);
  EXPECT_EQ(Boxes("情報"), std::vector<std::string>{"two"});
}

TEST_F(ChoiceTest, HiddenButtonsAndThoseAfterAMissingLayerDoNotReact) {
  auto script = OpenList({"\"Sel1\",\"one\",1,0,\"a\"", "\"Nope\",\"two\",2,0,\"b\"", "\"Sel3\",\"three\",3,0,\"c\"",
                          ";"});
  // A button with A 0 can still get the focus, as the list counts lines and not visible buttons,
  // but it neither hovers nor can be taken.
  Button(1)->params[MP::A] = 0;
  PressDirection(kDown);
  Frame(*script);
  ASSERT_EQ(app.ChoiceCursor, 0);
  PressButton(kEnter);
  Frame(*script);
  ReleaseButton(kEnter);
  Frame(*script);
  EXPECT_EQ(Button(1)->hover, 0);
  EXPECT_EQ(script->choicesOpen, 1) << "a hidden button cannot be taken, even with focus";
  // Button 3 is visible and under the pointer, but the entry before it names no layer, and what
  // follows such an entry is not reached.
  PointAt(150, 320);
  Frame(*script);
  Click(150, 320);
  Frame(*script);
  EXPECT_EQ(Button(3)->hover, 0);
  EXPECT_EQ(script->choicesOpen, 1);
  EXPECT_EQ(BoxCount(), 0);
}

TEST_F(ChoiceTest, MoreThanFiveChoiceLinesKeepFive) {
  std::vector<std::string> lines;
  // Each line's number is its own index, so finding 4 in the last record shows that the first five
  // lines were kept and the last two dropped.
  for (int i = 0; i < 7; ++i) lines.push_back("\"Sel1\",\"one\"," + std::to_string(i) + ",0,\"x\"");
  lines.push_back(";");
  auto script = OpenList(lines);
  EXPECT_EQ(app.ChoiceMaxIndex, 4);
  EXPECT_EQ(script->choices[4].number1, 4);
}

TEST_F(ChoiceTest, ALabelBeforeTheListIsNeverFound) {
  std::vector<std::string> lines = {"@early;", "#SelLayer,\"Sel1\",200,50;", "#SelectWait;",
                                    "\"Sel1\",\"early\",1,0,\"x\"", ";", "#MsgBox,\"passed over\";"};
  auto script = Start(lines);
  Frame(*script);
  // The button was given no place, so it stays at the top left, where (10, 10) falls inside its
  // 200x50.
  Button(1)->params[MP::A] = 1;
  Click(10, 10);
  Frame(*script);
  EXPECT_EQ(BoxCount(), 0);
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(7, "行目：スクリプトの終端に達しました。")});
  EXPECT_EQ(script->runState, kScriptStopped);
}
