#pragma once
// The demo's scripts under data/scp/ (Shift-JIS, CR LF): the game screen's
// set-up scripts, a short story with two routes and the scene replays.
#include <string>
#include <vector>

#include "tools/demo_files.h"

namespace tools {

// Lines joined with CR LF, the last one too.
std::string ScriptText(const std::vector<std::string>& lines);

void WriteScripts(DemoFiles& files);

}  // namespace tools
