#pragma once
// One running story script: its file, read position and waits, and the
// interpreter step that runs its lines up to the next waiting command.
#include <string>
#include <string_view>
#include <vector>

#include "engine/system/cstopwatch.h"
#include "game/script/choice_record.h"
#include "platform/window.h"

namespace Kestrune::SYSTEM {
class CFILE;
class CDXINPUT;
}  // namespace Kestrune::SYSTEM
namespace Kestrune::GRAPHICS {
class CDXLAYERMANAGER;
class MotionList;
}  // namespace Kestrune::GRAPHICS
struct MouseState;
class VariableTable;

enum ScriptRunState : int {
  kScriptCreated = 0,
  kScriptRunning = 2,
  kScriptWaitingForChild = 3,
  kScriptFinished = 4,
  kScriptToDelete = 5,
  kScriptStopped = 6,
};

enum ScriptMode : int { kScriptTopLevel = 1, kScriptChild = 3 };

// The value of exitRequest once ExitScp or TitleBack ran.
constexpr int kExitRequested = 4;

// Line buffers hold at most 254 bytes before the CR LF.
constexpr int kScriptLineSize = 256;

class CSCRIPT final {
 public:
  // Loads the file (a plain file first, then the pack archives) without
  // checking: a script that did not load reports it on its first step.
  CSCRIPT(platform::WindowHandle window, const char* fileName, int mode,
          Kestrune::GRAPHICS::CDXLAYERMANAGER* layerManager, MouseState* mouseState,
          Kestrune::SYSTEM::CDXINPUT* input, VariableTable* variableTable,
          Kestrune::GRAPHICS::MotionList* motionList);
  // Deletes the children (theirs first), then the file.
  ~CSCRIPT();
  CSCRIPT(const CSCRIPT&) = delete;
  CSCRIPT& operator=(const CSCRIPT&) = delete;

  virtual void ClearFirstBlock();
  virtual void ClearSecondBlock();
  // Runs the destructor, and frees the object when bit 0 is set.
  void DeletingDestructor(int flags);

  // One interpreter step: 0, or -1 after showing the step's error box.
  int Execute();
  // Once per frame for a script in state 2 or 3: runs the children, ends
  // the waits that are over, drives an open choice list and steps the
  // script when nothing holds it. Returns runState.
  int RunFrame();

  // For the commands. The next raw line, counted; a failure records error
  // 1, 2 or 3 and returns false.
  bool ReadRawLine(char* line);
  // The next line that is not passed over, without its tabs and spaces.
  bool ReadContentLine(char* line);
  // Keeps the first error of the step; later ones are not shown.
  void RecordError(int kind, std::string_view name = {});
  int ErrorKind() const { return errorKind_; }

  // First block.
  Kestrune::SYSTEM::CFILE* scriptFile = nullptr;
  MouseState* mouseState = nullptr;
  Kestrune::SYSTEM::CDXINPUT* input = nullptr;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* layerManager = nullptr;
  VariableTable* variableTable = nullptr;
  Kestrune::GRAPHICS::MotionList* motionList = nullptr;
  platform::WindowHandle window = nullptr;
  int lineCount = 0;

  // Second block.
  int mode = 0;
  int exitRequest = 0;
  int runState = kScriptCreated;
  int skipFlag = 0;
  int choicesOpen = 0;
  int chosenChoice = 0;  // 1-based; the step searches for its label
  int labelSearch = 0;
  int ifState = 0;  // 1 after a true IF, 2 after a false one
  int clicksLeft = 0;
  int waitRect[4] = {0, 0, 800, 600};  // the whole window until an InputWait sets one
  int typing = 0;
  int textLayerIds[3] = {};
  int textMotionIds[3] = {};
  double waitSeconds = 0;
  double timedWaitSeconds = 0;
  std::string labelName;

  std::vector<CSCRIPT*> children;
  Kestrune::SYSTEM::CSTOPWATCH waitClock;
  ChoiceRecord choices[5];

 private:
  void RestoreResumePoint();
  void RunLines();
  int ReportError();

  int errorKind_ = 0;
  int errorLine_ = 0;
  std::string errorName_;
};
