/*
 * Puts a check for the end of the line in front of the string readers, so an absent parameter
 * leaves the buffer alone.
 */
#include "game/script/shared_string_arg.h"

#include <cstring>

#include "game/script/command_args.h"
#include "game/script/cscript.h"
#include "game/script/script_params.h"

int SharedStringArg::Read(const char*& cursor, const CSCRIPT& script) {
  // Only the terminator counts as nothing left; any other byte goes to the reader.
  if (*cursor == '\0') return static_cast<int>(std::strlen(buffer_));
  return ParseStringParam(buffer_, cursor, script);
}

bool SharedStringArg::Text(const char*& cursor, CSCRIPT& script) {
  return *cursor == '\0' || StringArg(script, buffer_, cursor);
}

// A kept text has passed the same test when it was read.
bool SharedStringArg::Name(const char*& cursor, CSCRIPT& script) {
  return *cursor == '\0' || NameArg(script, buffer_, cursor);
}
