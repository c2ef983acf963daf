#pragma once
// What the CG and the scene gallery share: pages of twelve thumbnail cells
// in a 4 x 3 grid, the previous-page, next-page and back buttons with their
// key and right-click shortcuts, the over and pressed images of buttons and
// unlocked cells on one overlay layer, the ten frames of ignored input
// after each set-up, and the render pass that covers the locked cells.
// The thumbnails themselves are part of each page's background.
#include <span>

#include "game/app/config_data.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/tracking_refs.h"

class CAPP;
namespace Kestrune::GRAPHICS {
class CDXLAYERMANAGER;
}

inline constexpr int kGalleryCells = 12;
inline constexpr int kGalleryCellWidth = 160, kGalleryCellHeight = 120;
// Rows both galleries' layer tables begin with.
inline constexpr int kGalleryBackground = 0, kGalleryPreviousPage = 1, kGalleryNextPage = 2, kGalleryBack = 3,
                     kGalleryPlaceholder = 4;

struct CellOrigin {
  int x, y;
};
CellOrigin GalleryCellOrigin(int cell);
// Both ends included.
bool GalleryCellHolds(int cell, int x, int y);
// The item of a cell: 12 (page - 1) + cell + 1.
int GalleryCellItem(int page, int cell);
// The cells of the page that hold an item (the last page is short).
int GalleryCellsOnPage(int page, int items);

// One gallery: its look and where its state lives.
struct Gallery {
  // Rows from kGalleryBackground on; the background row is created empty
  // and takes the page's picture.
  std::span<const ScreenElement> elements;
  int overlay;               // row of the overlay layer
  const char* background;    // "<background><page>.png"
  const char* cellImage;     // "%02d" with the item, then "_o.png" or "_c.png"
  int pages, items;
  int (*flags)[ConfigData::kFlagInts];  // entry n is item n; int 0 its unlocked flag
  Kestrune::GRAPHICS::CDXLAYERMANAGER*& layers;
  int& page;
  int& layersKept;
  int& inputDelay;
  TrackingRefs tracking;
};

// Set-up: page 0 becomes 1, `unlocked` sets int 0 of each item of the page,
// the layers are built unless a page turn kept them, then phase 2 with the
// tracking and the input delay cleared.
void SetUpGallery(CAPP& app, const Gallery& gallery, bool (*unlocked)(const int* entry));

// The first ten run frames after a set-up swallow the mouse's events;
// true while that happens (the frame does nothing else).
bool GalleryInputWaits(CAPP& app, const Gallery& gallery);

struct GalleryChoice {
  enum Kind { None, Back, Item } kind = None;
  int item = 0;  // the unlocked item clicked
};
// The run frame's buttons and cells: page turns are done here; a click on
// the back button or on an unlocked cell is the caller's (the click sound
// has played).
GalleryChoice RunGalleryControls(CAPP& app, const Gallery& gallery, const ScreenEvents& events);

// Drawn after the gallery's manager: the placeholder over each locked cell.
void DrawGalleryPass(CAPP& app, const Gallery& gallery);
