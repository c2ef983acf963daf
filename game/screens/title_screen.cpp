// The title: a background and one column of five buttons, each row drawn
// by its own normal, over and pressed layers. The same layers carry the
// main menu and the extras menu; switching reloads their pictures in place.
#include <cstdio>
#include <cstring>

#include "engine/graphics/system_motions.h"
#include "game/app/capp.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/screen_sound.h"
#include "game/screens/screens.h"
#include "game/screens/story_state.h"
#include "game/screens/stream_files.h"

using namespace Kestrune::GRAPHICS;

namespace {

constexpr int kRows = 5;
constexpr int kLayerCount = 1 + 3 * kRows;
constexpr double kRowX = 329, kRowWidth = 145, kRowHeight = 36, kFirstRowY = 361, kRowPitch = 49;
constexpr const char kBackground[] = "data/if/if03bg_title.png";
constexpr const char kTitleMusic[] = "data/bgm/bgm00.ogg";
constexpr int kMusicCategory = 2, kMusicSegments = 32, kMusicSeconds = 10;

// Button bases of rows 1 to 5 in each menu.
constexpr const char* kMainBases[kRows] = {"data/if/if03btn_hazime", "data/if/if03btn_tuzuki", "data/if/if03btn_omake",
                                           "data/if/if03btn_config", "data/if/if03btn_end"};
constexpr const char* kExtrasBases[kRows] = {"data/if/if03btn_cg", "data/if/if03btn_sce", "data/if/if03btn_bgm",
                                             "data/if/if03btn_title", "data/if/if03btn_end"};
constexpr const char kStates[3] = {'n', 'o', 'c'};  // a row's layers in order

// A row's normal layer index, top to bottom, then the end mark.
constexpr int kFocusOrder[kRows + 1] = {1, 4, 7, 10, 13, -1};

// The tables of the sixteen layers, rebuilt every frame.
struct TitleTables {
  char names[kLayerCount][64];
  char mainImages[kLayerCount][64];
  char extrasImages[kLayerCount][64];
  ScreenElement elements[kLayerCount];
};

// The elements carry the pictures of the menu shown.
void BuildTables(TitleTables& t, int extras) {
  std::snprintf(t.names[0], 64, "lay_bg01");
  std::snprintf(t.mainImages[0], 64, "%s", kBackground);
  std::snprintf(t.extrasImages[0], 64, "%s", kBackground);
  t.elements[0] = {t.names[0], kBackground, {0, 800, 800, 0, 600, 600}, ElementImage::Whole, kSysFadein250ms};
  for (int row = 0; row < kRows; ++row) {
    const double y = kFirstRowY + kRowPitch * row;
    for (int state = 0; state < 3; ++state) {
      const int i = 1 + 3 * row + state;
      std::snprintf(t.names[i], 64, "lay_if%02d%c", row + 1, kStates[state]);
      std::snprintf(t.mainImages[i], 64, "%s_%c.png", kMainBases[row], kStates[state]);
      std::snprintf(t.extrasImages[i], 64, "%s_%c.png", kExtrasBases[row], kStates[state]);
      t.elements[i] = {t.names[i], extras ? t.extrasImages[i] : t.mainImages[i], {kRowX, kRowWidth, kRowX + kRowWidth, y, kRowHeight, y + kRowHeight},
                       ElementImage::Whole, state == 0 ? kSysFadein250ms : kSysHide0ms};
    }
  }
}

CDXLAYER* TitleLayer(CAPP& app, int index) { return app.TitleLayers->Layer(index); }

void PlaceAt(CAPP& app, const TitleTables& t, int index) {
  CDXLAYER* layer = TitleLayer(app, index);
  if (layer != nullptr) PlaceLayer(*layer, t.elements[index].rect.x, t.elements[index].rect.y);
}

// Every layer takes the menu's picture and goes back to its place; the
// over and pressed layers are hidden, the rest keep their motions.
void ShowMenu(CAPP& app, const TitleTables& t, int extras) {
  for (int i = 0; i < kLayerCount; ++i) {
    CDXLAYER* layer = TitleLayer(app, i);
    if (layer == nullptr) continue;
    layer->LoadImage(extras ? t.extrasImages[i] : t.mainImages[i]);
    if (i > 0 && (i - 1) % 3 != 0) StartSystemMotion(app, layer, kSysHide0ms);
    PlaceAt(app, t, i);
  }
  app.TitleExtrasShown = extras;
}

void StoreSettings(CAPP& app) { app.settingsFile.Store(app.configData); }

void StartTitleMusic(CAPP& app) {
  CreateStreamFromFile(app, 0, app.SoundFileHolders[kMusicHolder], kTitleMusic, kMusicCategory, kMusicSegments,
                       kMusicSeconds);
  // Before playing: the first fill already reads the loop flag.
  SetStreamLoop(app, 0, 1);
  PlayStreamChannel(app, 0);
}

void SetUp(CAPP& app, const TitleTables& t) {
  StopStreamChannels(app, 0, 3);
  app.saveState.localClear = 0;
  std::memset(app.saveState.RouteFlags, 0, sizeof app.saveState.RouteFlags);
  if (app.TitleSetUpStarted == 0) {
    app.TitleLayers = CreateScreenManager(app);
    CreateScreenLayers(app, *app.TitleLayers, t.elements);
    app.TitleSetUpStarted = 1;
    std::memset(app.TitleHoverFrames, 0, sizeof app.TitleHoverFrames);
  } else if (AllLayersFinished(*app.TitleLayers)) {
    app.ScreenPhase = 2;
    app.TitleSetUpStarted = 0;
    app.TitleFocus = -1;
    StartTitleMusic(app);
  }
  StoreSettings(app);
}

void Leave(CAPP& app, int mode) {
  app.TitleNextMode = mode;
  app.ScreenPhase = 3;
}

void RunAction(CAPP& app, const TitleTables& t, int row) {
  if (app.TitleExtrasShown == 0) {
    switch (row) {
      case 1: Leave(app, 9); break;
      case 2:
        app.LoadReturnMode = 8;
        Leave(app, 10);
        break;
      case 3: ShowMenu(app, t, 1); break;
      case 4:
        app.ConfigReturnMode = 8;
        Leave(app, 15);
        break;
      case 5: app.QuitRequest = 2; break;
    }
    return;
  }
  switch (row) {
    case 1:
      app.CgGalleryPage = 0;
      Leave(app, 11);
      break;
    case 2:
      app.SceneGalleryPage = 0;
      Leave(app, 12);
      break;
    case 3: Leave(app, 14); break;
    case 4: ShowMenu(app, t, 0); break;
    case 5: app.QuitRequest = 2; break;
  }
}

// Shows one of a row's three layers (0 normal, 1 over, 2 pressed), hides
// the other two and puts all three back to the row's place.
void ShowRowState(CAPP& app, const TitleTables& t, int row, int shown) {
  for (int state = 0; state < 3; ++state) {
    const int i = 1 + 3 * (row - 1) + state;
    StartSystemMotion(app, TitleLayer(app, i), state == shown ? kSysShow0ms : kSysHide0ms);
    PlaceAt(app, t, i);
  }
}

bool HoldsPoint(int row, int x, int y) {
  const int top = static_cast<int>(kFirstRowY + kRowPitch * (row - 1));
  return x >= kRowX && x <= kRowX + kRowWidth && y >= top && y <= top + kRowHeight;
}

void Run(CAPP& app, const TitleTables& t) {
  // Whatever way the last story ended, the next one is an ordinary game.
  app.ReplayState = 0;
  app.AfterGameMode = 8;
  app.SlotListPage = app.configData.lastSavePage;
  const ScreenEvents events = ReadScreenEvents(app.mouseState, app.InputObject);
  StepKeyboardFocus(app.TitleFocus, kFocusOrder, t.elements, events, app.mouseState);
  const int x = app.mouseState.x, y = app.mouseState.y;
  for (int row = 1; row <= kRows; ++row) {
    int& hover = app.TitleHoverFrames[row];
    if (!HoldsPoint(row, x, y)) {
      ShowRowState(app, t, row, 0);
      hover = 0;
    } else if (events.Held()) {
      ShowRowState(app, t, row, 2);
    } else if (events.Click()) {
      hover = 0;
      PlayClickSound(app);
      RunAction(app, t, row);
      return;
    } else {
      ShowRowState(app, t, row, 1);
      const int frames = hover;
      std::memset(app.TitleHoverFrames, 0, sizeof app.TitleHoverFrames);
      hover = frames + 1;
    }
  }
}

void LeaveTitle(CAPP& app) {
  StopStreamChannels(app, 1, 3);
  ClearBacklog(app);
  StoreSettings(app);
  DeleteScreenManager(app.TitleLayers);
  SwitchScreen(app, app.TitleNextMode, 1);
}

}  // namespace

void RunTitleScreen(CAPP& app) {
  TitleTables tables;
  BuildTables(tables, app.TitleExtrasShown);
  switch (app.ScreenPhase) {
    case 1: SetUp(app, tables); break;
    case 2:
      if (app.TitleLayers != nullptr) Run(app, tables);
      break;
    case 3: LeaveTitle(app); break;
    default: break;
  }
  // The over sound plays on the first frame over a row only.
  for (int frames : app.TitleHoverFrames)
    if (frames == 1) PlayOverSound(app);
  UpdateScreenManager(app.TitleLayers);
}
