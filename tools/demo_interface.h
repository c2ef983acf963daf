#pragma once
// The interface pictures of every screen under data/if/, sized to the
// screens' layer tables, and the blank picture data/dmy/null.png.
#include "tools/demo_files.h"

namespace tools {

void WriteInterfacePictures(DemoFiles& files);

}  // namespace tools
