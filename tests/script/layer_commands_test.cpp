// Layer, TextLayer, LayerLoad, TextLayerLoad, LayerDraw and TextLayerDraw,
// run through Execute: the scene's layers and the save's per-layer tables.
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/cdxtextlayer.h"
#include "engine/graphics/motion_keywords.h"
#include "tests/script/scene_fixture.h"

using namespace Kestrune::GRAPHICS;

namespace {

const char kLayerDefined[] = "行目：すでに定義されているレイヤーです";
const char kNoLayer[] = "行目：レイヤーが定義されていません";
const char kNoMotion[] = "行目：モーションが定義されていません";
const char kNoString[] = "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります";
const char kOpenString[] = "行目：「\"」が閉じられていない可能性があります。";
const char kOverflow[] = "行目：バッファーオーバーが発生しました。危険回避の為、値を取得しませんでした。";
const char kBadFormat[] = "行目：書式が間違っています";
const char kBadExpression[] = "行目：式が間違っています。";
const char kDivideByZero[] = "行目：(DIV/0)が発生しました。(０で割ることはできません)";
const char kUnparsable[] = "行目：パラメータを解析できません。";

const std::string kLong(64, 'a');  // one byte more than a 64-byte field holds

// Adds one motion, "fade", and a three-layer starting scene to SceneScriptTest. The tests look at
// both the live layer and app.saveState, because the layer commands write to both.
class LayerCommandTest : public SceneScriptTest {
 protected:
  // Runs before each test body, so "fade" exists by the time a script draws with it. Cases that
  // need an unknown motion use the name "none", which must stay undefined here.
  LayerCommandTest() {
    // Shows the layer at once and ends ten frames later.
    NamedMotion* fade = motions.CreateMotion("fade");
    fade->manager.AddKey(0, MP::A, 0);
    fade->manager.AddKey(10, MP::A, 1);
    fade->manager.AddKey(20, MP::END, 0);
  }

