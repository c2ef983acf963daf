/*
 * Sets up and tears down the game around the inherited frame. WinMain sets the folder and lock
 * name and calls Run, which calls Init for the window settings, font list and accelerators;
 * InitDisplay and InitApplication then build fonts, sound and window measurements. Shutdown stores
 * the settings and frees the objects, and the destructor repeats the freeing for runs that never
 * reached it. The constructor publishes the object through App(), which the font callback relies
 * on.
 */
#include "game/app/capp.h"


#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/motion_list.h"
#include "engine/system/cdxinput.h"
#include "game/script/cscript.h"
#include "game/script/variable_table.h"
#include "platform/file_system.h"
#include "platform/process.h"

using namespace platform;

namespace {
CAPP* current = nullptr;
}

// Needs a living CAPP: the pointer is null before the first is constructed and after the current
// one is destroyed.
CAPP& App() { return *current; }

CAPP::CAPP() {
  ClearDeviceBlock();
  ClearDisplayBlock();
  // The newest object becomes the current one; the destructor clears the pointer only if it still
  // refers to itself.
  current = this;
}

CAPP::~CAPP() {
  // The workers go first: the sound files they read are deleted with their
  // holders, and the device goes after them.
  StopStreams();
  // A fatal error skips Shutdown, which frees these.
  DeleteScreenObjects();
  DeleteScripts();
  CursorRing::Delete(BacklogRing);
  if (current == this) current = nullptr;
}

int CAPP::Init() {
  SetNames("classname", "Tesselwick製品版 Ver 1.00", "winprop");
  fullScreen = 0;
  fullScreenStyle = WS_POPUP | WS_VISIBLE;
  windowedStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  // Negative positions centre the window around an 800 by 600 client area.
  SetWindowRect(-1, -1, 800, 600);
  pauseWhenInactive = 1;
  closeConfirm = 1;

  LOGFONT filter;
  filter.lfCharSet = SHIFTJIS_CHARSET;
  DcHandle screen = GetDC(nullptr);
  EnumFontFamiliesEx(screen, &filter, FontEnumProc, 0, 0);
  ReleaseDC(nullptr, screen);

  AcceleratorHandle table = CreateAcceleratorTable({
      {FVIRTKEY, VK_ESCAPE, 0},
      {FVIRTKEY | FALT, VK_RETURN, 1},
      {FVIRTKEY, 'H', 3},
      {FVIRTKEY, VK_KANJI, 6},
  });
  if (table != nullptr) accelerators = table;

  // Temporaries of writes that a killed run left behind; only while this
  // run holds the lock, so no other run is writing them now.
  if (mutex != nullptr) {
    RemoveWriteLeftovers("save");
    RemoveWriteLeftovers("config");
  }
  return 0;
}

int FontEnumProc(const LOGFONT* logFont, const TEXTMETRIC*, std::uint32_t, std::int64_t) {
  // Runs inside Init's enumeration, so the list is filled before InitDisplay looks up its faces.
  // The return value 1 keeps the enumeration going.
  if (logFont->lfFaceName[0] != '@') App().FaceNames.emplace_back(logFont->lfFaceName);
  return 1;
}

const char* CAPP::FaceName(int index) const {
  return index >= 0 && index < static_cast<int>(FaceNames.size()) ? FaceNames[index].c_str() : "";
}

int CAPP::InitDisplay() {
  // A face that is not installed leaves its index at 0, which selects the first face in the list;
  // with an empty list FaceName gives the empty name.
  for (int i = 0; i < static_cast<int>(FaceNames.size()); ++i) {
    if (FaceNames[i] == "ＭＳ ゴシック") GothicFaceIndex = i;
    else if (FaceNames[i] == "ＭＳ 明朝") MinchoFaceIndex = i;
  }
  SlotDateFont = CreateFont(21, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, FaceName(GothicFaceIndex));
  BacklogFont = CreateFont(21, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, FaceName(GothicFaceIndex));
  RestoreResources();
  ShowMainWindow(SW_SHOW, 1);
  return 0;
}

int CAPP::InitApplication() {
  ScreenMode = 4;
  InitSound();
  // Measured with or without sound: leaving full screen needs it.
  Rect window, client;
  GetWindowRect(mainWindow, &window);
  GetClientRect(mainWindow, &client);
  // What the frame adds around the client area: an outer size of 816 by 639 around 800 by 600
  // gives 16 and 39.
  frameExtraWidth = window.Width() - client.Width();
  frameExtraHeight = window.Height() - client.Height();
  return 0;
}

int CAPP::Shutdown() {
  settingsFile.Store(configData);
  ReleaseResources();
  ReleaseSound();
  DeleteScreenObjects();
  DeleteScripts();
  CursorRing::Delete(BacklogRing);
  // Cleared because the destructor deletes the ring again.
  BacklogRing = nullptr;
  for (Kestrune::SYSTEM::CFILE& holder : SoundFileHolders) holder.Close();
  return 0;
}

// Both Shutdown and the destructor call this, so each pointer is set to null once its object is
// gone and a second call finds nothing to delete.
void CAPP::DeleteScreenObjects() {
  using Kestrune::GRAPHICS::CDXLAYERMANAGER;
  const auto drop = [](CDXLAYERMANAGER*& manager) {
    if (manager != nullptr) Kestrune::GRAPHICS::DeleteLayerManager(manager);
    manager = nullptr;
  };
  drop(BacklogLayers);
  drop(BacklogTextLayers);
  CursorRing::Delete(BacklogPageRing);
  BacklogPageRing = nullptr;
  for (CDXLAYERMANAGER** manager : {&ShortMenuLayers, &ConfigLayers, &SceneGalleryLayers, &BgmRoomLayers, &CgLayers,
                                    &SaveLoadLayers, &SceneLayers, &BarLayers, &TitleLayers, &AttentionLayers,
                                    &LogoLayers})
    drop(*manager);
  if (InputObject != nullptr) InputObject->Release();
  delete InputObject;
  InputObject = nullptr;
  drop(SampleTextLayers);
  drop(SlotTextLayers);
  delete motionList;
  motionList = nullptr;
}

void CAPP::DeleteScripts() {
  // Scripts go before the variable table they share, so none is left holding a deleted one.
  for (CSCRIPT* script : ScriptList) delete script;
  ScriptList.clear();
  delete variableTable;
  variableTable = nullptr;
}

int WinMain(void* instance, void* previousInstance, const char* commandLine, int showCommand) {
  // Comes first because Init clears leftovers in the relative folders save and config, which must
  // resolve beside the executable.
  SetCurrentDirectory(ExecutableFolder());
  // Run takes the lock only when a name is set, so this has to precede it.
  App().SetMutexName("mutexname");
  return App().Run(instance, previousInstance, commandLine, showCommand);
}
