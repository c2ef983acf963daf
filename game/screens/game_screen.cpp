// The game screen: the story's scripts on the scene layers, with the button
// bar over them. Set-up starts a new game, or resumes a loaded game or a
// scene replay after re-running the set-up scripts; every run frame lets
// the message window and the bar take the player's input first, writes a
// requested choice save and then runs each script once.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/graphics/cdxlayermanager.h"
#include "game/app/capp.h"
#include "game/script/cscript.h"
#include "game/screens/game_bar.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/screen_sound.h"
#include "game/screens/screens.h"
#include "game/screens/story_state.h"

namespace {

constexpr const char* kNewGameScript = "data/scp/10_sceAccess.txt";
constexpr const char* kSetUpScripts[] = {"data/scp/10_layer.txt", "data/scp/10_action.txt"};
constexpr const char* kLoadInterfaceScript = "data/scp/01_IF.txt";
constexpr const char* kReplayInterfaceScript = "data/scp/00_IF.txt";
constexpr const char* kChoiceSaveFile = "save/savesel.dat";

CSCRIPT* StartScript(CAPP& app, const std::string& file) {
  auto* script = new CSCRIPT(app.mainWindow, file.c_str(), kScriptTopLevel, app.SceneLayers, &app.mouseState,
                             app.InputObject, app.variableTable, app.motionList);
  script->runState = kScriptRunning;
  app.ScriptList.push_back(script);
  return script;
}

// One step of a set-up script, which then goes, whatever the step returned.
void RunSetUpScript(CAPP& app, const char* file) {
  CSCRIPT* script = StartScript(app, file);
  script->Execute();
  std::erase(app.ScriptList, script);
  script->DeletingDestructor(1);
  app.saveState.resumeFlag = 0;
}

void SetUp(CAPP& app) {
  if (app.SceneLayers == nullptr) app.SceneLayers = CreateScreenManager(app);
  if (app.BarLayers == nullptr) app.BarLayers = CreateScreenManager(app);
  CreateBarLayers(app);

  SaveState& save = app.saveState;
  const bool replay = app.ReplayState == 1;
  if (save.resumeFlag != 1 && !replay) {
    StartScript(app, kNewGameScript);
  } else {
    // The main script skips one line fewer than saved, so that the saved
    // message is shown again; a negative count from a damaged file is 0.
    const int resumeLine = std::max(save.resumeLine, 0) - 1;
    save.resumeFlag = 0;
    for (const char* file : kSetUpScripts) RunSetUpScript(app, file);
    RunSetUpScript(app, replay ? kReplayInterfaceScript : kLoadInterfaceScript);
    save.resumeFlag = replay ? 0 : 1;
    save.resumeLine = resumeLine;
    StartScript(app, std::string(save.scenarioScript, strnlen(save.scenarioScript, sizeof save.scenarioScript)));
  }
  app.MessageWindowHidden = 0;
  app.ScreenPhase = 2;
}

void WriteChoiceSave(CAPP& app) {
  RecordHiddenSceneLayers(app);
  if (WriteSaveFile(app.saveState, kChoiceSaveFile) != 0) ShowSaveFailed(app);
  app.ChoiceSaveRequest = 2;  // not retried when the write failed
}

void Run(CAPP& app) {
  MouseState& mouse = app.mouseState;
  if (app.BarMode >= 1) {
    const ScreenEvents events = ReadScreenEvents(mouse, app.InputObject);
    const bool hidden = app.MessageWindowHidden == 1;
    if (events.spaceRelease || events.rightPress || (hidden && events.Click())) ToggleMessageWindow(app);
  }
  if (app.MessageWindowHidden == 1) {
    // Scripts wait while the window is hidden; no click reaches them.
    mouse.leftChanged = mouse.rightChanged = 0;
    return;
  }
  // Read again: a toggle has taken its click.
  const ScreenEvents events = ReadScreenEvents(mouse, app.InputObject);
  const bool shortcut = ApplyBarShortcut(app, events);
  if (app.BarMode >= 1) RunBarButtons(app, events, shortcut);
  if (app.ChoiceSaveRequest == 1) WriteChoiceSave(app);
  if (app.BarMode >= 1) TidySkipAndAuto(app);
  for (CSCRIPT* script : app.ScriptList) {
    if (script->runState == kScriptRunning || script->runState == kScriptWaitingForChild) script->RunFrame();
  }
}

void Leave(CAPP& app) {
  app.settingsFile.Store(app.configData);
  app.SkipState = app.AutoState = 0;
  StopStreamChannels(app, 1, 3);  // the music plays on
  EndRunningStory(app);
  SwitchScreen(app, app.AfterGameMode == 9 ? 12 : 8, 1);
  app.AfterGameMode = 8;
}

}  // namespace

void RunGameScreen(CAPP& app) {
  switch (app.ScreenPhase) {
    case 1: SetUp(app); break;
    case 2: Run(app); break;
    case 3: Leave(app); break;
    default: break;
  }
  UpdateScreenManager(app.SceneLayers);
  UpdateScreenManager(app.BarLayers);
}