  // bg (id 0) shows old.png, fg (1) new.png, ev (2) nothing.
  void ThreeLayers() {
    // Ids follow the order of creation, so the #Layer lines fix bg, fg and ev at 0, 1 and 2, and
    // later checks index the save tables with those numbers. A #LayerLoad needs its layer made
    // first.
    Run({"#Layer,\"bg\";", "#Layer,\"fg\";", "#Layer,\"ev\";", "#LayerLoad,\"bg\",\"data/bg/old.png\";",
         "#LayerLoad,\"fg\",\"data/bg/new.png\";", "#ExitScp;"});
    // A failed ASSERT in a helper returns from the helper, not from the test that called it.
    ASSERT_EQ(scene->Count(), 3);
    ASSERT_TRUE(backend.boxes.empty());
  }
};

TEST_F(LayerCommandTest, LayersTakeTheirSizesAndOffsetsAndAreRecordedByName) {
  // Fractions are cut toward zero: 10.9 by 20.9 gives 10 by 20, and an offset of -4.5 gives -4.
  // One side that is zero or negative drops both numbers, so "0,300" and "100,-1" end at the
  // default 800 by 600. With w at 8, "2*[w],[w]+1" gives 16 by 9. For a #TextLayer the two numbers
  // are offsets and the size stays at the default.
  struct Case {
    const char* line;
    const char* name;
    int kind, width, height;
    int offsetX, offsetY;  // text layers
  } cases[] = {
      {"#Layer,\"bg\";", "bg", kLayerPlain, 800, 600, 0, 0},
      {"#Layer,\"a\",320,200;", "a", kLayerPlain, 320, 200, 0, 0},
      {"#Layer,\"b\",10.9,-20.9;", "b", kLayerPlain, 800, 600, 0, 0},
      {"#Layer,\"c\",0,300;", "c", kLayerPlain, 800, 600, 0, 0},
      {"#Layer,\"d\",100,-1;", "d", kLayerPlain, 800, 600, 0, 0},
      {"#Layer,\"e\",10.9,20.9;", "e", kLayerPlain, 10, 20, 0, 0},
      {"#Layer,\"f\",2*[w],[w]+1;", "f", kLayerPlain, 16, 9, 0, 0},
      {"#TextLayer,\"msg\";", "msg", kLayerText, 800, 600, 800, 600},
      {"#TextLayer,\"t\",12,-4.5;", "t", kLayerText, 800, 600, 12, -4},
  };
  // The variable has to be set before the row that reads [w] runs. All rows go into one script, so
  // a row's position in the table is also the id its layer must get.
  std::vector<std::string> lines = {"#VarNum,\"w\",8;"};
  for (const Case& c : cases) lines.push_back(c.line);
  lines.push_back("#ExitScp;");
  Run(lines);
  EXPECT_EQ(lastResult, 0);
  EXPECT_TRUE(backend.boxes.empty());
  ASSERT_EQ(scene->Count(), static_cast<int>(std::size(cases)));
  for (int id = 0; id < scene->Count(); ++id) {
    const Case& c = cases[id];
    SCOPED_TRACE(c.line);
    const CDXLAYER& layer = *scene->Layer(id);
    EXPECT_STREQ(layer.name, c.name);
    EXPECT_EQ(layer.id, id);
    EXPECT_EQ(layer.kind, c.kind);
    EXPECT_EQ(layer.width, c.width);
    EXPECT_EQ(layer.height, c.height);
    // The offsets exist only in CDXTEXTLAYER, so the downcast is limited to rows that expect a
    // text layer.
    if (c.kind == kLayerText) {
      const auto& text = static_cast<const CDXTEXTLAYER&>(layer);
      EXPECT_EQ(text.offsetX, c.offsetX);
      EXPECT_EQ(text.offsetY, c.offsetY);
    }
    EXPECT_STREQ(app.saveState.layerNames[id], c.name);
  }
  // Nine rows fill entries 0 to 8 of the name table; entry 9 must still be empty.
  EXPECT_STREQ(app.saveState.layerNames[std::size(cases)], "");
}

TEST_F(LayerCommandTest, ErrorsEndTheStepWithTheirBox) {
  // The failing command is the last line of each case, and line is its number counted from 1.
  // Plain and text layers share one set of names, so either kind is refused when the other already
  // holds "bg". The two zero divisors give different boxes: 1/0 reports a bad expression, 7%0 the
  // division itself.
  struct Case {
    std::vector<std::string> lines;
    int line;
    const char* text;
  } cases[] = {
      {{"#Layer,\"bg\",320,200;", "#Layer,\"bg\";"}, 2, kLayerDefined},
      {{"#Layer,\"bg\";", "#TextLayer,\"bg\";"}, 2, kLayerDefined},
      {{"#TextLayer,\"bg\";", "#Layer,\"bg\";"}, 2, kLayerDefined},
      {{"#LayerLoad,\"none\",\"a.png\";"}, 1, kNoLayer},
      {{"#TextLayerLoad,\"none\",\"a.png\";"}, 1, kNoLayer},
      {{"#LayerDraw,\"none\",\"fade\";"}, 1, kNoLayer},
      {{"#TextLayerDraw,\"none\",\"fade\";"}, 1, kNoLayer},
      {{"#Layer,\"bg\";", "#LayerDraw,\"bg\",\"none\";"}, 2, kNoMotion},
      {{"#Layer,\"bg\";", "#TextLayerDraw,\"bg\",\"none\";"}, 2, kNoMotion},
      {{"#Layer;"}, 1, kNoString},
      {{"#Layer,\"bg\";", "#LayerLoad,\"bg\";"}, 2, kNoString},
      {{"#Layer,\"bg\";", "#LayerDraw,\"bg\",fade;"}, 2, kNoString},
      {{"#Layer,\"bg"}, 1, kOpenString},
      {{"#Layer,\"" + kLong + "\";"}, 1, kOverflow},
      {{"#Layer,\"bg\";", "#LayerLoad,\"bg\",\"" + kLong + "\";"}, 2, kOverflow},
      {{"#Layer,\"bg\";", "#TextLayerLoad,\"bg\",\"" + kLong + "\";"}, 2, kOverflow},
      {{"#Layer,\"bg\";", "#LayerDraw,\"bg\",\"" + kLong + "\";"}, 2, kOverflow},
      {{"#Layer,\"bg[x\";"}, 1, kBadFormat},
      {{"#Layer,\"bg\",1/0;"}, 1, kBadExpression},
      {{"#TextLayer,\"t\",5,7%0;"}, 1, kDivideByZero},
      {{"#Layer,\"bg\",5"}, 1, kUnparsable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    // Most cases define "bg" themselves. In a scene kept from the case before, that first line
    // would already fail as a duplicate and hide the error under test.
    NewScene();
    std::vector<std::string> lines = c.lines;
    // If the expected error did not occur, the script would end here with result 0 instead of -1.
    lines.push_back("#ExitScp;");
    Run(lines);
    EXPECT_EQ(lastResult, -1);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(c.line, c.text)});
  }
}

