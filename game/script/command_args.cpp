/*
 * Wraps the string and number parsers so that a command only has to test true or false. A parser
 * result of 0 or more is success; a negative one is translated to an error kind and recorded on
 * the script.
 */
#include "game/script/command_args.h"

#include "game/script/cscript.h"
#include "game/script/script_errors.h"
#include "game/script/script_params.h"

bool StringArg(CSCRIPT& script, char* out, const char*& cursor) {
  const int rc = ParseStringParam(out, cursor, script);
  if (rc >= 0) return true;
  script.RecordError(StringReaderError(rc));
  return false;
}

bool NameArg(CSCRIPT& script, char* out, const char*& cursor) {
  const int rc = ParseStringParam(out, cursor, script);
  // A result of 63 passes and still leaves room for the terminator in a 64-byte field; 64 does
  // not.
  if (rc >= 64) {
    script.RecordError(kErrStringOverflow);
    return false;
  }
  if (rc >= 0) return true;
  script.RecordError(StringReaderError(rc));
  return false;
}

bool NumberArg(CSCRIPT& script, double* value, const char*& cursor, double fallback) {
  const int rc = ParseNumberParam(value, cursor, script);
  if (rc >= 0) return true;
  // Only -1, a missing number, takes the fallback; other negative results are still errors.
  if (rc == -1) {
    *value = fallback;
    return true;
  }
  script.RecordError(NumberReaderError(rc));
  return false;
}

bool RequiredNumberArg(CSCRIPT& script, double* value, const char*& cursor) {
  const int rc = ParseNumberParam(value, cursor, script);
  if (rc >= 0) return true;
  script.RecordError(NumberReaderError(rc));
  return false;
}

bool LayerSizeFits(CSCRIPT& script, int width, int height) {
  // 8192 by 8192 passes and 800 by 8193 is refused, yet 0 by 9000 passes.
  constexpr int kLargestSide = 8192;
  // A side of 0 or less gives the default size for both.
  if (width <= 0 || height <= 0 || (width <= kLargestSide && height <= kLargestSide)) return true;
  script.RecordError(kErrUnparsable);
  return false;
}
