/*
 * Drives the message backlog screen with simulated mouse, wheel and key input, and checks the
 * page, the drawn rows, the button images and the voice replays. The BacklogScreen fixture records
 * messages in the ring, opens the screen through ScreenMode and ScreenPhase, and runs frames after
 * each input. The tests add their messages before Open, whose first frame settles the newest and
 * oldest entries. ExpectRows paints the wanted rows with a layer manager of its own and compares
 * pixels, so no stored picture is needed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/graphics/cdxstatictextlayer.h"
#include "engine/graphics/system_motions.h"
#include "engine/sound/cc3dsoundbgm.h"
#include "game/screens/screen_pattern.h"
#include "tests/screens/ogg_fixture.h"
#include "tests/screens/screen_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::DIK_DOWN;
using platform::DIK_UP;

namespace {

// Indexes of the button layers in BacklogLayers, which the hover and pressed fields also use, with
// 0 for none. Layer 1 is the row highlight, 2 to 4 are the voice marks of the three rows, and 10
// is the overlay that shows a button's over or pressed image.
constexpr int kBack = 5, kTop = 6, kUp = 7, kDown = 8, kLast = 9;
const char* const kVoiceData = TW_TEST_DATA "/voice.ogg";

class BacklogScreen : public ScreenFixture {
 protected:
  BacklogScreen() {
    Boot();
    app.ScreenMode = 9;  // the game beneath
  }

  // As the message command records a message: at the ring's cursor, which
  // then moves on.
  void AddMessage(int n, bool withVoice = true) {
    char text[64], voice[64];
    std::snprintf(text, sizeof text, "%d番目のメッセージ", n);
    std::snprintf(voice, sizeof voice, "voice/v%03d.ogg", n);
    // Read before Advance moves the cursor, so that text, voice and used flag land in the same
    // entry.
    const int at = app.BacklogRing->cursor;
    Kestrune::SYSTEM::CopyText(app.backlog.texts[at], 256, text);
    // An empty voice path is what marks a message without a voice.
    Kestrune::SYSTEM::CopyText(app.backlog.voices[at], 64, withVoice ? voice : "");
    app.backlog.used[at] = 1;
    app.BacklogRing->Advance();
    // The file's content names its message, so a test can tell from the bytes alone which voice
    // was replayed.
    if (withVoice) ScratchDir::Write(voice, "voice of message " + std::to_string(n));
  }
  void AddMessages(int count) {
    for (int n = 0; n < count; ++n) AddMessage(n);
  }
  // Phase 1 asks for set-up, which one frame carries out before moving to phase 2. A failed
  // assertion here leaves only Open, not the test that called it.
  void Open() {
    app.ScreenMode = 19;
    app.ScreenPhase = 1;
    Frame();
    ASSERT_EQ(app.ScreenPhase, 2);
  }
  // Press and release both arrive before the one frame that handles them. Tests that need to see a
  // button held down send the two apart.
  void Click(int x, int y) {
    MoveTo(x, y);
    LeftDown(x, y);
    LeftUp(x, y);
    Frame();
  }
  // The height comes from the layer itself, 10 pixels below its top, while x = 772 lies in the
  // column the buttons share.
  void ClickControl(int control) { Click(772, Y(*Control(control)) + 10); }
  void Wheel(int delta) {
    // The delta travels in the high 16 bits of the low 32. Going through an unsigned 16-bit value
    // turns -120 into 0xFF88 and keeps the sign from spreading into the bits above.
    Send(platform::MessageKind::MouseWheel, static_cast<std::uint64_t>(static_cast<std::uint16_t>(delta)) << 16,
         Point(300, 300));
    Frame();
  }
  // Press and release get a frame each, so a following Key counts as a new press.
  void Key(std::uint8_t scanCode) {
    PressKey(scanCode);
    Frame();
    LiftKey(scanCode);
    Frame();
  }
  // The leave frame has run: the game resumes without set-up, and what the
  // screen made is gone.
  void ExpectBackInTheGame() {
    EXPECT_EQ(app.ScreenMode, 9);
    EXPECT_EQ(app.ScreenPhase, 2);
    EXPECT_EQ(app.BacklogLayers, nullptr);
    EXPECT_EQ(app.BacklogTextLayers, nullptr);
    EXPECT_EQ(app.BacklogPageRing, nullptr);
    EXPECT_EQ(app.BacklogReplayStarted, 0);
    EXPECT_EQ(app.BacklogSetUpDone, 0);
    app.ScreenMode = 0;  // the game screen beneath is not what this tests
  }
  CDXLAYER* Control(int index) { return app.BacklogLayers->Layer(index); }
  CDXLAYER* Overlay() { return Control(10); }
  // The ring entry shown in the bottom row; with three messages or more, the two entries before it
  // fill the rows above.
  int Page() const { return app.BacklogPageRing->cursor; }

  // The text rows as drawn, beside the same rows painted with entries a, b
  // and c (-1 empty) by a manager of the test's own.
  std::vector<std::uint32_t> RowPixels() {
    app.Render();
    std::vector<std::uint32_t> rows;
    // The rows start at 64, 244 and 424 and are 113 high, so this one block covers all three and
    // the gaps between them.
    for (int y = 64; y < 424 + 113; ++y)
      for (int x = 70; x < 730; ++x) rows.push_back(Pixel(x, y));
    return rows;
  }
  void ExpectRows(int a, int b, int c) {
    CDXLAYERMANAGER reference(app.direct3DDevice, &app.mouseState, nullptr);
    const int entries[3] = {a, b, c};
    for (int row = 0; row < 3; ++row) {
      CDXSTATICTEXTLAYER* layer = reference.CreateStaticTextLayer("row", 660, 113);
      StartSystemMotion(app, layer, kSysShow0ms);
      PlaceLayer(*layer, 70, 64 + 180 * row);
      if (entries[row] >= 0) layer->PaintText(app.backlog.texts[entries[row]], app.BacklogFont, 660, 113);
    }
    reference.UpdateAll();
    CDXLAYERMANAGER* shown = app.BacklogTextLayers;
    // The reference takes the place of the screen's own text layers, so both pictures pass through
    // the same Render over the same background.
    app.BacklogTextLayers = &reference;
    const std::vector<std::uint32_t> expected = RowPixels();
    // Put back before any assertion can leave the function, because reference is destroyed at its
    // end.
    app.BacklogTextLayers = shown;
    // Guards against two blank pictures passing as a match. With no entry in the first row there
    // may be no text to find, so the check is skipped.
    int lit = 0;
    for (std::uint32_t p : expected) lit += (p & 0xFF) > 0x80;
    ASSERT_TRUE(a < 0 || lit > 100) << "the reference shows text";
    EXPECT_TRUE(RowPixels() == expected) << "rows should show " << a << ", " << b << ", " << c;
  }
  // What the backlog-voice holder last exported.
  std::string ReplayedBytes() {
    const std::string& file = app.SoundFileHolders[1].FileName();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    // A missing file gives an empty string, which then fails the caller's comparison.
    if (f == nullptr) return "";
    std::string bytes;
    for (int ch; (ch = std::fgetc(f)) != EOF;) bytes += static_cast<char>(ch);
    std::fclose(f);
    return bytes;
  }
};

TEST_F(BacklogScreen, OpensOnTheNewestThreeMessages) {
  AddMessages(5);
  Open();
  ASSERT_NE(app.BacklogLayers, nullptr);
  EXPECT_EQ(app.BacklogLayers->Count(), 11);
  EXPECT_EQ(app.BacklogLayers->input, app.InputObject);
  ASSERT_NE(app.BacklogTextLayers, nullptr);
  EXPECT_EQ(app.BacklogTextLayers->input, nullptr);
  CDXLAYER* bottom = Named(app.BacklogTextLayers, "lay_log03");
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(X(*bottom), 70);
  EXPECT_EQ(Y(*bottom), 424);
  // Five messages fill entries 0 to 4, so the bottom row shows entry 4.
  EXPECT_EQ(Page(), 4);
  EXPECT_EQ(app.BacklogPageRing->capacity, 0);
  EXPECT_EQ(app.BacklogPageBottom, 4);
  EXPECT_EQ(app.BacklogNewest, 4);
  EXPECT_EQ(app.BacklogOldest, 0);
  EXPECT_EQ(app.BacklogSetUpDone, 1);
  EXPECT_EQ(Control(1)->motion, SystemMotion(app, kSysHide0ms)) << "the highlight";
  EXPECT_EQ(Overlay()->motion, SystemMotion(app, kSysHide0ms));
  for (int mark = 2; mark <= 4; ++mark) EXPECT_EQ(Control(mark)->motion, SystemMotion(app, kSysShow0ms));
  ExpectRows(2, 3, 4);
}

TEST_F(BacklogScreen, WithFewerThanThreeMessagesTheRowsFillFromTheTopAndNothingScrolls) {
  AddMessage(0);
  AddMessage(1, false);
  Open();
  // -1 means that there are too few messages to scroll, and the inputs below must then change
  // nothing.
  EXPECT_EQ(app.BacklogNewest, -1);
  EXPECT_EQ(app.BacklogVoiceShown[0], 1);
  EXPECT_EQ(app.BacklogVoiceShown[1], 0);
  EXPECT_EQ(app.BacklogVoiceShown[2], 0);
  EXPECT_EQ(Control(3)->motion, SystemMotion(app, kSysHide0ms)) << "no voice mark on a row without voice";
  ExpectRows(0, 1, -1);
  for (int control : {kTop, kUp, kDown, kLast}) ClickControl(control);
  Wheel(120);
  Wheel(-120);
  Key(DIK_UP);
  Key(DIK_DOWN);
  EXPECT_EQ(app.ScreenMode, 19);
  EXPECT_EQ(app.BacklogAtTop + app.BacklogAtBottom, 0);
  ExpectRows(0, 1, -1);

  // Rows without an entry replay nothing; the first row replays its voice.
  Click(300, 440);
  EXPECT_EQ(app.BacklogReplayStarted, 0);
  Click(300, 100);
  EXPECT_EQ(app.BacklogReplayStarted, 1);
  EXPECT_EQ(ReplayedBytes(), "voice of message 0");
}

// The steps run on one open screen, so each starts from the page and flags the one before it left.
struct Step {
  const char* what;
  char kind;  // 'c' a control clicked, 'w' a wheel delta, 'k' an arrow key
  int value;
  int first;  // the entry now in the top row
  int atTop, atBottom;
};

TEST_F(BacklogScreen, TheControlsTheWheelAndTheArrowsMoveBetweenTheOldestAndNewestPages) {
  AddMessages(10);
  Open();
  // With ten messages the top row can show entries 0 to 7. In these steps top and last set their
  // flag even when the page is already there, and the other moves clear both flags even when they
  // cannot move, as in "up at the oldest".
  const Step steps[] = {
      {"down at the newest", 'c', kDown, 7, 0, 0}, {"last at the newest", 'c', kLast, 7, 0, 1},
      {"up", 'c', kUp, 6, 0, 0},                   {"wheel forward", 'w', 120, 5, 0, 0},
      {"wheel back", 'w', -120, 6, 0, 0},          {"up arrow", 'k', DIK_UP, 5, 0, 0},
      {"down arrow", 'k', DIK_DOWN, 6, 0, 0},      {"top", 'c', kTop, 0, 1, 0},
      {"top at the oldest", 'c', kTop, 0, 1, 0},   {"up at the oldest", 'c', kUp, 0, 0, 0},
      {"down", 'c', kDown, 1, 0, 0},               {"last", 'c', kLast, 7, 0, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.kind == 'c') ClickControl(step.value);
    if (step.kind == 'w') Wheel(step.value);
    if (step.kind == 'k') Key(static_cast<std::uint8_t>(step.value));
    EXPECT_EQ(Page(), step.first + 2);
    EXPECT_EQ(app.BacklogPageBottom, step.first + 2);
    EXPECT_EQ(app.BacklogAtTop, step.atTop);
    EXPECT_EQ(app.BacklogAtBottom, step.atBottom);
    ExpectRows(step.first, step.first + 1, step.first + 2);
  }
  EXPECT_EQ(app.ScreenMode, 19);
}

TEST_F(BacklogScreen, AfterMoreThanAHundredMessagesThePagesWrapAndEachRowReplaysItsOwnVoice) {
  AddMessages(130);  // entries 0 to 29 hold messages 100 to 129
  Open();
  EXPECT_EQ(app.BacklogNewest, 29);
  // The ring holds 100 entries, so message 130 would overwrite entry 30 next, which makes that one
  // the oldest.
  EXPECT_EQ(app.BacklogOldest, 30);
  ExpectRows(27, 28, 29);
  ClickControl(kTop);
  EXPECT_EQ(Page(), 32);
  ExpectRows(30, 31, 32);
  ClickControl(kUp);
  EXPECT_EQ(Page(), 32) << "the three after the newest are the oldest";

  ClickControl(kLast);
  // From entry 29, 28 steps up reach entry 1, and its page runs across the ring's end: entries 99,
  // 0 and 1.
  for (int i = 0; i < 28; ++i) ClickControl(kUp);
  EXPECT_EQ(Page(), 1);
  ExpectRows(99, 0, 1);
  // Entry 99 still holds message 99, while entries 0 and 1 were overwritten by messages 100 and
  // 101.
  const struct {
    int y;
    const char* voice;
  } rows[] = {{100, "voice of message 99"}, {280, "voice of message 100"}, {460, "voice of message 101"}};
  for (const auto& row : rows) {
    Click(300, row.y);
    EXPECT_EQ(ReplayedBytes(), row.voice);
  }
  ClickControl(kUp);
  ExpectRows(98, 99, 0);
  Click(300, 100);
  EXPECT_EQ(ReplayedBytes(), "voice of message 98");
}

// A replayed voice plays once from its first fill, whatever loop flag its
// channel had.
TEST_F(BacklogScreen, AReplayPlaysTheVoiceOnce) {
  AddMessages(4);
  ScratchDir::Write("voice/v002.ogg", ToneOgg(8000));  // one second
  Kestrune::SOUND::CC3DSoundBGM& replay = app.StreamChannels[4];
  ASSERT_EQ(replay.Create(&app.soundDevice, kVoiceData, 3, 1, 35), 1);
  // The loop flag is set on purpose, so the replay has to clear it.
  replay.SetLoop(1);
  Open();
  Click(300, 280);  // row 2: message 2
  ASSERT_EQ(replay.playing, 1);
  backend.audio.Capture(replay.soundBuffer);
  // Four seconds leave room for the one-second voice to repeat. A single play gives about 8000
  // loud samples, and the bounds of 6400 and 9600 rule out a second one.
  backend.AdvanceMs(4000);
  const Loudness heard = MeasureTone(backend.audio.Heard(replay.soundBuffer));
  EXPECT_GT(heard.loud, 8000u * 8 / 10);
  EXPECT_LT(heard.loud, 8000u * 12 / 10);
}

TEST_F(BacklogScreen, TheVoiceOnScreenStopsAndAReplayPlaysOnChannelFourUntilTheScreenIsLeft) {
  AddMessages(4);
  // These two messages need real audio, because the plain text AddMessage writes cannot be decoded
  // and played.
  ScratchDir::Write("voice/v002.ogg", ScratchDir::Read(kVoiceData));
  ScratchDir::Write("voice/v003.ogg", ScratchDir::Read(kVoiceData));
  Kestrune::SOUND::CC3DSoundBGM& voice = app.StreamChannels[1];
  Kestrune::SOUND::CC3DSoundBGM& replay = app.StreamChannels[4];
  ASSERT_EQ(voice.Create(&app.soundDevice, kVoiceData, 3, 1, 10), 1);
  ASSERT_EQ(voice.Play(0, 0), 1);
  // Together with the playing channel 1 this is a message voice still sounding as the backlog
  // opens, which Open must stop.
  app.saveState.voicePlaying = 1;
  Open();
  EXPECT_EQ(voice.playing, 0);

  Click(300, 280);  // row 2: message 2
  EXPECT_EQ(replay.playing, 1);
  EXPECT_EQ(replay.category, 3);
  EXPECT_EQ(replay.segments, 1);
  EXPECT_EQ(replay.seconds, 35);
  EXPECT_EQ(replay.path, app.SoundFileHolders[1].FileName());
  EXPECT_EQ(replay.source->loop, 0);
  // The page moves from messages 1, 2, 3 to 0, 1, 2, so message 2 goes from the second row to the
  // third.
  ClickControl(kUp);
  Frames(5);
  EXPECT_EQ(replay.playing, 1) << "moving the page keeps it playing";
  Click(300, 460);  // row 3 now shows message 2: the new replay replaces the first
  EXPECT_EQ(replay.playing, 1);

  RightUp(300, 300);
  // Leaving takes two frames, as with the back button: one to handle the click and one to take the
  // screen down.
  Frame();
  Frame();
  EXPECT_EQ(replay.playing, 0);
  ExpectBackInTheGame();
}

TEST_F(BacklogScreen, TheBackButtonReturnsToTheGame) {
  AddMessages(3);
  Open();
  ClickControl(kBack);
  // The click only changes the phase; the next frame does the leaving.
  EXPECT_EQ(app.ScreenPhase, 3);
  Frame();
  ExpectBackInTheGame();
}

TEST_F(BacklogScreen, AfterTopOrLastNoPressedImageShowsUntilUpOrDownIsClicked) {
  AddMessages(10);
  Open();
  ClickControl(kLast);
  // This point lies on the down button, as the last checks of this test show.
  MoveTo(772, 310);
  LeftDown(772, 310);
  Frame();
  // BacklogAtBottom is still set from the click on last, and that keeps the pressed image hidden.
  EXPECT_EQ(app.BacklogPressedIndex, 0);
  EXPECT_EQ(Overlay()->motion, SystemMotion(app, kSysHide0ms));
  LeftUp(772, 310);
  Frame();  // down: cannot move, but the flags go
  EXPECT_EQ(app.BacklogAtBottom, 0);
  // The same press as before, but with the flag cleared it now shows the image.
  LeftDown(772, 310);
  Frame();
  EXPECT_EQ(app.BacklogPressedIndex, kDown);
  EXPECT_STREQ(Overlay()->imagePath, "data/if/if12btn_03_c.png");
  EXPECT_EQ(Overlay()->motion, SystemMotion(app, kSysShow0ms));
}

TEST_F(BacklogScreen, TheOverImageNeedsThePointerTwoPixelsInside) {
  AddMessages(3);
  Open();
  // The up button's layer starts at (760, 259), so this point is one pixel inside and the next,
  // (762, 261), is two.
  MoveTo(761, 260);
  Frame();
  EXPECT_EQ(app.BacklogHoverIndex, 0);
  EXPECT_EQ(Overlay()->motion, SystemMotion(app, kSysHide0ms));
  MoveTo(762, 261);
  Frame();
  EXPECT_EQ(app.BacklogHoverIndex, kUp);
  EXPECT_STREQ(Overlay()->imagePath, "data/if/if12btn_04_o.png");
  EXPECT_EQ(X(*Overlay()), 760);
  EXPECT_EQ(Y(*Overlay()), 259);

  // A wheel turn shows the pressed image where it put the pointer, for
  // that frame only.
  Wheel(120);
  EXPECT_STREQ(Overlay()->imagePath, "data/if/if12btn_04_c.png");
  EXPECT_EQ(app.BacklogLastPressed, kUp);
  Frame();
  EXPECT_EQ(Overlay()->motion, SystemMotion(app, kSysHide0ms));
}

TEST_F(BacklogScreen, HoveringARowWithAVoiceHighlightsItInPlaceOfItsVoiceMark) {
  AddMessage(0, false);
  AddMessage(1);
  AddMessage(2);
  Open();
  CDXLAYER* highlight = Control(1);
  MoveTo(400, 300);  // row 2
  Frame();
  EXPECT_EQ(app.BacklogHoverRow, 2);
  EXPECT_EQ(app.BacklogLastHoverRow, 2);
  EXPECT_EQ(highlight->motion, SystemMotion(app, kSysShow0ms));
  // The highlight sits 5 pixels above its row: 244 - 5 = 239 for row 2, and 424 - 5 = 419 for row
  // 3.
  EXPECT_EQ(Y(*highlight), 239);
  // A row's voice mark is the layer one above its number, so row 2 has layer 3. It returns once
  // the pointer moves to row 3.
  EXPECT_EQ(Control(3)->motion, SystemMotion(app, kSysHide0ms));
  MoveTo(400, 480);  // row 3
  Frame();
  EXPECT_EQ(Y(*highlight), 419);
  EXPECT_EQ(Control(3)->motion, SystemMotion(app, kSysShow0ms));
  EXPECT_EQ(Control(4)->motion, SystemMotion(app, kSysHide0ms));
  MoveTo(400, 100);  // row 1 has no voice
  Frame();
  EXPECT_EQ(highlight->motion, SystemMotion(app, kSysHide0ms));
  EXPECT_EQ(app.BacklogHoverRow + app.BacklogLastHoverRow, 0);
  Click(400, 100);
  EXPECT_EQ(app.BacklogReplayStarted, 0);
}

}  // namespace