TEST_F(LayerCommandTest, RefusedCommandsLeaveTheSceneAndTheSaveAlone) {
  // Both strings are 63 characters long, the most a 64-byte field holds beside its terminator: 63
  // times 'b', and "data/" (5) plus 58. They must be accepted, while kLong with 64 is refused.
  const std::string fits(63, 'b'), fitsFile = "data/" + std::string(58, 'b');
  Run({"#Layer,\"bg\",320,200;", "#Layer,\"" + fits + "\";", "#LayerLoad,\"bg\",\"" + fitsFile + "\";",
       "#ExitScp;"});
  EXPECT_TRUE(backend.boxes.empty());
  ASSERT_EQ(scene->Count(), 2);
  EXPECT_EQ(app.saveState.layerNames[1], fits);
  const SaveState before = app.saveState;

  // No row needs an #ExitScp, since each ends at its own error. The draw rows name a transition
  // and one names a partner as well, so a command that wrote anything before its checks were
  // through would show up in bg or in the save.
  const std::vector<std::string> refused[] = {
      {"#Layer,\"bg\";"},
      {"#TextLayer,\"bg\",1,1;"},
      {"#Layer,\"" + kLong + "\";"},
      {"#LayerLoad,\"bg\",\"" + kLong + "\";"},
      {"#LayerDraw,\"none\",\"fade\",\"Cross\",\"bg\";"},
      {"#LayerDraw,\"bg\",\"" + kLong + "\",\"Cross\";"},
  };
  // The scene is kept from row to row, so bg has to come through all six commands unchanged.
  for (const auto& lines : refused) {
    SCOPED_TRACE(lines[0]);
    // Cleared for each row, so the count of one below belongs to this command alone.
    backend.boxes.clear();
    Run(lines);
    EXPECT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_EQ(scene->Count(), 2);
    const CDXLAYER& bg = *scene->Layer(0);
    EXPECT_EQ(bg.kind, kLayerPlain);
    EXPECT_EQ(bg.width, 320);
    EXPECT_EQ(bg.imagePath, fitsFile);
    EXPECT_EQ(bg.transition, kTransitionNone);
    EXPECT_EQ(bg.motion, nullptr);
    // Comparing the whole struct catches a write to any table, and also bytes left behind a
    // string's terminator, which a string comparison would miss.
    EXPECT_EQ(std::memcmp(&app.saveState, &before, sizeof before), 0);
  }
}

// No picture is larger than 8192 pixels a side: a bigger layer is a script
// error, and nothing is made for it.
TEST_F(LayerCommandTest, OversizedLayersAreRefusedWithTheirBox) {
  // One side over the limit is enough, and 8193 is the first size refused. The value 1000000000000
  // does not fit in 32 bits, so it must not wrap round to something small and pass. #SelLayer
  // keeps the same limit.
  const char* refused[] = {
      "#Layer,\"x\",2147483647,1;", "#Layer,\"x\",100000,100000;", "#Layer,\"x\",8193,1;",
      "#Layer,\"x\",1,8193;",       "#SelLayer,\"x\",2147483647,1;", "#SelLayer,\"x\",600,1000000000000;",
  };
  for (const char* line : refused) {
    SCOPED_TRACE(line);
    NewScene();
    // The first line makes layer 0, so a count of 1 and an empty name entry 1 show that the
    // refused line added nothing.
    Run({"#Layer,\"bg\";", line, "#ExitScp;"});
    EXPECT_EQ(lastResult, -1);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(2, kUnparsable)});
    EXPECT_EQ(scene->Count(), 1);
    EXPECT_STREQ(app.saveState.layerNames[1], "");
  }

  // The limit itself, 8192, is allowed. A zero or negative side selects the default size even when
  // the other side is far too large: "0,100000" gives 800 by 600 and no error.
  struct Fits {
    const char* line;
    int width, height;
  } fits[] = {
      {"#Layer,\"a\",8192,1;", 8192, 1},
      {"#SelLayer,\"b\",1,8192;", 1, 8192},
      {"#Layer,\"c\",0,100000;", 800, 600},  // a side of 0: the default size
      {"#SelLayer,\"d\",2147483647,-1;", 800, 600},
      {"#TextLayer,\"e\",2147483647,-2147483648;", 800, 600},  // glyph offsets, not a size
  };
  for (const Fits& f : fits) {
    SCOPED_TRACE(f.line);
    NewScene();
    Run({f.line, "#ExitScp;"});
    EXPECT_TRUE(backend.boxes.empty());
    ASSERT_EQ(scene->Count(), 1);
    EXPECT_EQ(scene->Layer(0)->width, f.width);
    EXPECT_EQ(scene->Layer(0)->height, f.height);
  }
}

