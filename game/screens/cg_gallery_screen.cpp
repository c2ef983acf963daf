// The CG gallery: seven pages of the pictures the reader has seen; a click
// on one opens it whole in the viewer, each further click shows its next
// seen variation, and after the last one the viewer closes.
#include <cstdio>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/system_motions.h"
#include "game/app/capp.h"
#include "game/screens/gallery_grid.h"
#include "game/screens/screen_sound.h"
#include "game/screens/screens.h"

using namespace Kestrune::GRAPHICS;

namespace {

constexpr int kPages = 7, kPictures = 75, kVariations = 29;
constexpr int kViewer = 5, kOverlay = 6;

const ScreenElement kElements[] = {
    {"lay_bg01", "", ElementAt(0, 0, 800, 600), ElementImage::None, kSysShow0ms},
    {"lay_if01", "data/if/if08btn_page_l", ElementAt(135, 531, 167, 33), ElementImage::Control, kSysShow0ms},
    {"lay_if02", "data/if/if08btn_page_r", ElementAt(494, 531, 167, 33), ElementImage::Control, kSysShow0ms},
    {"lay_if03", "data/if/if08btn_totitle", ElementAt(760, 0, 40, 40), ElementImage::Control, kSysShow0ms},
    {"lay_if06", "data/if/if08obj_minyu.png", ElementAt(0, 0, 160, 120), ElementImage::Whole, kSysHide0ms},
    {"lay_if07", "", ElementAt(0, 0, 800, 600), ElementImage::None, kSysHide0ms},
    {"lay_if08", "data/if/if08obj_minyu.png", ElementAt(0, 0, 167, 120), ElementImage::Whole, kSysHide0ms},
};

// Picture n's file name stem: six series of pictures.
struct Series {
  // Both ends are inclusive picture numbers; number is the series part of the file name.
  int first, last, number;
};
// The ranges cover 1 to 75 without gaps or overlaps, so exactly one entry matches a picture in
// ShowVariation. A change to kPictures needs a matching change here.
constexpr Series kSeries[] = {{1, 18, 1}, {19, 36, 2}, {37, 49, 3}, {50, 63, 4}, {64, 69, 5}, {70, 75, 6}};

// Set-up, input and drawing all get their description of the gallery from here, so the shared
// gallery functions work on the same table, page and tracking fields each time.
Gallery CgGallery(CAPP& app) {
  return {kElements,
          kOverlay,
          "data/if/if08bg_cg",
          "data/if/if08obj_thum%02d_s",
          kPages,
          kPictures,
          app.configData.CgFlags,
          app.CgLayers,
          app.CgGalleryPage,
          app.CgLayersKept,
          app.CgInputDelay,
          {app.CgHoverIndex, app.CgLastHover, app.CgPressedIndex, app.CgLastPressed}};
}

// The test handed to SetUpGallery: one seen variation is enough. Entries 1 to 29 are read, entry 0
// is not, and only the value 1 counts as seen.
bool AnyVariationSeen(const int* entry) {
  for (int v = 1; v <= kVariations; ++v)
    if (entry[v] == 1) return true;
  return false;
}

// The smallest seen variation above `after`, or 0.
int NextSeenVariation(const CAPP& app, int picture, int after) {
  // With variations 1 and 4 seen, after 0 gives 1, after 1 gives 4 and after 4 gives 0, which
  // RunViewer takes as the end.
  for (int v = after + 1; v <= kVariations; ++v)
    if (app.configData.CgFlags[picture][v] == 1) return v;
  return 0;
}

void ShowVariation(CAPP& app, int variation) {
  CDXLAYER* viewer = app.CgLayers->Layer(kViewer);
  if (viewer != nullptr) {
    const int picture = app.CgViewerPicture;
    for (const Series& s : kSeries) {
      if (picture < s.first || picture > s.last) continue;
      char path[64];
      // Picture 40 lies in the third series, as its number 40 - 37 + 1 = 4, so variation 2 loads
      // data/bg/EV03_04_02.png.
      std::snprintf(path, sizeof path, "data/bg/EV%02d_%02d_%02d.png", s.number, picture - s.first + 1, variation);
      viewer->LoadImage(path);
    }
    StartSystemMotion(app, viewer, kSysShow0ms);
    PlaceLayer(*viewer, 0, 0);
  }
  // Recorded even without a viewer layer, because the next click searches upwards from this
  // number.
  app.CgViewerVariation = variation;
}

void OpenViewer(CAPP& app, int picture) {
  app.CgViewerOpen = 1;
  app.CgViewerPicture = picture;
  // Starting after 0 finds the smallest seen variation, which need not be 1.
  ShowVariation(app, NextSeenVariation(app, picture, 0));
  // The gallery's controls do not run while the viewer is open, so the highlight has to be hidden
  // here.
  StartSystemMotion(app, app.CgLayers->Layer(kOverlay), kSysHide0ms);
}

void CloseViewer(CAPP& app) {
  StartSystemMotion(app, app.CgLayers->Layer(kViewer), kSysHide0ms);
  StartSystemMotion(app, app.CgLayers->Layer(kOverlay), kSysHide0ms);
  app.CgViewerOpen = 0;
  // Forgets the control tracked before the viewer opened, so the gallery resumes with nothing
  // hovered or pressed.
  app.CgHoverIndex = app.CgLastHover = app.CgPressedIndex = app.CgLastPressed = 0;
}

// Silent: stepping and closing play no sound.
void RunViewer(CAPP& app, const ScreenEvents& events) {
  // A left or enter release steps on and closes after the last seen variation; a right release
  // closes at once, wherever the reader is.
  if (events.leftRelease || events.enterRelease) {
    const int next = NextSeenVariation(app, app.CgViewerPicture, app.CgViewerVariation);
    if (next != 0) ShowVariation(app, next);
    else CloseViewer(app);
  } else if (events.rightRelease) {
    CloseViewer(app);
  }
}

void RunGallery(CAPP& app) {
  const Gallery gallery = CgGallery(app);
  // The viewer functions use CgLayers without a test of their own and rely on this one.
  if (gallery.layers == nullptr || GalleryInputWaits(app, gallery)) return;
  const ScreenEvents events = ReadScreenEvents(app.mouseState, app.InputObject);
  if (app.CgViewerOpen == 1) {
    RunViewer(app, events);
    // Returning here keeps a click meant for the viewer from also choosing a thumbnail or a button
    // under it.
    return;
  }
  const GalleryChoice choice = RunGalleryControls(app, gallery, events);
  // Phase 3 is acted on at the next call, since the switch in RunCgGalleryScreen has already
  // picked its case for this one.
  if (choice.kind == GalleryChoice::Back) app.ScreenPhase = 3;
  else if (choice.kind == GalleryChoice::Item) OpenViewer(app, choice.item);
}

}  // namespace

void RunCgGalleryScreen(CAPP& app) {
  switch (app.ScreenPhase) {
    case 1:
      SetUpGallery(app, CgGallery(app), AnyVariationSeen);
      app.CgViewerOpen = 0;
      break;
    case 2:
      RunGallery(app);
      break;
    case 3:
      // The title music played on until here; the title starts it again.
      StopStreamChannels(app, 0, 3);
      DeleteScreenManager(app.CgLayers);
      SwitchScreen(app, 8, 1);
      break;
    default:
      break;
  }
  UpdateScreenManager(app.CgLayers);
}

// The open viewer fills the whole 800 by 600 screen, so the gallery's own drawing is left out
// until it closes.
void DrawCgGalleryPass(CAPP& app) {
  if (app.CgViewerOpen == 1) return;
  DrawGalleryPass(app, CgGallery(app));
}
