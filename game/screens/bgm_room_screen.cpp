// The BGM room: ten track buttons and a back button; a track's button starts
// that music on the music channel in place of whatever played there and
// shows its chosen image.
#include <cstdio>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/system_motions.h"
#include "game/app/capp.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/screen_sound.h"
#include "game/screens/screens.h"
#include "game/screens/stream_files.h"
#include "game/screens/tracking_refs.h"

using namespace Kestrune::GRAPHICS;

namespace {

constexpr int kBack = 1, kFirstTrack = 2, kLastTrack = 11, kOverlay = 12;
constexpr int kNoFocus = 1;  // set-up and a moved pointer; 0 after a frame over nothing
constexpr int kMusicChannel = 0, kMusicCategory = 2, kMusicSegments = 32, kMusicSeconds = 10;

constexpr ScreenElement Track(const char* layer, const char* base, double x, double y, double width) {
  return {layer, base, ElementAt(x, y, width, 31), ElementImage::Control, kSysShow0ms};
}

const ScreenElement kElements[] = {
    {"if_bg", "data/if/if10bg_bgm.png", ElementAt(0, 0, 800, 600), ElementImage::Whole, kSysShow0ms},
    {"if_title", "data/if/if10btn_totitle", ElementAt(760, 0, 40, 40), ElementImage::Control, kSysShow0ms},
    Track("if_bgm_btn_00", "data/if/if10btn_01", 224, 37, 521),
    Track("if_bgm_btn_01", "data/if/if10btn_02", 265, 85, 303),
    Track("if_bgm_btn_02", "data/if/if10btn_03", 307, 133, 273),
    Track("if_bgm_btn_03", "data/if/if10btn_04", 266, 181, 241),
    Track("if_bgm_btn_04", "data/if/if10btn_05", 307, 229, 278),
    Track("if_bgm_btn_05", "data/if/if10btn_06", 320, 277, 316),
    Track("if_bgm_btn_06", "data/if/if10btn_07", 307, 325, 216),
    Track("if_bgm_btn_07", "data/if/if10btn_08", 266, 373, 192),
    Track("if_bgm_btn_08", "data/if/if10btn_09", 245, 421, 192),
    Track("if_bgm_btn_09", "data/if/if10btn_10", 279, 469, 259),
    // Its size comes from the image it shows.
    {"if_temporary", "data/if/if10btn_01", ElementAt(0, 0, 0, 0), ElementImage::Control, kSysHide0ms},
};
const int kControls[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

const ButtonScreen kScreen{kElements, kControls, kOverlay, kBack, nullptr};

TrackingRefs Tracking(CAPP& app) {
  return {app.BgmRoomHoverIndex, app.BgmRoomLastHover, app.BgmRoomPressedIndex, app.BgmRoomLastPressed};
}

// Up and down move over the track buttons, wrapping; from no focus (1) up
// takes the last track and down the first, from 0 both take the first.
// While a track has the focus the pointer is put on it.
void StepFocus(CAPP& app, const ScreenEvents& events) {
  int& focus = app.BgmRoomFocus;
  if (events.upPress) {
    focus = focus == 0 ? kFirstTrack : focus - 1;
    if (focus < kFirstTrack) focus = kLastTrack;
  } else if (events.downPress) {
    focus = focus == 0 ? kFirstTrack : focus + 1;
    if (focus > kLastTrack) focus = kFirstTrack;
  }
  if (events.moved) {
    focus = kNoFocus;
  } else if (focus >= kFirstTrack && focus <= kLastTrack) {
    app.mouseState.x = static_cast<int>(kElements[focus].rect.x + 1);
    app.mouseState.y = static_cast<int>(kElements[focus].rect.y + 1);
  }
}

// The button's image and motion, back at its place and size.
void ResetTrackButton(CAPP& app, int row, const char* image, int motion) {
  CDXLAYER* button = app.BgmRoomLayers->Layer(row);
  if (button == nullptr) return;
  button->LoadImage(image);
  StartSystemMotion(app, button, motion);
  const ElementRect& r = kElements[row].rect;
  PlaceLayer(*button, r.x, r.y);
  button->hitWidth = static_cast<int>(r.width);
  button->hitHeight = static_cast<int>(r.height);
}

// The chosen track's button shows its pressed image; the one chosen before
// is emptied (it stays clickable). The track restarts from its beginning
// on the music channel; the channel keeps its loop setting.
void StartTrack(CAPP& app, int row) {
  char image[64];
  std::snprintf(image, sizeof image, "%s_c.png", kElements[row].image);
  ResetTrackButton(app, row, image, kSysShow0ms);
  if (app.BgmRoomTrack > 0 && app.BgmRoomTrack != row)
    ResetTrackButton(app, app.BgmRoomTrack, kBlankPicturePath, kSysHide0ms);
  app.BgmRoomTrack = row;

  StopStreamChannel(app, kMusicChannel);
  ReleaseStreamChannel(app, kMusicChannel);
  char file[64];
  std::snprintf(file, sizeof file, "data/bgm/BGM%02d.ogg", row - kFirstTrack);
  CreateStreamFromFile(app, kMusicChannel, app.SoundFileHolders[kMusicHolder], file, kMusicCategory, kMusicSegments,
                       kMusicSeconds);
  PlayStreamChannel(app, kMusicChannel);
}

void SetUpRoom(CAPP& app) {
  if (app.BgmRoomLayers == nullptr) app.BgmRoomLayers = CreateScreenManager(app);
  CreateScreenLayers(app, *app.BgmRoomLayers, kElements);
  app.BgmRoomSetUpDone = 1;
  app.ScreenPhase = 2;
  Tracking(app).Store({});
  app.BgmRoomFocus = kNoFocus;
}

void RunRoom(CAPP& app) {
  if (app.BgmRoomLayers == nullptr) return;
  const ScreenEvents events = ReadScreenEvents(app.mouseState, app.InputObject);
  StepFocus(app, events);
  ButtonTracking tracking = Tracking(app).Load();
  const ButtonResult result = RunButtons(app, *app.BgmRoomLayers, kScreen, tracking, events);
  Tracking(app).Store(tracking);
  if (result.event == ButtonEvent::None) app.BgmRoomFocus = 0;
  if (!result.Clicked()) return;
  if (result.row == kBack) {
    StopStreamChannel(app, kMusicChannel);
    app.ScreenPhase = 3;
  } else {
    StartTrack(app, result.row);
  }
}

}  // namespace

void RunBgmRoomScreen(CAPP& app) {
  switch (app.ScreenPhase) {
    case 1:
      SetUpRoom(app);
      break;
    case 2:
      RunRoom(app);
      break;
    case 3:
      // The title's set-up starts its music again.
      DeleteScreenManager(app.BgmRoomLayers);
      app.BgmRoomSetUpDone = 0;
      SwitchScreen(app, 8, 1);
      break;
    default:
      break;
  }
  UpdateScreenManager(app.BgmRoomLayers);
}