TEST_F(LayerCommandTest, LayerLoadShowsAndRecordsTheNamedFile) {
  // The second load of fg must replace the first, both on the layer and in the save. Since bg is
  // made first, fg has id 1, and entry 0 staying empty shows that the table is indexed by id.
  Run({"#Layer,\"bg\";", "#Layer,\"fg\";", "#LayerLoad,\"fg\",\"data/bg/a.png\";",
       "#LayerLoad,\"fg\",\"data/bg/b.png\";", "#ExitScp;"});
  EXPECT_TRUE(backend.boxes.empty());
  EXPECT_STREQ(LayerNamed("fg")->imagePath, "data/bg/b.png");
  EXPECT_STREQ(app.saveState.layerImages[1], "data/bg/b.png");
  EXPECT_STREQ(LayerNamed("bg")->imagePath, "");
  EXPECT_STREQ(app.saveState.layerImages[0], "");
}

TEST_F(LayerCommandTest, TextLayerLoadShowsTheChosenBoxAndRecordsTheNamedFile) {
  // The picture shown comes from configData.boxImageNumber and not from the script: with 50 the
  // layer shows if06obj_textbox_50.png although the line names mine.png. The save still records
  // mine.png, the name the script gave.
  const struct Case {
    int box;
    const char* shown;
  } cases[] = {{50, "data/if/if06obj_textbox_50.png"}, {52, "data/if/if06obj_textbox_52.png"}};
  for (const Case& c : cases) {
    NewScene();
    app.configData.boxImageNumber = c.box;
    // Making bg first gives the text layer id 1, so the MessageBoxLayerId check below cannot pass
    // on a leftover 0.
    Run({"#Layer,\"bg\";", "#TextLayer,\"MSG1Lay\";", "#TextLayerLoad,\"MSG1Lay\",\"data/if/mine.png\";",
         "#ExitScp;"});
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_STREQ(LayerNamed("MSG1Lay")->imagePath, c.shown);
    EXPECT_STREQ(app.saveState.layerImages[1], "data/if/mine.png");
    EXPECT_EQ(app.MessageBoxNumber, c.box);
    EXPECT_EQ(app.MessageBoxLayerId, 1);
  }
}

