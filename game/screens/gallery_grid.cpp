/*
 * Runs one page of a thumbnail grid on state that lives elsewhere: Gallery is passed const, yet
 * its references and pointers are written through. Set-up refreshes the page's unlock flags and
 * enters phase 2; once the input delay has passed, the controls test the buttons before the cells.
 * A page turn returns to phase 1 with the layers kept. The draw pass reads the same flags to cover
 * what is locked.
 */
#include "game/screens/gallery_grid.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/motion_keywords.h"
#include "engine/graphics/system_motions.h"
#include "game/app/capp.h"

using namespace Kestrune::GRAPHICS;

namespace {

constexpr int kInputDelayFrames = 10;
// Zero means nothing is hit, so cells take 1 to 12 and buttons 101 to 103, and the two cannot
// collide in the shared tracking.
constexpr int kButtonTrackBase = 100;  // buttons are tracked as 100 + row, cells as cell + 1
// Where the placeholder waits after covering a locked last cell, so the
// manager's own draw of the next frame does not show it at that cell.
constexpr double kParkedX = 876, kParkedY = 453;
// The pointer positions the key and right-click shortcuts click.
constexpr int kPreviousX = 136, kPreviousY = 532, kNextX = 495, kNextY = 532, kBackX = 761, kBackY = 1;

void LoadPageBackground(const Gallery& gallery) {
  CDXLAYER* background = gallery.layers->Layer(kGalleryBackground);
  if (background == nullptr) return;
  char path[64];
  std::snprintf(path, sizeof path, "%s%d.png", gallery.background, gallery.page);
  background->LoadImage(path);
}

bool Unlocked(const Gallery& gallery, int item) { return gallery.flags[item][0] == 1; }

// Wraps at both ends: with 5 pages, going back from 1 gives 0 and so 5, going on from 5 gives 6
// and so 1. Phase 1 makes set-up run again for the new page's flags, and layersKept stops it
// building a second set of layers.
void TurnPage(CAPP& app, const Gallery& gallery, int by) {
  gallery.page += by;
  if (gallery.page < 1) gallery.page = gallery.pages;
  if (gallery.page > gallery.pages) gallery.page = 1;
  app.ScreenPhase = 1;
  gallery.layersKept = 1;
  LoadPageBackground(gallery);
  StartSystemMotion(app, gallery.layers->Layer(kGalleryBackground), kSysShow0ms);
  if (CDXLAYER* overlay = gallery.layers->Layer(gallery.overlay)) overlay->LoadImage(kBlankPicturePath);
}

// The keys and the right button put the pointer on a button and click it.
bool ForcePointer(MouseState& mouse, const ScreenEvents& events) {
  if (events.leftKeyPress) mouse.x = kPreviousX, mouse.y = kPreviousY;
  else if (events.rightKeyPress) mouse.x = kNextX, mouse.y = kNextY;
  else if (events.rightRelease) mouse.x = kBackX, mouse.y = kBackY;
  else return false;
  return true;
}

}  // namespace

CellOrigin GalleryCellOrigin(int cell) { return {66 + 170 * (cell % 4), 73 + 140 * (cell / 4)}; }

// Cell 0 covers x 66 to 226 and y 73 to 193, while its neighbours start at x 236 and y 213, so no
// point lies in two cells.
bool GalleryCellHolds(int cell, int x, int y) {
  const CellOrigin o = GalleryCellOrigin(cell);
  return x >= o.x && x <= o.x + kGalleryCellWidth && y >= o.y && y <= o.y + kGalleryCellHeight;
}

int GalleryCellItem(int page, int cell) { return kGalleryCells * (page - 1) + cell + 1; }

int GalleryCellsOnPage(int page, int items) {
  // Page 0 would otherwise count as full and give items -11 to 0. With 30 items, page 3 holds 30 -
  // 24 = 6 cells and page 4 clamps from -6 to 0.
  if (page < 1) return 0;
  return std::clamp(items - kGalleryCells * (page - 1), 0, kGalleryCells);
}

