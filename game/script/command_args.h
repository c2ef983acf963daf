#pragma once
// Parameter reading for commands: each reader records the error kind of a
// failure on the script and returns false, so the command ends the step.
class CSCRIPT;

// A quoted text into `out` (256 bytes).
bool StringArg(CSCRIPT& script, char* out, const char*& cursor);
// A quoted name bound for a 64-byte field: 64 bytes or more are refused as
// an overflow (kind 7), nothing stored.
bool NameArg(CSCRIPT& script, char* out, const char*& cursor);
// A number; a missing one takes `fallback`.
bool NumberArg(CSCRIPT& script, double* value, const char*& cursor, double fallback);
// A number the command cannot do without: a missing one is kind 11.
bool RequiredNumberArg(CSCRIPT& script, double* value, const char*& cursor);
// Layer and SelLayer sizes: a side above 8192 pixels, which no picture
// reaches, is refused (kind 12) before any image is made. A side of 0 or
// less passes: it means the default size.
bool LayerSizeFits(CSCRIPT& script, int width, int height);
