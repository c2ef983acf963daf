/*
 * Runs a story script in steps. Execute clears the previous error, moves to a saved line if a
 * resume is pending, then lets RunLines pass "#" words to the handlers FindCommand returns, until
 * one ends the step, a read fails or an exit is requested. Handlers work on the same object: they
 * read further lines through it and leave label searches, exits and errors in its fields for the
 * loop to act on. The file position and those fields outlast a step, so the next one continues
 * where this one stopped.
 */
#include "game/script/cscript.h"

#include <cstring>

#include "engine/system/cfile.h"
#include "game/app/capp.h"
#include "game/script/command_table.h"
#include "game/script/script_errors.h"
#include "game/script/script_scene.h"
#include "game/script/script_text.h"

using Kestrune::SYSTEM::CFILE;

CSCRIPT::CSCRIPT(platform::WindowHandle window, const char* fileName, int mode,
                 Kestrune::GRAPHICS::CDXLAYERMANAGER* layerManager, MouseState* mouseState,
                 Kestrune::SYSTEM::CDXINPUT* input, VariableTable* variableTable,
                 Kestrune::GRAPHICS::MotionList* motionList) {
  // Both clears come first because they null the pointers and zero `mode`; run later, they would
  // wipe what is stored below.
  ClearFirstBlock();
  ClearSecondBlock();
  scriptFile = new CFILE;
  scriptFile->Open(fileName);
  this->window = window;
  this->mode = mode;
  this->layerManager = layerManager;
  this->mouseState = mouseState;
  this->input = input;
  this->variableTable = variableTable;
  this->motionList = motionList;
}

CSCRIPT::~CSCRIPT() {
  for (CSCRIPT* child : children) delete child;
  children.clear();
  if (scriptFile != nullptr) scriptFile->Close();
  delete scriptFile;
}

// Forgets the pointers without freeing anything, so on a loaded script the CFILE would be lost.
void CSCRIPT::ClearFirstBlock() {
  scriptFile = nullptr;
  mouseState = nullptr;
  input = nullptr;
  layerManager = nullptr;
  variableTable = nullptr;
  motionList = nullptr;
  window = nullptr;
  lineCount = 0;
}

void CSCRIPT::ClearSecondBlock() {
  mode = exitRequest = runState = skipFlag = 0;
  choicesOpen = chosenChoice = labelSearch = ifState = 0;
  clicksLeft = typing = 0;
  // Clicks count anywhere in the window until an InputWait says otherwise.
  waitRect[0] = waitRect[1] = 0;
  waitRect[2] = 800;
  waitRect[3] = 600;
  for (int& v : textLayerIds) v = 0;
  for (int& v : textMotionIds) v = 0;
  waitSeconds = timedWaitSeconds = 0;
  labelName.clear();
}

void CSCRIPT::DeletingDestructor(int flags) {
  if (flags & 1)
    delete this;
  else
    this->~CSCRIPT();
}

void CSCRIPT::RecordError(int kind, std::string_view name) {
  if (errorKind_ != kErrNone) return;
  errorKind_ = kind;
  // The line is taken now because a handler may read further before the step ends.
  errorLine_ = lineCount;
  errorName_ = name;
}

bool CSCRIPT::ReadRawLine(char* line) {
  const int rc = scriptFile->ReadLine(line, kScriptLineSize);
  ++lineCount;
  switch (rc) {
    case 0: return true;
    case 1: RecordError(kErrEndOfScript); break;
    case 2: RecordError(kErrLineTooLong); break;
    default: RecordError(kErrNotLoaded); break;
  }
  return false;
}

bool CSCRIPT::ReadContentLine(char* line) {
  do {
    if (!ReadRawLine(line)) return false;
  } while (IsSkippedLine(line));
  StripChar(line, "\t");
  StripChar(line, " ");
  return true;
}

int CSCRIPT::Execute() {
  if (SceneHoldsScript(*this)) return 0;
  errorKind_ = kErrNone;
  errorName_.clear();
  RestoreResumePoint();
  if (exitRequest != kExitRequested) RunLines();
  return ReportError();
}

void CSCRIPT::RestoreResumePoint() {
  SaveState& save = App().saveState;
  if (save.resumeFlag != 1) return;
  lineCount = 0;
  char line[kScriptLineSize];
  // Raw lines are read because resumeLine comes from lineCount, which also counts passed-over
  // lines. With 12, twelve lines are consumed and the next read gets the 13th. Nothing rewinds the
  // file, so it must still be at its start.
  for (int i = 0; i < save.resumeLine; ++i)
    if (!ReadRawLine(line)) break;
  lineCount = save.resumeLine;
  save.resumeFlag = 0;
  RestoreSceneLayers(save);
}

void CSCRIPT::RunLines() {
  char line[kScriptLineSize];
  for (;;) {
    if (!ReadContentLine(line)) return;
    const bool searching = labelSearch == 1 || chosenChoice > 0;
    if (searching) {
      if (line[0] != '@') continue;
      const int length = WordLength(line + 1);
      if (line[1 + length] == '\0') {
        RecordError(kErrBadCommand);
        return;
      }
      const std::string_view name(line + 1, static_cast<std::size_t>(length));
      if (labelSearch == 1) {
        if (name == labelName) labelSearch = 0;
      } else if (chosenChoice <= 5 && name == choices[chosenChoice - 1].label) {
        chosenChoice = 0;
      }
      continue;
    }
    if (line[0] != '#') continue;
    const int length = WordLength(line + 1);
    if (line[1 + length] == '\0') {
      RecordError(kErrBadCommand);
      return;
    }
    // A word without a command gives null and its line is passed over without an error.
    if (CommandHandler run = FindCommand(std::string_view(line + 1, static_cast<std::size_t>(length)))) {
      if (run(*this, line + 1 + length) == kEndStep) return;
    }
    if (exitRequest == kExitRequested) return;
  }
}

int CSCRIPT::ReportError() {
  if (errorKind_ == kErrNone) return 0;
  platform::MessageBox(nullptr, ScriptErrorText(errorKind_, errorLine_, errorName_), "スクリプトエラー",
                       platform::MB_OK);
  return -1;
}
