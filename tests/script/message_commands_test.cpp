#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/system_motions.h"
#include "tests/script/runner_fixture.h"

using Kestrune::GRAPHICS::kSysHide0ms;

namespace {

std::string TextOf(const Kestrune::GRAPHICS::CDXTEXTLAYER& layer) {
  std::string text;
  for (const auto& character : layer.chars) text += character.text;
  return text;
}

}  // namespace

TEST_F(RunnerTest, MsgDrawShowsRecordsAndLogsTheMessage) {
  auto script = Start({"#LabelJump,\"go\";", "@go;", "#MsgDraw,12,\"MsgLay\",\"MsgType\";", "  あい う\tえ", "",
                       "// not shown", "ab c", ";", "#InputWait;"});
  app.BacklogRing->cursor = 99;
  EXPECT_EQ(script->Execute(), 0);
  const SaveState& save = app.saveState;
  EXPECT_EQ(save.resumeLine, 3);
  EXPECT_EQ(save.messageId, 12);
  EXPECT_STREQ(save.messageLayer, "MsgLay");
  EXPECT_STREQ(save.messageMotion, "MsgType");
  EXPECT_STREQ(save.messageText, "あいうえ\nabc\n");
  EXPECT_EQ(TextOf(*MessageLayer()), "あいうえ\nabc\n");
  EXPECT_STREQ(app.backlog.Text(99), "あいうえ\nabc\n");
  EXPECT_EQ(*app.backlog.Used(99), 1);
  EXPECT_EQ(app.BacklogRing->cursor, 0) << "the ring wraps after 99";
  EXPECT_EQ(app.configData.ReadFlags[12], 1);
  EXPECT_EQ(script->typing, 1);
  EXPECT_EQ(script->textLayerIds[0], 0);
  EXPECT_EQ(app.MessageLayerId, 0);
  EXPECT_EQ(script->textMotionIds[0], motions.FindMotion("MsgType"));
  EXPECT_EQ(app.MessageMotionId, motions.FindMotion("MsgType"));
  EXPECT_STREQ(save.voiceMotion, "sysSndStop");
  EXPECT_EQ(save.voicePlaying, 0);
  EXPECT_EQ(script->clicksLeft, 1) << "the step went on to the wait";
}

// Characters start one after another, textSpeed frames apart.
TEST_F(RunnerTest, MsgDrawStaggersTheCharactersByTheTextSpeed) {
  app.configData.textSpeed = 3;
  auto script = Start(Lines(Message(1, "あいう"), {"#InputWait;"}));
  script->Execute();
  const auto& chars = MessageLayer()->chars;
  ASSERT_EQ(chars.size(), 4u);
  int first = 0, last = 0;
  for (int frame = 1; frame <= 40; ++frame) {
    scene.UpdateAll();
    if (first == 0 && chars[0].IsFinished()) first = frame;
    if (last == 0 && chars[2].IsFinished()) last = frame;
  }
  EXPECT_EQ(last - first, 6);
}

TEST_F(RunnerTest, ReadMessagesArePaleYellowAndNewOnesWhite) {
  struct Case {
    int id;
    bool readBefore, markedAfter;
  } cases[] = {{7, false, true}, {7, true, true}, {0, false, false}, {16384, false, false}, {-3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id) + (c.readBefore ? " read" : " new"));
    std::memset(app.configData.ReadFlags, 0, sizeof app.configData.ReadFlags);
    MessageLayer()->finished = 1;  // the last case's message would hold the step
    if (c.readBefore) app.configData.ReadFlags[c.id] = 1;
    auto script = Start(Lines(Message(c.id, "あ"), {"#InputWait;"}));
    EXPECT_EQ(script->Execute(), 0);
    if (c.id >= 0 && c.id < ConfigData::kReadFlags) {
      EXPECT_EQ(app.configData.ReadFlags[c.id], c.markedAfter ? 1 : 0);
    }
    EXPECT_EQ(GlyphColour(), c.readBefore ? 0xFFFF99u : 0xFFFFFFu);
  }
}
