#pragma once
// The configuration screen's layers. The boot builds them once from this
// table and the ConfigValueTable; the configuration screen reuses them
// until shutdown.
#include "game/screens/screen_pattern.h"

class CAPP;

inline constexpr int kConfigElementCount = 16;
inline constexpr int kConfigOverlayRow = 15;
// Rows in creation and draw order: 0 the background, 1 to 3 buttons (to the
// title, end, back), 4, 5, 8, 9, 10 sliders (text speed, auto, music, sound
// effects, voice), 6 and 7, 11 and 12, 13 and 14 radio pairs (skip all or
// read only, full screen or window, effects on or off), 15 the overlay.
extern const ScreenElement kConfigElements[kConfigElementCount];

bool IsConfigSlider(int row);

// The auto slider is stored as its position + 100.
inline constexpr int kAutoSliderStoredOffset = 100;

// 'n' for every row, the sliders' positions, and 'c' for the chosen radio
// of each pair, all from the ConfigData. The auto slider's stored value
// reads back as value - 100 once it is 100 or more (a fresh file holds the
// bare default), kept within the bar.
void FillConfigValueTable(CAPP& app);
// ConfigLayers with the table's rows, a button or radio showing
// "<base>_<letter>.png" and a slider "<base>_n.png" cut to its position;
// SampleTextLayers with the sample text layer. Only while ConfigLayersCreated
// is 0.
void CreateConfigLayers(CAPP& app);
