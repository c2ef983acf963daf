// SelLayer makes a choice button; SelectWait opens the list of choices
// that the runner then drives until one is taken.
#include <algorithm>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/system/cmain.h"
#include "game/app/capp.h"
#include "game/script/command_args.h"
#include "game/script/command_table.h"
#include "game/script/cscript.h"
#include "game/script/script_commands.h"
#include "game/script/script_errors.h"
#include "game/script/script_number.h"
#include "game/script/shared_string_arg.h"
#include "game/script/wait_clock.h"

using Kestrune::GRAPHICS::CDXLAYER;
using Kestrune::GRAPHICS::kLayerChoiceButton;

namespace {

// Follows the array's size, but RunChoicePass loops to a fixed 5, so both must change together.
constexpr int kChoiceRecords = sizeof(CSCRIPT::choices) / sizeof(CSCRIPT::choices[0]);

// One choice line into the record: button layer, label, two numbers, text.
bool ReadChoiceLine(CSCRIPT& script, SharedStringArg& buffer, const char* cursor, ChoiceRecord& record) {
  if (!buffer.Text(cursor, script)) return false;
  // An unknown name or a missing manager is no error here: the record is only marked invalid, and
  // RunChoicePass stops at the first invalid record.
  record.layerId = script.layerManager != nullptr ? script.layerManager->FindLayer(buffer.text()) : -1;
  record.valid = record.layerId != -1 ? 1 : 0;
  if (!buffer.Text(cursor, script)) return false;
  // Copied into the record at once, because the next Text call reads into the same buffer.
  record.label = buffer.text();
  double number1 = 0, number2 = 0;
  if (!RequiredNumberArg(script, &number1, cursor) || !RequiredNumberArg(script, &number2, cursor)) return false;
  record.number1 = TruncateToInt(number1);
  record.number2 = number2;
  if (!buffer.Text(cursor, script)) return false;
  record.text = buffer.text();
  return true;
}

}  // namespace

int CommandSelLayer(CSCRIPT& script, const char* params) {
  char name[256];
  double width = 0, height = 0;
  // Width and height may be left out and become 800 and 600; the name may not.
  if (!NameArg(script, name, params) || !NumberArg(script, &width, params, 800) ||
      !NumberArg(script, &height, params, 600))
    return kEndStep;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* layers = script.layerManager;
  if (layers == nullptr) {
    script.RecordError(kErrNoLayer);
    return kEndStep;
  }
  // Layers are looked up by name, so a second one with the same name is refused before anything is
  // created.
  if (layers->FindLayer(name) != -1) {
    script.RecordError(kErrLayerDefined);
    return kEndStep;
  }
  const int w = TruncateToInt(width), h = TruncateToInt(height);
  if (!LayerSizeFits(script, w, h)) return kEndStep;
  CDXLAYER* layer = layers->CreateLayer(name, w, h);
  layer->kind = kLayerChoiceButton;
  // Hover and press start at 0, the state from which RunChoicePass loads the over and pressed
  // images.
  layer->hover = 0;
  layer->press = 0;
  // Without a recorded slot for this id nothing is written; NameArg has already kept the name
  // below 64 bytes.
  if (char* recorded = App().saveState.LayerName(layer->id))
    Kestrune::SYSTEM::CopyText(recorded, 64, name);
  return kGoOn;
}

int CommandSelectWait(CSCRIPT& script, const char*) {
  script.choicesOpen = 1;
  // Wipes the previous list, so that a shorter one does not end in old records that are still
  // valid or taken.
  for (ChoiceRecord& record : script.choices) record = ChoiceRecord{};
  SharedStringArg buffer;
  char line[kScriptLineSize];
  int lines = 0;
  while (script.ReadContentLine(line)) {
    if (line[0] == ';' || line[0] == '}') break;
    // Only five records: later lines are checked but not kept.
    ChoiceRecord spare;
    ChoiceRecord& record = lines < kChoiceRecords ? script.choices[lines] : spare;
    if (!ReadChoiceLine(script, buffer, line, record)) return kEndStep;
    ++lines;
  }
  CAPP& app = App();
  // Index of the last kept choice, where keyboard focus wraps: two lines give 1, seven give min(7,
  // 5) - 1 = 4, none gives -1.
  app.ChoiceMaxIndex = std::min(lines, kChoiceRecords) - 1;
  RestartWaitClock(script.waitClock);
  // -1 means no keyboard focus, so the pointer decides until an arrow key is pressed.
  app.ChoiceCursor = -1;
  app.saveState.choiceListOpen = 1;
  return kEndStep;
}