TEST_F(LayerCommandTest, LayerDrawSetsTheTransitionTargetAndSaveTables) {
  // Transition 3 is Blind, 1 is Cross and 0 is none; "old" and "new" stand for files in data/bg.
  // An effectSpeed of 6 or a set skip turns runToEnd on. In the row ending after "fade" without a
  // semicolon, the missing strings repeat the last one: "fade" is read as the transition word,
  // which is unknown and gives 0, and then as the partner, which is no layer and gives -1.
  struct Case {
    const char* line;
    int effectSpeed, skip;
    int transition, targetId, runToEnd;
    const char* error;
    const char* motions[3];
    const char* images[3];
  } cases[] = {
      // No transition word: the transition and the target stay.
      {"#LayerDraw,\"fg\",\"fade\";", 1, 0, 3, 7, 0, nullptr, {"", "fade", "keep"}, {"old", "new", ""}},
      {"#LayerDraw,\"fg\",\"fade\";", 6, 0, 3, 7, 1, nullptr, {"", "fade", "keep"}, {"old", "new", ""}},
      {"#LayerDraw,\"fg\",\"fade\";", 1, 1, 3, 7, 1, nullptr, {"", "fade", "keep"}, {"old", "new", ""}},
      {"#LayerDraw,\"fg\",\"fade\",Cross;", 1, 0, 3, 7, 0, nullptr, {"", "fade", "keep"}, {"old", "new", ""}},
      {"#LayerDraw,\"fg\",\"fade\",\"Cro[ss\";", 1, 0, 3, 7, 0, nullptr, {"", "fade", "keep"}, {"old", "new", ""}},
      // The partner takes the picture and the motion; the layer is saved hidden.
      {"#LayerDraw,\"fg\",\"fade\",\"Cross\",\"bg\";", 1, 0, 1, 0, 0, nullptr,
       {"fade", "sysHide_0ms", "keep"}, {"new", "new", ""}},
      {"#LayerDraw,\"fg\",\"fade\",\"Blind\",\"bg\";", 1, 0, 3, 0, 0, nullptr,
       {"fade", "sysHide_0ms", "keep"}, {"new", "new", ""}},
      {"#LayerDraw,\"fg\",\"fade\",\"Cross\",\"bg\",1/0,[;", 1, 0, 1, 0, 0, nullptr,
       {"fade", "sysHide_0ms", "keep"}, {"new", "new", ""}},
      {"#LayerDraw,\"fg\",\"fade\",\"Cross\",\"bg\"", 6, 0, 1, 0, 1, nullptr,
       {"fade", "sysHide_0ms", "keep"}, {"new", "new", ""}},
      // Without a partner only the layer's entries change.
      {"#LayerDraw,\"fg\",\"fade\",\"Cross\";", 1, 0, 1, 7, 0, nullptr, {"", "sysHide_0ms", "keep"},
       {"old", "new", ""}},
      {"#LayerDraw,\"fg\",\"fade\",\"Cross\",\"nobody\";", 1, 0, 1, -1, 0, nullptr,
       {"", "sysHide_0ms", "keep"}, {"old", "new", ""}},
      // Any other word: no transition; the next layer's entry is left alone.
      {"#LayerDraw,\"fg\",\"fade\",\"Plain\",\"bg\";", 1, 0, 0, 0, 0, nullptr, {"", "fade", "keep"},
       {"old", "new", ""}},
      {"#LayerDraw,\"fg\",\"fade\",\"cross\",\"bg\";", 1, 0, 0, 0, 0, nullptr, {"", "fade", "keep"},
       {"old", "new", ""}},
      // With nothing left on the line a string repeats the one before it.
      {"#LayerDraw,\"fg\",\"fade\"", 1, 0, 0, -1, 0, nullptr, {"", "fade", "keep"}, {"old", "new", ""}},
      // A missing motion is found last: what was set before it stays.
      {"#LayerDraw,\"fg\",\"none\",\"Cross\",\"bg\";", 6, 0, 1, 0, 1, kNoMotion,
       {"none", "sysHide_0ms", "keep"}, {"new", "new", ""}},
  };
  // Expands the short names of the table to full paths. An empty name must stay empty, since it
  // stands for a table entry without a picture.
  auto image = [](const char* file) { return *file ? std::string("data/bg/") + file + ".png" : std::string(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " effects " + std::to_string(c.effectSpeed) + " skip " +
                 std::to_string(c.skip));
    NewScene();
    ThreeLayers();
    CDXLAYER& fg = *LayerNamed("fg");
    // These values are planted so that an untouched field can be told from a written one. No layer
    // has id 7, so a target of 7 afterwards means the command left it alone.
    fg.transition = kTransitionBlind;
    fg.targetId = 7;
    // Entry 2 belongs to ev, which no row names. "keep" must survive, or the command has written
    // past the entries of its own layer and its partner.
    std::strcpy(app.saveState.layerMotions[2], "keep");
    app.configData.effectSpeed = c.effectSpeed;
    Run({c.line, "#ExitScp;"}, c.skip);
    if (c.error != nullptr) {
      EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(1, c.error)});
      // When the motion lookup fails the layer gets no motion, yet the transition, target,
      // runToEnd and save entries checked below have already changed.
      EXPECT_EQ(fg.motion, nullptr);
    } else {
      EXPECT_TRUE(backend.boxes.empty());
      EXPECT_EQ(fg.motion, MotionNamed("fade"));
    }
    EXPECT_EQ(fg.transition, c.transition);
    EXPECT_EQ(fg.targetId, c.targetId);
    EXPECT_EQ(fg.runToEnd, c.runToEnd);
    // Entry 0 is the partner bg, 1 is the drawn layer fg and 2 is ev. The index is streamed so a
    // failure names the entry.
    for (int id = 0; id < 3; ++id) {
      EXPECT_STREQ(app.saveState.layerMotions[id], c.motions[id]) << id;
      EXPECT_EQ(app.saveState.layerImages[id], image(c.images[id])) << id;
    }
    EXPECT_STREQ(app.saveState.layerMotions[3], "");
  }
}

