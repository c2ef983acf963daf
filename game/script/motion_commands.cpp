// Move and MsgMove: motions defined by the key lines that follow them.
#include "engine/graphics/motion_keywords.h"
#include "engine/graphics/motion_list.h"
#include "game/app/capp.h"
#include "game/script/command_args.h"
#include "game/script/command_table.h"
#include "game/script/cscript.h"
#include "game/script/message_font.h"
#include "game/script/script_commands.h"
#include "game/script/script_number.h"

using Kestrune::GRAPHICS::CDXMOTIONMANAGER;
using Kestrune::GRAPHICS::MotionList;

namespace {

// A defined motion keeps its keys and gets the new ones appended.
CDXMOTIONMANAGER* FindOrCreateMotion(MotionList* list, const char* name) {
  if (list == nullptr) return nullptr;
  auto* motion = list->Motion(list->FindMotion(name));
  if (motion == nullptr) motion = list->CreateMotion(name);
  return &motion->manager;
}

// Key lines ",step,"KEYWORD",value;" up to a line beginning ";" or "}".
// A keyword the table does not hold adds nothing. A failed read ends only
// the block.
int ReadKeyLines(CSCRIPT& script, CDXMOTIONMANAGER* motion, bool wholeValues) {
  char line[kScriptLineSize];
  for (;;) {
    if (!script.ReadContentLine(line)) return kGoOn;
    if (line[0] == ';' || line[0] == '}') return kGoOn;
    const char* cursor = line;
    double step = 0, value = 0;
    char keyword[256];
    if (!RequiredNumberArg(script, &step, cursor) || !StringArg(script, keyword, cursor) ||
        !RequiredNumberArg(script, &value, cursor))
      return kEndStep;
    if (wholeValues) value = TruncateToInt(value);
    if (motion != nullptr) motion->AddKey(TruncateToInt(step), Kestrune::GRAPHICS::FindMotionParameter(keyword), value);
  }
}

}  // namespace

int CommandMove(CSCRIPT& script, const char* params) {
  char name[256];
  if (!NameArg(script, name, params)) return kEndStep;
  return ReadKeyLines(script, FindOrCreateMotion(script.motionList, name), false);
}

int CommandMsgMove(CSCRIPT& script, const char* params) {
  char name[256];
  double delay = 0, unused = 0;
  if (!NameArg(script, name, params) || !NumberArg(script, &delay, params, 0) ||
      !NumberArg(script, &unused, params, 0))
    return kEndStep;
  // Every MsgMove makes a new font; the one before stays with the motions
  // that already use it.
  CDXMOTIONMANAGER* motion = FindOrCreateMotion(script.motionList, name);
  RenewMessageFont(App(), script.motionList, motion);
  if (motion != nullptr) motion->charDelay = TruncateToInt(delay);
  return ReadKeyLines(script, motion, true);
}
