#pragma once
// The 7,000-byte save block: the story position, the message on screen, the
// three script sound streams, the per-layer tables and the route flags. Save
// slots store it as its raw image.
#include <cstddef>

// A script sound stream as a save restores it.
struct SoundRecord {
  char file[64];
  int playing;
  int loop;
};

static_assert(sizeof(SoundRecord) == 72);

struct SaveState {
  static constexpr int kLayers = 32;
  enum Route { Aruvel, Benisa, Benisa2, Corvale, Dunmire, Group, Harlem, Hitori, Kobetu, kRoutes };

  int resumeFlag;
  int resumeLine;
  char scenarioScript[64];
  char messageMotion[64];
  char messageLayer[64];
  char messageText[256];
  int messageId;
  int voicePlaying;
  int voiceKind;
  char voiceMotion[64];
  char voiceFile[64];
  int choiceListOpen;
  SoundRecord musicRecord;
  SoundRecord se1Record;
  SoundRecord se2Record;
  char layerMotions[kLayers][64];
  char layerNames[kLayers][64];
  char layerImages[kLayers][64];
  int localClear;
  int RouteFlags[kRoutes];

  // Null for a layer id outside 0 to 31 or a route outside the table.
  char* LayerMotion(int layerId);
  char* LayerName(int layerId);
  char* LayerImage(int layerId);
  int* RouteFlag(int route);

  // Makes every text field end inside its buffer.
  void TerminateTexts();
};

static_assert(sizeof(SaveState) == 7000);
static_assert(offsetof(SaveState, scenarioScript) == 8);
static_assert(offsetof(SaveState, messageText) == 200);
static_assert(offsetof(SaveState, messageId) == 456);
static_assert(offsetof(SaveState, voiceMotion) == 468);
static_assert(offsetof(SaveState, voiceFile) == 532);
static_assert(offsetof(SaveState, choiceListOpen) == 596);
static_assert(offsetof(SaveState, musicRecord) == 600);
static_assert(offsetof(SaveState, se1Record) == 672);
static_assert(offsetof(SaveState, se2Record) == 744);
static_assert(offsetof(SaveState, layerMotions) == 816);
static_assert(offsetof(SaveState, layerNames) == 2864);
static_assert(offsetof(SaveState, layerImages) == 4912);
static_assert(offsetof(SaveState, localClear) == 6960);
static_assert(offsetof(SaveState, RouteFlags) == 6964);

// Zeroes the block, then fills it from the file (plain or from a pack
// archive) when it holds a whole block: the result of CFILE::Open, or
// kShortSaveFile, leaving the block zero. The game writes whole blocks
// only, so a shorter file is damaged.
inline constexpr int kShortSaveFile = 6;
int ReadSaveFile(SaveState* state, const char* path);
// The codes of CFILE::WriteWholeFile.
int WriteSaveFile(const SaveState& state, const char* path);
