#pragma once
// The game's application object: window settings, fonts, sound set-up, the
// per-frame screen machine and shutdown. One exists in the game; tests build
// their own on the headless backend.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound/cc3dsound.h"
#include "engine/sound/cc3dsoundbgm.h"
#include "engine/sound/cc3dsoundse.h"
#include "engine/system/cdxmain.h"
#include "engine/system/cfile.h"
#include "game/app/backlog.h"
#include "game/app/config_data.h"
#include "game/app/mouse_state.h"
#include "game/app/save_state.h"
#include "game/app/settings_file.h"
#include "game/app/slot_list.h"
#include "game/script/cursor_ring.h"
#include "platform/font/gdi_font.h"

class CSCRIPT;
class VariableTable;
namespace Kestrune::GRAPHICS {
class CDXLAYERMANAGER;
class MotionList;
}  // namespace Kestrune::GRAPHICS
namespace Kestrune::SYSTEM {
class CDXINPUT;
}

class CAPP : public Kestrune::SYSTEM::CDXMAIN {
 public:
  CAPP();
  ~CAPP() override;

  int Init() override;
  std::int64_t WindowProc(platform::WindowHandle window, platform::MessageKind message, std::uint64_t wParam,
                          std::int64_t lParam) override;
  int InitDisplay() override;
  int InitApplication() override;
  int Update() override;
  int Render() override;
  int Shutdown() override;

  // Switches between window (0) and full screen (1); the window procedure
  // and the configuration screen call it.
  void SetFullScreen(int on);
  // Sound: the device, its category factors and the two system sound sets
  // (InitApplication); the sets and channels released (Shutdown); every
  // channel's worker stopped and joined (before anything it reads goes).
  void InitSound();
  void ReleaseSound();
  void StopStreams();
  // Deletes the scripts of ScriptList and the variable table.
  void DeleteScripts();
  // Deletes the screens' managers, the input object and the motion list.
  void DeleteScreenObjects();
  // FaceNames at index, or the empty name (the default Japanese face) when
  // the index is outside the list.
  const char* FaceName(int index) const;

  // Members in their order; later subsystems add theirs where they belong.
  std::vector<std::string> FaceNames;
  MouseState mouseState{};
  std::vector<CSCRIPT*> ScriptList;      // the game screen's top-level scripts (owned)
  VariableTable* variableTable = nullptr;  // shared by every script; made at boot
  SaveState saveState{};
  ConfigData configData{};
  SettingsFile settingsFile;  // conf.dat, written only when configData differs from it
  SlotList slotList{};
  CursorRing* BacklogRing = nullptr;      // the Backlog's write position; made at boot
  CursorRing* BacklogPageRing = nullptr;  // the backlog screen's shown entry
  Kestrune::SOUND::CC3DSound soundDevice;  // made at start-up; without one the game is mute
  // 0 music, 1 voice, 2 and 3 script sound effects, 4 backlog voice replay.
  Kestrune::SOUND::CC3DSoundBGM StreamChannels[8];
  Kestrune::SOUND::CC3DSoundSE OverSound;   // the pointer onto a button
  Kestrune::SOUND::CC3DSoundSE ClickSound;  // a click
  // Hold the temporary copies of the sounds playing: voice, backlog voice,
  // music, script sound effects 1 and 2.
  Kestrune::SYSTEM::CFILE SoundFileHolders[5];

