// The backlog: three earlier messages at a time from the Backlog, moved
// one message at a time or to either end, with the voice of a row replayed
// on stream channel 4. Always returns into the running game.
#include "engine/graphics/cdxstatictextlayer.h"
#include "engine/graphics/motion_keywords.h"
#include "engine/graphics/system_motions.h"
#include "engine/sound/cc3dsoundbgm.h"
#include "game/app/capp.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/screen_sound.h"
#include "game/screens/screens.h"

using namespace Kestrune::GRAPHICS;

namespace {

// Each number is the element's place in kElements and so its layer index and hit-test result; the
// voice marks of rows 0 to 2 are 2 to 4. Moving a table entry means changing these numbers.
constexpr int kHighlight = 1, kFirstVoiceMark = 2, kBack = 5, kTop = 6, kUp = 7, kDown = 8, kLast = 9;
constexpr int kOverlay = 10;
constexpr int kControls[] = {kBack, kTop, kUp, kDown, kLast};
constexpr int kRows = 3;
constexpr int kRowWidth = 660, kRowHeight = 113;
constexpr int kVoiceChannel = 1, kReplayChannel = 4, kVoiceCategory = 3;
constexpr int kBacklogVoiceHolder = 1;

// Stores start, size and end for each axis: At(760, 218, 40, 40) gives 760, 40, 800, then 218, 40,
// 258.
constexpr ElementRect At(double x, double y, double width, double height) {
  return {x, width, x + width, y, height, y + height};
}
constexpr ElementImage kWhole = ElementImage::Whole, kControl = ElementImage::Control;

constexpr ScreenElement kElements[] = {
    {"lay_bg01", "data/if/if12bg_log.png", At(0, 0, 800, 600), kWhole, kSysShow0ms},
    {"lay_overobj", "data/if/if12obj_over.png", At(44, 59, 714, 127), kWhole, kSysHide0ms},
    {"lay_voiceobj1", "data/if/if12obj_voice.png", At(44, 59, 714, 127), kWhole, kSysHide0ms},
    {"lay_voiceobj2", "data/if/if12obj_voice.png", At(44, 239, 714, 127), kWhole, kSysHide0ms},
    {"lay_voiceobj3", "data/if/if12obj_voice.png", At(44, 419, 714, 127), kWhole, kSysHide0ms},
    {"lay_back", "data/if/if12btn_togame", At(760, 0, 40, 40), kControl, kSysShow0ms},
    {"lay_top", "data/if/if12btn_06", At(760, 218, 40, 40), kControl, kSysShow0ms},
    {"lay_up", "data/if/if12btn_04", At(760, 259, 40, 40), kControl, kSysShow0ms},
    {"lay_down", "data/if/if12btn_03", At(760, 301, 40, 40), kControl, kSysShow0ms},
    {"lay_last", "data/if/if12btn_01", At(760, 342, 40, 40), kControl, kSysShow0ms},
    {"lay_btntemp", "data/if/if12btn_togame", At(760, 0, 40, 40), kControl, kSysHide0ms},
};
constexpr const char* kRowNames[kRows] = {"lay_log01", "lay_log02", "lay_log03"};

// Entries wrap within the 100 of the Backlog.
int Wrap(int entry) { return ((entry % Backlog::kEntries) + Backlog::kEntries) % Backlog::kEntries; }

CDXLAYER* Layer(CAPP& app, int index) {
  return app.BacklogLayers != nullptr ? app.BacklogLayers->Layer(index) : nullptr;
}

// The row's text and voice mark from its entry; -1 leaves it as it is.
void ShowRow(CAPP& app, int row, int entry) {
  const char* text = app.backlog.Text(entry);
  const char* voice = app.backlog.Voice(entry);
  CDXLAYER* layer = app.BacklogTextLayers != nullptr ? app.BacklogTextLayers->Layer(row) : nullptr;
  if (text != nullptr && layer != nullptr && layer->kind == kLayerStaticText)
    static_cast<CDXSTATICTEXTLAYER*>(layer)->PaintText(text, app.BacklogFont, kRowWidth, kRowHeight);
  // RunRows reads this flag, so a row with no voice neither highlights nor answers a click.
  app.BacklogVoiceShown[row] = voice != nullptr && voice[0] != '\0' ? 1 : 0;
  StartSystemMotion(app, Layer(app, kFirstVoiceMark + row), app.BacklogVoiceShown[row] ? kSysShow0ms : kSysHide0ms);
}

// The entry is wrapped per row, so first may lie outside the table: 98 shows 98, 99 and 0, and -1
// shows 99, 0 and 1. The click sound is here, so a move that shows nothing new is silent.
void ShowEntries(CAPP& app, int first) {
  for (int row = 0; row < kRows; ++row) ShowRow(app, row, Wrap(first + row));
  PlayClickSound(app);
}

void SetUp(CAPP& app) {
  if (app.saveState.voicePlaying) app.StreamChannels[kVoiceChannel].Stop();
  app.BacklogLayers = CreateScreenManager(app);
  app.BacklogTextLayers = new CDXLAYERMANAGER(app.direct3DDevice, &app.mouseState, nullptr);
  for (int row = 0; row < kRows; ++row) {
    CDXSTATICTEXTLAYER* layer = app.BacklogTextLayers->CreateStaticTextLayer(kRowNames[row], kRowWidth, kRowHeight);
    if (layer == nullptr) continue;
    StartSystemMotion(app, layer, kSysShow0ms);
    PlaceLayer(*layer, 70, 64 + 180 * row);
  }
  app.BacklogAtTop = app.BacklogAtBottom = 0;
  CreateScreenLayers(app, *app.BacklogLayers, kElements);
  // The ring's positions 0 to 2 fill the rows from top to bottom; position 2 is taken below as the
  // newest message and the first page bottom.
  for (int row = 0; row < kRows; ++row) ShowRow(app, row, app.BacklogRing != nullptr ? app.BacklogRing->Get(row) : -1);
  app.BacklogSetUpDone = 1;
  app.ScreenPhase = 2;
  app.BacklogHoverIndex = app.BacklogLastHover = app.BacklogPressedIndex = app.BacklogLastPressed = 0;
  app.BacklogHoverRow = app.BacklogLastHoverRow = 0;

  const int newest = app.BacklogRing != nullptr ? app.BacklogRing->Get(2) : -1;
  app.BacklogPageRing = new CursorRing;
  app.BacklogPageRing->Init(0, newest);
  app.BacklogPageBottom = app.BacklogNewest = newest;
  // An unused last entry means the table has not wrapped, so the oldest is 0. Otherwise the oldest
  // follows the newest: newest 41 gives 42, newest 99 gives 0.
  app.BacklogOldest = app.backlog.used[Backlog::kEntries - 1] == 0 ? 0 : Wrap(newest + 1);
  app.BacklogReplayStarted = 0;
}

// Turns a clicked control into a page move. page refers to the ring's own cursor and holds the
// entry in the bottom row, so the rows show page - 2 to page and assigning page moves the ring.
// Back only sets phase 3; the screen is taken down on the next call.
void Act(CAPP& app, int control) {
  if (control == kBack) {
    PlayClickSound(app);
    app.ScreenPhase = 3;
    return;
  }
  // Without a newest entry or a page ring only the back control works.
  if (app.BacklogNewest == -1 || app.BacklogPageRing == nullptr) return;
  int& page = app.BacklogPageRing->cursor;
  const int oldest = app.BacklogOldest, newest = app.BacklogNewest;
  switch (control) {
    case kTop:
      // Already at the top: with oldest 0, page 2 shows 0, 1 and 2.
      if (Wrap(page - 2) == oldest) break;
      ShowEntries(app, oldest);
      page = Wrap(oldest + 2);
      app.BacklogAtTop = 1;
      app.BacklogAtBottom = 0;
      break;
    case kUp:
      if (Wrap(page - 2) != oldest) {
        // From page 10, showing 8 to 10, this shows 7 to 9 and page becomes 9.
        ShowEntries(app, page - 3);
        page = Wrap(page - 1);
      }
      // Cleared even when nothing moved, since RunControls shows no pressed image while either
      // flag is set.
      app.BacklogAtTop = app.BacklogAtBottom = 0;
      break;
    case kDown:
      if (page != newest) {
        // From page 9, showing 7 to 9, this shows 8 to 10 and page becomes 10.
        ShowEntries(app, page - 1);
        page = Wrap(page + 1);
      }
      app.BacklogAtTop = app.BacklogAtBottom = 0;
      break;
    case kLast:
      if (page != newest) {
        ShowEntries(app, newest - 2);
        page = newest;
      }
      app.BacklogAtTop = 0;
      app.BacklogAtBottom = 1;
      break;
    default:
      break;
  }
  app.BacklogPageBottom = page;
}

// The voice of the message shown in the row replaces any replay playing.
void ReplayVoice(CAPP& app, int row) {
  // Without a page the row number itself is the entry; with the page bottom at 10, row 0 replays
  // entry 8.
  const int entry = app.BacklogNewest == -1 || app.BacklogPageRing == nullptr
                        ? row
                        : Wrap(app.BacklogPageRing->cursor - 2 + row);
  Kestrune::SOUND::CC3DSoundBGM& channel = app.StreamChannels[kReplayChannel];
  // The channel is stopped and released before the holder that fed the last replay is opened on
  // another file.
  channel.Stop();
  channel.Release();
  Kestrune::SYSTEM::CFILE& holder = app.SoundFileHolders[kBacklogVoiceHolder];
  holder.Open(app.backlog.Voice(entry));
  holder.MakeTempFile(1);
  // A file that did not load or decode leaves the channel silent.
  channel.Create(&app.soundDevice, holder.FileName(), kVoiceCategory, 1, 35);
  // Once, from the first fill on, which already reads the loop flag.
  channel.SetLoop(0);
  channel.Play(0, 0);
  app.BacklogReplayStarted = 1;
}

// A wheel turn or an arrow key stands for the up or down control.
int ScrollControl(CAPP& app, const ScreenEvents& events, ButtonTracking& tracking) {
  MouseState& mouse = app.mouseState;
  const int wheel = mouse.wheel;
  // The wheel wins over the keys, and up over down.
  const int control = wheel > 0 ? kUp : wheel < 0 ? kDown : events.upPress ? kUp : events.downPress ? kDown : 0;
  const CDXLAYER* layer = control != 0 ? Layer(app, control) : nullptr;
  if (layer == nullptr) return 0;
  // Puts the stored pointer one pixel inside the control, so the hit test in RunControls finds it
  // and Act runs as for a click.
  mouse.x = static_cast<int>(layer->params[MP::X] + 1);
  mouse.y = static_cast<int>(layer->params[MP::Y] + 1);
  if (wheel == 0) return control;
  mouse.leftUp = 0;
  tracking.pressed = control;
  if (tracking.pressed != tracking.lastPressed) {
    if (CDXLAYER* overlay = Layer(app, kOverlay)) {
      LoadControlImage(*overlay, kElements[control].image, "_c.png");
      StartSystemMotion(app, overlay, kSysShow0ms);
      PlaceLayer(*overlay, mouse.x, mouse.y);
    }
  }
  tracking.lastPressed = control;
  tracking.hover = 0;
  return control;
}

void RunControls(CAPP& app, const ScreenEvents& events) {
  // Loaded from the app's fields and written back at the end, so hover and press state last from
  // frame to frame.
  ButtonTracking tracking{app.BacklogHoverIndex, app.BacklogLastHover, app.BacklogPressedIndex,
                          app.BacklogLastPressed};
  MouseState& mouse = app.mouseState;
  bool click = events.Click();
  if (const CDXLAYER* back = Layer(app, kBack))
    if (BackOnRightRelease(events, mouse, *back, kBack, tracking)) click = true;
  if (ScrollControl(app, events, tracking) != 0) click = true;

  // Must follow ScrollControl, which may have moved mouse.x and mouse.y.
  const int hit = HitTestControls(*app.BacklogLayers, kControls, mouse.x, mouse.y);
  const CDXLAYER* control = Layer(app, hit);
  if (control != nullptr && click) {
    Act(app, hit);
  } else {
    const bool held = events.Held();
    const double x = control != nullptr ? control->params[MP::X] : 0.0;
    const double y = control != nullptr ? control->params[MP::Y] : 0.0;
    // After top or last no pressed image shows; the over image needs the
    // pointer two pixels inside, so the one a scroll put on the control
    // goes again.
    const bool tracked = control != nullptr && (held ? app.BacklogAtTop == 0 && app.BacklogAtBottom == 0
                                                     : mouse.x >= static_cast<int>(x) + 2 &&
                                                           mouse.y >= static_cast<int>(y) + 2);
    // With the up control at 760, 259, a scroll leaves the pointer at 761, 260, short of the 762,
    // 261 needed, so with nothing held 0 is passed until the mouse moves.
    TrackButtons(app, tracking, Layer(app, kOverlay), tracked ? hit : 0, tracked ? kElements[hit].image : "", x, y,
                 false, held);
  }
  app.BacklogHoverIndex = tracking.hover;
  app.BacklogLastHover = tracking.lastHover;
  app.BacklogPressedIndex = tracking.pressed;
  app.BacklogLastPressed = tracking.lastPressed;
}

bool InsideRow(const MouseState& mouse, int row) {
  // Both edges count: row 1 covers y 239 to 366, and 187 to 238 between rows 0 and 1 belongs to
  // neither.
  return mouse.x >= 44 && mouse.x <= 758 && mouse.y >= 59 + 180 * row && mouse.y <= 186 + 180 * row;
}

// Rows with a voice: a click replays it, hovering highlights the row.
void RunRows(CAPP& app, const ScreenEvents& events) {
  const MouseState& mouse = app.mouseState;
  for (int row = 0; row < kRows; ++row) {
    if (app.BacklogVoiceShown[row] != 1) continue;
    CDXLAYER* mark = Layer(app, kFirstVoiceMark + row);
    if (!InsideRow(mouse, row)) {
      // Brings back the mark that hovering hid.
      StartSystemMotion(app, mark, kSysShow0ms);
      continue;
    }
    if (events.Click()) {
      ReplayVoice(app, row);
      return;
    }
    if (events.Held()) return;
    // Counted from 1, so 0 means no row; the comparison keeps the sound and the motion to the
    // first frame on a row.
    app.BacklogHoverRow = row + 1;
    if (app.BacklogHoverRow != app.BacklogLastHoverRow) {
      CDXLAYER* highlight = Layer(app, kHighlight);
      StartSystemMotion(app, highlight, kSysShow0ms);
      if (highlight != nullptr) PlaceLayer(*highlight, 44, 59 + 180 * row);
      app.BacklogLastHoverRow = app.BacklogHoverRow;
      PlayOverSound(app);
    }
    StartSystemMotion(app, mark, kSysHide0ms);
    return;
  }
  // Reached only when the pointer is on no row with a voice; zeroing both lets the same row
  // highlight again later.
  StartSystemMotion(app, Layer(app, kHighlight), kSysHide0ms);
  app.BacklogHoverRow = app.BacklogLastHoverRow = 0;
}

void Leave(CAPP& app) {
  DeleteScreenManager(app.BacklogLayers);
  DeleteScreenManager(app.BacklogTextLayers);
  CursorRing::Delete(app.BacklogPageRing);
  app.BacklogPageRing = nullptr;
  if (app.BacklogReplayStarted == 1) app.StreamChannels[kReplayChannel].Stop();
  app.BacklogReplayStarted = 0;
  app.BacklogSetUpDone = 0;
  SwitchScreen(app, 9, 2);
}

}  // namespace

// Runs one step per call: phase 1 builds the screen and moves to 2, phase 2 handles input until
// Act sets 3, and phase 3 tears down and returns to the game. The managers are updated after the
// phase's work, so layers made in phase 1 get their first update in the same call.
void RunBacklogScreen(CAPP& app) {
  switch (app.ScreenPhase) {
    case 1:
      SetUp(app);
      break;
    case 2:
      if (app.BacklogLayers != nullptr) {
        const ScreenEvents events = ReadScreenEvents(app.mouseState, app.InputObject);
        RunControls(app, events);
        RunRows(app, events);
      }
      break;
    case 3:
      Leave(app);
      break;
    default:
      break;
  }
  UpdateScreenManager(app.BacklogLayers);
  UpdateScreenManager(app.BacklogTextLayers);
}
