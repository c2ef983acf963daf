#pragma once
// The story's pictures (backgrounds, a character, the CG under data/bg/)
// and the two galleries' pages, placeholders and cell highlights.
#include <string>

#include "tools/demo_canvas.h"
#include "tools/demo_files.h"

namespace tools {

// Name of CG picture n (1 to 75), as the CG gallery numbers them.
std::string CgName(int n);
// Variations written for picture n: the first three for the pictures the
// story shows, the first only for the others.
int CgVariations(int n);
Canvas CgPicture(int n, int variation);

void WriteStoryPictures(DemoFiles& files);
void WriteGalleryPictures(DemoFiles& files);

}  // namespace tools