  // Game-state area (zeroed at construction).
  platform::FontHandle SlotDateFont = nullptr;  // 21-pixel Gothic, bold: the save-slot dates
  platform::FontHandle MessageFont = nullptr;   // the message text
  platform::FontHandle BacklogFont = nullptr;   // 21-pixel Gothic: the backlog's text
  int GothicFaceIndex = 0;
  int MinchoFaceIndex = 0;
  int ScreenMode = 0;
  int ScreenPhase = 0;
  int QuitRequest = 0;
  int SkipState = 0;
  int AutoState = 0;
  Kestrune::SYSTEM::CDXINPUT* InputObject = nullptr;        // made at boot
  Kestrune::GRAPHICS::MotionList* motionList = nullptr;     // made at boot, the system motions first
  // Each screen's managers (owned), null while it is not shown; the boot's
  // and the configuration screen's live until shutdown.
  Kestrune::GRAPHICS::CDXLAYERMANAGER* SlotTextLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* SampleTextLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* LogoLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* AttentionLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* TitleLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* SceneLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* BarLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* ShortMenuLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* SaveLoadLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* CgLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* SceneGalleryLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* BgmRoomLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* ConfigLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* BacklogLayers = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* BacklogTextLayers = nullptr;
  int BarMode = 0;            // IFMode: 1 or more shows the button bar
  int ChoiceSaveRequest = 0;  // 1 asks the game screen for the choice save, 2 once written
  // Game screen: the player has hidden the message window and the bar; the
  // bar's system and mode panels are open; the bar's button tracking (rows,
  // 0 none); 1 once a skip or auto advance has been seen running.
  int MessageWindowHidden = 0;
  int SystemPanelOpen = 0;
  int ModePanelOpen = 0;
  int BarHoverIndex = 0, BarLastHover = 0, BarPressedIndex = 0, BarLastPressed = 0;
  int SkipLatch = 0;
  int AutoLatch = 0;
  int LoadReturnMode = 0;  // where the save and load screens return: 8 title, 9 game
  // The message box image number last loaded by TextLayerLoad, and the
  // layer showing it (the configuration screen reloads it there).
  int MessageBoxNumber = 0;
  int MessageBoxLayerId = 0;
  // Set by SelectWait: the choice with keyboard focus (-1 none) and the
  // highest index of the open list (-1 when none is open).
  int ChoiceCursor = 0;
  int ChoiceMaxIndex = 0;
  // Auto mode's frame counters: since the message finished typing, and
  // since a long voice stopped.
  int AutoWaitFrames = 0;
  int AutoVoiceFrames = 0;
  // The last message's text layer and motion, for redrawing it.
  int MessageLayerId = 0;
  int MessageMotionId = 0;
  int ShortMenuState = 0;  // 1 set up, 2 run, 3 close
  int ShortMenuOpen = 0;   // 1 from the opening command until the menu has closed
  int ShortMenuReady = 0;  // 1 while the menu's layers exist
  int ShortMenuHoverIndex = 0, ShortMenuLastHover = 0, ShortMenuPressedIndex = 0, ShortMenuLastPressed = 0;
  // Per configuration layer: the image letter 'n' or 'c' of a button or
  // radio, or a slider's position.
  int ConfigValueTable[64] = {};
  Backlog backlog{};
  // Screens' own state.
  int LogoStep = 0;             // position in the logo's motion sequence
  int AttentionStep = 0;        // the same for the attention notice
  int SlotListPage = 0;         // slot-list file number; 1 from boot on
  // Title: 1 from the set-up frame that made the layers until the fade-in
  // ends; the keyboard focus (-1 none, 0 to 4 the rows); per row 1 to 5 the
  // frames the pointer has been over it; where the leave goes; 1 while the
  // extras menu is shown (kept when the title is left).
  int TitleSetUpStarted = 0;
  int TitleFocus = 0;
  int TitleHoverFrames[16] = {};
  int TitleNextMode = 0;
  int TitleExtrasShown = 0;
  // Save and load screens: 1 while their layers exist, frames since the
  // set-up (input waits for 10), and the button tracking of the buttons
  // (layers 1 to 3) and of the slots (slot + 2 over, slot + 1 pressed).
  int SaveLoadLayersCreated = 0;
  int SaveLoadInputDelay = 0;
  int SaveLoadHoverIndex = 0, SaveLoadLastHover = 0, SaveLoadPressedIndex = 0, SaveLoadLastPressed = 0;
  int SlotHoverIndex = 0, SlotLastHover = 0, SlotPressedIndex = 0, SlotLastPressed = 0;
  int ConfigLayersCreated = 0;  // 1 once the boot has built the configuration layers
  int ConfigDrawDelay = 0;      // 1: the next frame skips drawing ConfigLayers
  // Configuration screen: where it returns (8 title, 9 game) and its button
  // tracking (layer indexes, 0 none).
  int ConfigReturnMode = 0;
  int ConfigHoverIndex = 0, ConfigLastHover = 0, ConfigPressedIndex = 0, ConfigLastPressed = 0;
  // Backlog screen: the entry in the bottom row, the newest entry when it
  // opened (-1 with fewer than three messages) and the oldest reachable.
  int BacklogPageBottom = 0;
  int BacklogNewest = 0;
  int BacklogOldest = 0;
  int BacklogVoiceShown[3] = {};  // per row: 1 when its entry has a voice
  int BacklogHoverIndex = 0, BacklogLastHover = 0, BacklogPressedIndex = 0, BacklogLastPressed = 0;
  int BacklogHoverRow = 0, BacklogLastHoverRow = 0;  // 1 to 3, 0 none
  int BacklogAtTop = 0, BacklogAtBottom = 0;  // set by top and last: no pressed images then
  int BacklogReplayStarted = 0;               // 1 once a voice was started on stream channel 4
  int BacklogSetUpDone = 0;
  int CgViewerOpen = 0;         // 1 while the CG gallery shows a picture whole
  // CG gallery: the page (the title sets 0, the set-up makes it 1), 1 to
  // keep the layers through a page turn's set-up, the picture and variation
  // in the viewer, frames since the set-up (input waits for 10), and the
  // button tracking (buttons 100 + layer, cells cell + 1).
  int CgGalleryPage = 0;
  int CgLayersKept = 0;
  int CgViewerPicture = 0;
  int CgViewerVariation = 0;
  int CgInputDelay = 0;
  int CgHoverIndex = 0, CgLastHover = 0, CgPressedIndex = 0, CgLastPressed = 0;
  // Scene gallery: the same without a viewer.
  int SceneGalleryPage = 0;
  int SceneLayersKept = 0;
  int SceneInputDelay = 0;
  int SceneHoverIndex = 0, SceneLastHover = 0, ScenePressedIndex = 0, SceneLastPressed = 0;
  // Where the scene gallery and the game screen leave to (8 title, 9 the
  // game for a replay), and 1 while a replay from the scene gallery runs.
  int AfterGameMode = 0;
  int ReplayState = 0;
  // BGM room: 1 once its layers exist, the keyboard focus (2 to 11 a track
  // button's layer, 0 or 1 none), the button tracking, and the layer of the
  // track last started (kept when the room is left).
  int BgmRoomSetUpDone = 0;
  int BgmRoomFocus = 0;
  int BgmRoomHoverIndex = 0, BgmRoomLastHover = 0, BgmRoomPressedIndex = 0, BgmRoomLastPressed = 0;
  int BgmRoomTrack = 0;
};

// The application object in use (the global one in the game).
CAPP& App();

// Font enumeration callback of Init: appends every face but the vertical
// ones (names beginning with '@') to App().FaceNames. Returns 1.
int FontEnumProc(const platform::LOGFONT* logFont, const platform::TEXTMETRIC* textMetric, std::uint32_t fontType,
                 std::int64_t parameter);

// The process entry: current folder = the executable's, then the frame's run.
int WinMain(void* instance, void* previousInstance, const char* commandLine, int showCommand);