void SetUpGallery(CAPP& app, const Gallery& gallery, bool (*unlocked)(const int* entry)) {
  if (gallery.page == 0) gallery.page = 1;
  for (int cell = 0; cell < GalleryCellsOnPage(gallery.page, gallery.items); ++cell) {
    int* entry = gallery.flags[GalleryCellItem(gallery.page, cell)];
    entry[0] = unlocked(entry) ? 1 : 0;
  }
  if (gallery.layersKept == 0) {
    gallery.layers = CreateScreenManager(app);
    CreateScreenLayers(app, *gallery.layers, gallery.elements);
    LoadPageBackground(gallery);
  }
  app.ScreenPhase = 2;
  gallery.layersKept = 0;
  // A cell's tracking id is the same on every page, so an old hover must not carry over to a
  // different item.
  gallery.tracking.Store({});
  gallery.inputDelay = 0;
}

bool GalleryInputWaits(CAPP& app, const Gallery& gallery) {
  if (gallery.inputDelay >= kInputDelayFrames) return false;
  MouseState& mouse = app.mouseState;
  mouse.moved = 0;
  mouse.leftChanged = mouse.middleChanged = mouse.rightChanged = 0;
  mouse.wheel = 0;
  ++gallery.inputDelay;
  return true;
}

// Makes one TrackButtons call per run: for the first button or unlocked cell under the pointer, or
// for nothing. `forced` counts as a click for the buttons alone; a cell needs a real one.
GalleryChoice RunGalleryControls(CAPP& app, const Gallery& gallery, const ScreenEvents& events) {
  MouseState& mouse = app.mouseState;
  CDXLAYERMANAGER& layers = *gallery.layers;
  CDXLAYER* overlay = layers.Layer(gallery.overlay);
  const bool forced = ForcePointer(mouse, events);
  ButtonTracking tracking = gallery.tracking.Load();
  const auto track = [&](int hit, const char* base, double x, double y, bool click) {
    const ButtonEvent event = TrackButtons(app, tracking, overlay, hit, base, x, y, click, events.Held());
    gallery.tracking.Store(tracking);
    return event;
  };

  for (int row : {kGalleryPreviousPage, kGalleryNextPage, kGalleryBack}) {
    const CDXLAYER* button = layers.Layer(row);
    if (button == nullptr || !HitsLayer(*button, mouse.x, mouse.y)) continue;
    if (track(kButtonTrackBase + row, gallery.elements[row].image, button->params[MP::X], button->params[MP::Y],
              events.Click() || forced) != ButtonEvent::Click)
      return {};
    if (row == kGalleryBack) return {GalleryChoice::Back, 0};
    TurnPage(app, gallery, row == kGalleryPreviousPage ? -1 : 1);
    return {};
  }

  for (int cell = 0; cell < GalleryCellsOnPage(gallery.page, gallery.items); ++cell) {
    const int item = GalleryCellItem(gallery.page, cell);
    if (!GalleryCellHolds(cell, mouse.x, mouse.y) || !Unlocked(gallery, item)) continue;
    char base[64];
    std::snprintf(base, sizeof base, gallery.cellImage, item);
    const CellOrigin o = GalleryCellOrigin(cell);
    if (track(cell + 1, base, o.x, o.y, events.Click()) == ButtonEvent::Click) return {GalleryChoice::Item, item};
    return {};
  }

  // Reporting hit 0 lets the tracking see that the pointer has left; without this call the last
  // hit would stay stored.
  track(0, "", 0, 0, false);
  return {};
}

void DrawGalleryPass(CAPP& app, const Gallery& gallery) {
  CDXLAYER* placeholder = gallery.layers != nullptr ? gallery.layers->Layer(kGalleryPlaceholder) : nullptr;
  if (placeholder == nullptr) return;
  bool lastLocked = false;
  for (int cell = 0; cell < GalleryCellsOnPage(gallery.page, gallery.items); ++cell) {
    lastLocked = !Unlocked(gallery, GalleryCellItem(gallery.page, cell));
    StartSystemMotion(app, placeholder, lastLocked ? kSysShow0ms : kSysHide0ms);
    const CellOrigin o = GalleryCellOrigin(cell);
    PlaceLayer(*placeholder, o.x, o.y);
    placeholder->Update();
    if (lastLocked) placeholder->Draw();
  }
  // After an unlocked last cell the layer already has its hide motion, so only a locked one needs
  // moving away.
  if (!lastLocked) return;
  StartSystemMotion(app, placeholder, kSysShow0ms);
  PlaceLayer(*placeholder, kParkedX, kParkedY);
  placeholder->Update();
}