TEST_F(LayerCommandTest, BlindTakesItsNumbersAndStartsBothLayersAfresh) {
  // Cutting effects, by an effectSpeed of 6 or by skipping, sets stripCount to 0 in place of the 4
  // in the script and turns runToEnd on. The other Blind numbers are taken over in all three rows.
  struct Case {
    int effectSpeed, skip;
    int stripCount, runToEnd;
  } cases[] = {{1, 0, 4, 0}, {6, 0, 0, 1}, {1, 1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("effects " + std::to_string(c.effectSpeed) + " skip " + std::to_string(c.skip));
    NewScene();
    ThreeLayers();
    CDXLAYER& bg = *LayerNamed("bg");
    CDXLAYER& fg = *LayerNamed("fg");
    // Leftover values are planted on both layers, as if an earlier motion and an earlier Blind had
    // run. Without them the zero checks after the command would prove nothing.
    bg.params[MP::A] = 1;
    fg.params[MP::X] = 50;
    fg.blindWork.frameCount = 9;
    fg.blindWork.stripCounters[0] = 5;
    app.configData.effectSpeed = c.effectSpeed;
    // After the partner, the numbers 2, 4, 3, 10 and 1 go in this order to blindMode, stripCount,
    // delay, stripWidth and delayStep.
    Run({"#LayerDraw,\"fg\",\"fade\",\"Blind\",\"bg\",2,4,3,10,1,6,7,8,1,9,9,9,9,9,9,9;", "#ExitScp;"}, c.skip);
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_EQ(fg.transition, kTransitionBlind);
    EXPECT_EQ(fg.blindMode, 2);
    EXPECT_EQ(fg.stripCount, c.stripCount);
    EXPECT_EQ(fg.delay, 3);
    EXPECT_EQ(fg.stripWidth, 10);
    EXPECT_EQ(fg.delayStep, 1);
    EXPECT_EQ(fg.transitionState, kTransitionFinished);
    EXPECT_EQ(fg.blindWork.frameCount, 0);
    EXPECT_EQ(fg.blindWork.stripCounters[0], 0);
    EXPECT_EQ(fg.runToEnd, c.runToEnd);
    // Both were restarted: the partner hidden, the layer's values reset.
    EXPECT_EQ(bg.params[MP::A], 0);
    EXPECT_EQ(bg.finished, 0);
    EXPECT_EQ(fg.params[MP::X], 0);
    // With effects cut the motion jumps to its end in the next update.
    fg.Update();
    EXPECT_EQ(fg.finished, c.runToEnd);
  }
}

TEST_F(LayerCommandTest, ACrossLeavesTheSceneTheSaveDescribes) {
  ThreeLayers();
  // With effects cut, runToEnd is set and the motion finishes in a single update. The two
  // UpdateAll calls below depend on this; at normal speed "fade" would need many more.
  app.configData.effectSpeed = 6;
  Run({"#LayerDraw,\"fg\",\"fade\",\"Cross\",\"bg\";", "#ExitScp;"});
  scene->UpdateAll();  // the motion runs to its end
  scene->UpdateAll();  // the hand-over
  const SaveState& save = app.saveState;
  for (const char* name : {"bg", "fg"}) {
    SCOPED_TRACE(name);
    const CDXLAYER& layer = *LayerNamed(name);
    // After the hand-over bg shows fg's picture, and fg itself is left with null.png. The save
    // keeps new.png for both, but pairs fg with sysHide_0ms, which matches the live layer's A of
    // 0.
    EXPECT_STREQ(layer.imagePath, layer.id == 0 ? "data/bg/new.png" : "data/dmy/null.png");
    EXPECT_STREQ(save.layerImages[layer.id], "data/bg/new.png");
  }
  EXPECT_EQ(LayerNamed("fg")->params[MP::A], 0);
  EXPECT_STREQ(save.layerMotions[0], "fade");
  EXPECT_STREQ(save.layerMotions[1], "sysHide_0ms");
}

TEST_F(LayerCommandTest, TextLayerDrawGivesTheLayerItsOwnMotion) {
  // No message has been drawn on this layer, so its chars must stay empty: the command sets the
  // layer's own motion and adds no characters.
  Run({"#TextLayer,\"MSG1Lay\",20,30;", "#TextLayerDraw,\"MSG1Lay\",\"sysShow_0ms\";", "#ExitScp;"});
  EXPECT_TRUE(backend.boxes.empty());
  const auto& text = static_cast<const CDXTEXTLAYER&>(*LayerNamed("MSG1Lay"));
  EXPECT_EQ(text.motion, MotionNamed("sysShow_0ms"));
  EXPECT_EQ(text.finished, 0);
  EXPECT_TRUE(text.chars.empty());
  EXPECT_STREQ(app.saveState.layerMotions[0], "sysShow_0ms");
  EXPECT_STREQ(app.saveState.layerMotions[1], "");
}

TEST_F(LayerCommandTest, LayerIdsBeyondTheTablesWriteNoEntry) {
  std::vector<std::string> lines;
  // The per-layer tables have 32 entries, for ids 0 to 31, so L32 and L33 are the first two layers
  // without one.
  for (int i = 0; i < 34; ++i) lines.push_back("#Layer,\"L" + std::to_string(i) + "\";");
  // The draws cover both sides of the limit: L32 to L33 has no entry at either end, while L31 to
  // L32 has one for the drawn layer only.
  lines.insert(lines.end(), {"#LayerLoad,\"L32\",\"data/x.png\";", "#TextLayerLoad,\"L33\",\"data/y.png\";",
                             "#LayerDraw,\"L32\",\"fade\",\"Cross\",\"L33\";",
                             "#LayerDraw,\"L31\",\"fade\",\"Blind\",\"L32\";", "#TextLayerDraw,\"L33\",\"fade\";",
                             "#ExitScp;"});
  Run(lines);
  EXPECT_TRUE(backend.boxes.empty());
  ASSERT_EQ(scene->Count(), 34);

  // Built from zero, so the comparison below also fails if an id past the tables spilled into
  // whatever field follows them.
  SaveState expected{};
  for (int i = 0; i < 32; ++i) std::strcpy(expected.layerNames[i], ("L" + std::to_string(i)).c_str());
  std::strcpy(expected.layerMotions[31], "sysHide_0ms");  // L31 hands over to L32, which has no entry
  EXPECT_EQ(std::memcmp(&app.saveState, &expected, sizeof expected), 0);
  // The layers themselves still work.
  EXPECT_STREQ(LayerNamed("L32")->imagePath, "data/x.png");
  EXPECT_EQ(LayerNamed("L32")->targetId, 33);
  EXPECT_EQ(LayerNamed("L31")->targetId, 32);
  // L33 was made by a plain #Layer, and #TextLayerLoad and #TextLayerDraw accept it all the same.
  EXPECT_EQ(LayerNamed("L33")->motion, MotionNamed("fade"));
  // This id is kept in app and not in a table, so it is recorded even though it is above 31.
  EXPECT_EQ(app.MessageBoxLayerId, 33);
}

TEST_F(LayerCommandTest, AScriptWithoutASceneHasNoLayers) {
  auto script = FromLines({"#Layer,\"a\";", "#Move,\"m\";", ",0,\"X\",1;", ";", "#MsgBox,\"after\";",
                           "#LayerDraw,\"a\",\"sysShow_0ms\";", "#ExitScp;"});
  EXPECT_EQ(script->Execute(), -1);
  EXPECT_EQ(Boxes("情報").size(), 1u);
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(6, kNoLayer)});
}

}  // namespace
