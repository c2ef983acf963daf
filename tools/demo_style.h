#pragma once
// The demo's one look for interface pictures: screen backdrops, panels and
// labelled buttons in their normal, over, pressed, chosen and greyed forms.
#include <string>

#include "tools/demo_canvas.h"

namespace tools {

enum class Look { kNormal, kOver, kPressed, kChosen, kGrey };

// The file suffix a look is stored under: "_n", "_o", "_c", "_c", "_g_n".
const char* LookSuffix(Look look);

// A button face at (x, y); the label's size follows the button's height
// unless `textHeight` is given.
void DrawButton(Canvas& canvas, int x, int y, int w, int h, const std::string& label, Look look, int textHeight = 0);
Canvas Button(int w, int h, const std::string& label, Look look, int textHeight = 0);

// An 800 x 600 screen background with a heading in the top-left corner.
Canvas Backdrop(const std::string& heading, Rgba top, Rgba bottom);
// A translucent panel with a light edge.
void DrawPanel(Canvas& canvas, int x, int y, int w, int h);

inline constexpr Rgba kInk{245, 245, 250, 255};
inline constexpr Rgba kGold{240, 200, 90, 255};
inline constexpr Rgba kNight{20, 28, 58, 255};
inline constexpr Rgba kDusk{70, 60, 110, 255};

}  // namespace tools
