/*
 * Runs small scripts built around #MsgDraw and checks what a message leaves behind: characters on
 * the message layer, the save, the backlog ring and the read flags. Start prepares a script and
 * Execute runs it, returning 0 once it reaches the #InputWait and -1 after an error box. Skip
 * state, read flags and voice settings are planted in app beforehand, since they decide whether
 * the text types itself or appears at once. Tests that run several scripts on one layer first set
 * its finished to 1, because an unfinished message would hold the next one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/system/cmain.h"
#include "tests/script/runner_fixture.h"

using Kestrune::GRAPHICS::CDXLAYER;

namespace {

// Joins the characters back into one string for comparison. Line ends are characters of their own
// on the layer, so they appear in the result as "\n".
std::string TextOf(const Kestrune::GRAPHICS::CDXTEXTLAYER& layer) {
  std::string text;
  for (const auto& character : layer.chars) text += character.text;
  return text;
}

// Takes the destination as an array reference, so its true size is deduced and passed on. A plain
// pointer does not match this overload.
template <std::size_t N>
void CopyText(char (&to)[N], const char* from) {
  Kestrune::SYSTEM::CopyText(to, N, from);
}

}  // namespace

TEST_F(RunnerTest, MsgDrawShowsRecordsAndLogsTheMessage) {
  auto script = Start({"#LabelJump,\"go\";", "@go;", "#MsgDraw,12,\"MsgLay\",\"MsgType\";", "  あい う\tえ", "",
                       "// not shown", "ab c", ";", "#InputWait;"});
  // 99 is the last entry of the ring: the message must be stored there before the cursor moves on.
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
  // Three characters and the line end make four.
  ASSERT_EQ(chars.size(), 4u);
  // Frames are counted from 1, so 0 can mean "not finished yet".
  int first = 0, last = 0;
  for (int frame = 1; frame <= 40; ++frame) {
    scene.UpdateAll();
    if (first == 0 && chars[0].IsFinished()) first = frame;
    if (last == 0 && chars[2].IsFinished()) last = frame;
  }
  // Characters 0 and 2 are two places apart, so at a textSpeed of 3 they finish 2 * 3 = 6 frames
  // apart. The time one character takes cancels out in the difference.
  EXPECT_EQ(last - first, 6);
}

TEST_F(RunnerTest, ReadMessagesArePaleYellowAndNewOnesWhite) {
  // The ids 0, 16384 and -3 are drawn white like a new message, but leave no read flag.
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
    // Ids outside the array have no flag to look at; reading one would go out of bounds.
    if (c.id >= 0 && c.id < ConfigData::kReadFlags) {
      EXPECT_EQ(app.configData.ReadFlags[c.id], c.markedAfter ? 1 : 0);
    }
    // The colour follows the flag as it was before the draw. Id 7 is white the first time although
    // the same step marks it as read.
    EXPECT_EQ(GlyphColour(), c.readBefore ? 0xFFFF99u : 0xFFFFFFu);
  }
}

// Skipping shows the text at once and leaves the voice alone, but still
// writes the backlog entry.
TEST_F(RunnerTest, ASkippedMessageIsShownAtOnceWithoutTouchingTheVoice) {
  WriteFile("v.ogg", "voice");
  // A playing voice and an open choice list are planted: the skipped message must leave the first
  // alone and clear the second.
  app.saveState.voicePlaying = 1;
  CopyText(app.saveState.voiceMotion, "sysSndPlay2");
  app.saveState.choiceListOpen = 1;
  app.configData.skipSetting = 6;
  app.SkipState = 2;
  auto script = Start(Lines(Message(3, "あ", "v.ogg"), {"#InputWait;"}));
  script->Execute();
  EXPECT_EQ(script->typing, 0);
  EXPECT_EQ(script->skipFlag, 1);
  EXPECT_EQ(app.saveState.voicePlaying, 1);
  EXPECT_STREQ(app.saveState.voiceMotion, "sysSndPlay2");
  EXPECT_EQ(app.saveState.choiceListOpen, 0);
  // The voice file is still logged and saved, even though the playing voice is not replaced.
  EXPECT_STREQ(app.backlog.Voice(0), "v.ogg");
  EXPECT_STREQ(app.saveState.voiceFile, "v.ogg");
  EXPECT_EQ(app.BacklogRing->cursor, 1);
}

TEST_F(RunnerTest, UnreadTextStopsASkipOfReadTextOnly) {
  // Only an unread message under setting 7 changes SkipState: from 1 it goes to 2 when skipFlag is
  // set, otherwise to 0, and then the text types itself. Setting 6 skips unread text too, and id 0
  // does not count as unread.
  struct Case {
    int id, read, skipSetting, skipFlag;
    int skipState, skipFlagAfter;
  } cases[] = {
      {4, 0, 7, 1, 2, 1}, {4, 0, 7, 0, 0, 0}, {4, 1, 7, 1, 1, 1}, {4, 0, 6, 1, 1, 1}, {0, 0, 7, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id) + " read " + std::to_string(c.read) + " setting " +
                 std::to_string(c.skipSetting) + " skipFlag " + std::to_string(c.skipFlag));
    MessageLayer()->finished = 1;
    // Set again for each row, because drawing message 4 marks it as read.
    app.configData.ReadFlags[4] = c.read;
    app.configData.skipSetting = c.skipSetting;
    app.SkipState = 1;
    auto script = Start(Lines(Message(c.id, "あ"), {"#InputWait;"}));
    script->skipFlag = c.skipFlag;
    script->Execute();
    EXPECT_EQ(app.SkipState, c.skipState);
    // SkipState 0 and no skipFlag: the message types itself.
    EXPECT_EQ(script->skipFlag, c.skipFlagAfter);
    EXPECT_EQ(script->typing, c.skipFlagAfter == 0 ? 1 : 0);
  }
}

TEST_F(RunnerTest, WithoutTheBarAMessageIsABlankLineAndNotLogged) {
  app.BarMode = 0;
  // With BarMode at 0 the command does not consume its block, so the #MsgBox inside runs as an
  // ordinary command and the message holds just one line end.
  auto script = Start({"#MsgDraw,1,\"MsgLay\",\"MsgType\";", "#MsgBox,\"block\";", ";",
                       "#MsgBox,\"after\";", "#InputWait;"});
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_STREQ(app.saveState.messageText, "\n");
  EXPECT_EQ(TextOf(*MessageLayer()), "\n");
  EXPECT_EQ(*app.backlog.Used(0), 0);
  EXPECT_EQ(app.BacklogRing->cursor, 0);
  EXPECT_EQ(Boxes("情報"), (std::vector<std::string>{"block", "after"}))
      << "the block lines are left to the line loop";
}

TEST_F(RunnerTest, MessageFailures) {
  // BG exists but is not a text layer; #MsgDraw must refuse it with the same box as an unknown
  // name.
  CDXLAYER* plain = scene.CreateLayer("BG", 16, 16);
  ASSERT_NE(plain, nullptr);
  struct Case {
    std::vector<std::string> lines;
    std::string error;
  } cases[] = {
      // Found after the block has been read.
      {{"#MsgDraw,1,\"Nope\",\"MsgType\";", "あ", ";"}, ErrorText(3, "行目：レイヤーが定義されていません")},
      {{"#MsgDraw,1,\"BG\",\"MsgType\";", "あ", ";"}, ErrorText(3, "行目：レイヤーが定義されていません")},
      {{"#MsgDraw,1,\"MsgLay\",\"Nope\";", "あ", ";"}, ErrorText(3, "行目：モーションが定義されていません")},
      {{"#MsgDraw,1,\"MsgLay\";", "あ", ";"},
       ErrorText(1, "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります")},
      {{"#MsgDraw,1/0,\"MsgLay\",\"MsgType\";", "あ", ";"}, ErrorText(1, "行目：式が間違っています。")},
      {{"#MsgDraw,1,\"MsgLay\",\"MsgType\";", "あ"}, ErrorText(3, "行目：スクリプトの終端に達しました。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    backend.boxes.clear();
    MessageLayer()->finished = 1;
    auto script = Start(c.lines);
    EXPECT_EQ(script->Execute(), -1);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{c.error});
  }
  // The block ran out, but the message is still shown.
  EXPECT_EQ(TextOf(*MessageLayer()), "あ\n");
  EXPECT_STREQ(app.backlog.Text(0), "あ\n");
}

TEST_F(RunnerTest, TheVoiceKindFollowsTheFileSize) {
  // The two files sit on either side of the limit: 29999 bytes gives voice kind 2, 30000 bytes
  // gives kind 1.
  WriteFile("short.ogg", std::string(29999, 'v'));
  WriteFile("long.ogg", std::string(30000, 'v'));
  struct Case {
    const char* line;
    int kind, playing;
    const char* motion;
    const char* recorded;
  } cases[] = {
      {"#MsgDraw,1,\"MsgLay\",\"MsgType\",\"short.ogg\";", 2, 1, "sysSndPlay2", "short.ogg"},
      {"#MsgDraw,1,\"MsgLay\",\"MsgType\",\"long.ogg\";", 1, 1, "sysSndPlay2", "long.ogg"},
      // A file that does not load still counts as playing.
      {"#MsgDraw,1,\"MsgLay\",\"MsgType\",\"missing.ogg\";", 2, 1, "sysSndPlay2", "missing.ogg"},
      {"#MsgDraw,1,\"MsgLay\",\"MsgType\";", 0, 0, "sysSndStop", ""},
      {"#MsgDraw,1,\"MsgLay\",\"MsgType\",\"v[x;", 0, 0, "sysSndStop", ""},
      // Nothing left of the line: the voice takes the motion's name.
      {"#MsgDraw,1,\"MsgLay\",\"MsgType\"", 2, 1, "sysSndPlay2", "MsgType"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MessageLayer()->finished = 1;
    auto script = Start({c.line, "あ", ";", "#InputWait;"});
    EXPECT_EQ(script->Execute(), 0);
    EXPECT_EQ(app.saveState.voiceKind, c.kind);
    EXPECT_EQ(app.saveState.voicePlaying, c.playing);
    EXPECT_STREQ(app.saveState.voiceMotion, c.motion);
    EXPECT_STREQ(app.saveState.voiceFile, c.recorded);
  }
}

TEST_F(RunnerTest, ResumedAtAChoiceTheMessageIsShownAtOnce) {
  // The flag alone is enough to show the text at once, with no skip under way. Unlike in a skipped
  // message, it stays set afterwards.
  app.saveState.choiceListOpen = 1;
  auto script = Start(Lines(Message(1, "あ"), {"#InputWait;"}));
  script->Execute();
  EXPECT_EQ(script->skipFlag, 1);
  EXPECT_EQ(script->typing, 0);
  EXPECT_EQ(app.saveState.choiceListOpen, 1);
}

TEST_F(RunnerTest, HidingTheMessageLeavesNothingTyping) {
  // Planted so that the zeros below show the command reset both counters.
  app.AutoWaitFrames = app.AutoVoiceFrames = 9;
  auto script = Start({"#MsgDraw,1,\"MsgLay\",\"HideMsg\";", "あ", ";", "#InputWait;"});
  script->Execute();
  EXPECT_EQ(script->typing, 0);
  EXPECT_EQ(app.AutoWaitFrames, 0);
  EXPECT_EQ(app.AutoVoiceFrames, 0);
}
