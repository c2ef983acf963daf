/*
 * Runs the shared button logic one RunButtons call at a time, on a table of five elements and
 * without window messages. The fixture builds a layer for each table entry; At then places the
 * pointer, runs the buttons and updates the layers, so a test reads the overlay as it stands after
 * a whole frame. Hover and press tracking and the keyboard focus live in the fixture and carry
 * over between calls, so the steps of a test depend on their order.
 */
#include "game/screens/screen_pattern.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/system_motions.h"
#include "tests/screens/screen_fixture.h"

using namespace Kestrune::GRAPHICS;

namespace {

// A background, two buttons 10 pixels apart, a back button and the overlay.
const ScreenElement kElements[] = {
    {"bg", "data/if/bg.png", ElementAt(0, 0, 800, 600), ElementImage::Whole, kSysShow0ms},
    {"a", "data/if/btn_a", ElementAt(100, 100, 50, 20), ElementImage::Control, kSysShow0ms},
    {"b", "data/if/btn_b", ElementAt(100, 130, 50, 20), ElementImage::Control, kSysShow0ms},
    {"back", "data/if/btn_back", ElementAt(700, 10, 40, 40), ElementImage::Control, kSysShow0ms},
    {"overlay", "", ElementAt(0, 0, 200, 50), ElementImage::None, kSysHide0ms},
};
// The values index kElements and the layers alike. A result's row counts from 1, with 0 for no
// control; here row 2 is both the second entry and kElements[2].
const int kControls[] = {1, 2, 3};
// The focus is an index into this array, not an element: focus 2 stands for element 3. The closing
// -1 is no stop of its own, as up from 0 lands on 2.
const int kFocusOrder[] = {1, 2, 3, -1};

class ScreenPattern : public ScreenFixture {
 protected:
  // Boot comes first because the manager is made from the running app and has to carry its
  // InputObject. After the single update the shown layers stand at A 1 and the overlay at 0, which
  // the tests take as their start.
  ScreenPattern() {
    Boot();
    manager = CreateScreenManager(app);
    CreateScreenLayers(app, *manager, kElements);
    manager->UpdateAll();
  }
  // The fixture owns the manager. This destructor runs before the base's, so the app still exists
  // while the layers are deleted.
  ~ScreenPattern() override { DeleteScreenManager(manager); }

  // One run frame with the pointer at (x, y).
  ButtonResult At(int x, int y, ScreenEvents events = {}) {
    // Writing the position here raises no move event: RunButtons sees a moved pointer only if the
    // caller sets it in `events`.
    app.mouseState.x = x;
    app.mouseState.y = y;
    const ButtonResult result = RunButtons(app, *manager, screen, tracking, events, &focus);
    manager->UpdateAll();
    return result;
  }
  CDXLAYER& Overlay() { return *manager->Layer(4); }

  CDXLAYERMANAGER* manager = nullptr;
  // 4 is the overlay's and 3 the back control's index in kElements. No focus order is given, so
  // the keyboard test sets one itself.
  ButtonScreen screen{kElements, kControls, 4, 3, nullptr};
  ButtonTracking tracking;
  int focus = -1;
};

// Holding gives Pressed and the release gives Click, so a test that needs both passes Held and
// Released in separate frames.
ScreenEvents Held() {
  ScreenEvents e;
  e.leftHeld = true;
  return e;
}
ScreenEvents Released() {
  ScreenEvents e;
  e.leftRelease = true;
  return e;
}

}  // namespace

TEST_F(ScreenPattern, LayersAreBuiltFromTheTableInOrder) {
  ASSERT_EQ(manager->Count(), 5);
  EXPECT_EQ(manager->input, app.InputObject);
  const CDXLAYER& b = *manager->Layer(2);
  EXPECT_STREQ(b.name, "b");
  // A Control entry's path is a stem that gets "_n.png" for the normal picture; a Whole entry's
  // path is used as it stands, and None leaves it empty.
  EXPECT_STREQ(b.imagePath, "data/if/btn_b_n.png");
  EXPECT_EQ(b.width, 50);
  EXPECT_EQ(X(b), 100);
  EXPECT_EQ(Y(b), 130);
  EXPECT_EQ(b.hitWidth, 50);
  EXPECT_EQ(b.hitHeight, 20);
  EXPECT_EQ(b.motion, SystemMotion(app, kSysShow0ms));
  EXPECT_EQ(A(b), 1.0);
  EXPECT_STREQ(manager->Layer(0)->imagePath, "data/if/bg.png");
  EXPECT_STREQ(Overlay().imagePath, "");
  EXPECT_EQ(A(Overlay()), 0.0);
  // One update has set the alphas, yet the motions do not count as finished; twelve updates in all
  // are enough.
  EXPECT_FALSE(AllLayersFinished(*manager));
  for (int i = 0; i < 11; ++i) manager->UpdateAll();
  EXPECT_TRUE(AllLayersFinished(*manager));
}

TEST_F(ScreenPattern, TheHitRectangleIncludesAllFourBoundsFromTheTruncatedPlace) {
  // Truncated, 100.9 is 100, so a pointer at x 100 still hits; rounding to 101 would make the
  // first case miss.
  manager->Layer(1)->params[MP::X] = 100.9;
  // With a 50x20 button at (100, 100), x 150 and y 120 are still inside and 151 and 121 are not.
  // Button b begins at y 130, so 121 to 129 belong to neither.
  const struct {
    int x, y;
    int hit;
  } cases[] = {{100, 100, 1}, {150, 120, 1}, {151, 110, 0}, {99, 110, 0}, {120, 121, 0},
               {120, 129, 0}, {120, 130, 2}, {150, 150, 2}, {740, 50, 3}, {741, 50, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(HitTestControls(*manager, kControls, c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(ScreenPattern, OverSoundOncePerEntryAndImagesOnlyWhenTheStateChanges) {
  MakeSystemSounds();
  // Each step starts from the state the one before it left. Leaving a button only hides the
  // overlay and keeps its picture, and after the click the pressed picture stays, because Over
  // loads nothing.
  const struct {
    const char* name;
    int x, y;
    ScreenEvents events;
    ButtonEvent event;
    int row;
    const char* overlay;  // its picture afterwards
    double overlayA;
  } steps[] = {
      {"onto a", 110, 105, {}, ButtonEvent::Entered, 1, "data/if/btn_a_o.png", 1},
      {"still on a", 111, 106, {}, ButtonEvent::Over, 1, "data/if/btn_a_o.png", 1},
      {"straight to b", 110, 135, {}, ButtonEvent::Entered, 2, "data/if/btn_b_o.png", 1},
      {"empty space", 400, 400, {}, ButtonEvent::None, 0, "data/if/btn_b_o.png", 0},
      {"back onto b", 110, 135, {}, ButtonEvent::Entered, 2, "data/if/btn_b_o.png", 1},
      {"pressed on b", 110, 135, Held(), ButtonEvent::Pressed, 2, "data/if/btn_b_c.png", 1},
      {"released on b", 110, 135, Released(), ButtonEvent::Click, 2, "data/if/btn_b_c.png", 1},
      {"after the click", 110, 135, {}, ButtonEvent::Over, 2, "data/if/btn_b_c.png", 1},
      {"a click on empty space", 400, 400, Released(), ButtonEvent::None, 0, "data/if/btn_b_c.png", 0},
  };
  for (const auto& step : steps) {
    const ButtonResult result = At(step.x, step.y, step.events);
    EXPECT_EQ(result.event, step.event) << step.name;
    EXPECT_EQ(result.row, step.row) << step.name;
    EXPECT_STREQ(Overlay().imagePath, step.overlay) << step.name;
    EXPECT_EQ(A(Overlay()), step.overlayA) << step.name;
    // The place is compared only when the overlay has just been put on a control; with no control
    // the row is 0, which would name the background layer.
    if (step.event == ButtonEvent::Entered || step.event == ButtonEvent::Pressed) {
      CDXLAYER& control = *manager->Layer(step.row);
      EXPECT_EQ(X(Overlay()), X(control)) << step.name;
      EXPECT_EQ(Y(Overlay()), Y(control)) << step.name;
    }
  }
  EXPECT_EQ(tracking.hover + tracking.lastHover + tracking.pressed + tracking.lastPressed, 0);
  EXPECT_EQ(app.OverSound.next, 3) << "onto a, onto b, back onto b";
  EXPECT_EQ(app.ClickSound.next, 1);
}

TEST_F(ScreenPattern, AHeldButtonLoadsThePressedImageOnceAndEnterCountsAsTheMouse) {
  At(110, 105);
  ScreenEvents enterHeld;
  enterHeld.enterHeld = true;
  EXPECT_EQ(At(110, 105, enterHeld).event, ButtonEvent::Pressed);
  EXPECT_STREQ(Overlay().imagePath, "data/if/btn_a_c.png");
  // A marker in place of the path shows a reload: had the second held frame loaded the picture
  // again, the marker would be gone.
  std::snprintf(Overlay().imagePath, sizeof Overlay().imagePath, "untouched");
  EXPECT_EQ(At(110, 105, enterHeld).event, ButtonEvent::Pressed);
  EXPECT_STREQ(Overlay().imagePath, "untouched");
  EXPECT_EQ(tracking.hover, 0);
  ScreenEvents enterRelease;
  enterRelease.enterRelease = true;
  EXPECT_TRUE(At(110, 105, enterRelease).Clicked());
}

TEST_F(ScreenPattern, ARightReleaseClicksTheBackControlWithoutTheOverSound) {
  MakeSystemSounds();
  ScreenEvents right;
  right.rightRelease = true;
  const ButtonResult result = At(300, 300, right);
  EXPECT_EQ(result.event, ButtonEvent::Click);
  EXPECT_EQ(result.row, 3);
  // The right release carries the pointer to one pixel inside the back control at (700, 10). The
  // next frame there is Over and not Entered, which is why no over sound plays.
  EXPECT_EQ(app.mouseState.x, 701);
  EXPECT_EQ(app.mouseState.y, 11);
  EXPECT_EQ(At(701, 11).event, ButtonEvent::Over) << "the back control already counts as hovered";
  EXPECT_EQ(app.OverSound.next, 0);
  EXPECT_EQ(app.ClickSound.next, 1);

  screen.back = -1;
  EXPECT_EQ(At(300, 300, right).event, ButtonEvent::None) << "a screen without a back control ignores it";
}

TEST_F(ScreenPattern, KeyboardFocusWrapsUpWinsAndAMovedPointerDropsIt) {
  screen.focusOrder = kFocusOrder;
  struct Key {
    bool up, down, moved;
  };
  const struct {
    const char* name;
    int from;
    Key key;
    int focus;
  } cases[] = {
      {"up from none", -1, {true, false, false}, 0},   {"down from none", -1, {false, true, false}, 0},
      {"up wraps to the last", 0, {true, false, false}, 2}, {"down wraps to the first", 2, {false, true, false}, 0},
      {"down", 0, {false, true, false}, 1},             {"up wins over down", 1, {true, true, false}, 0},
      {"moved drops it", 1, {false, true, true}, -1},  {"nothing keeps it", 1, {false, false, false}, 1},
  };
  for (const auto& c : cases) {
    focus = c.from;
    ScreenEvents e;
    e.upPress = c.key.up;
    e.downPress = c.key.down;
    e.moved = c.key.moved;
    // (500, 500) lies on no control, so a changed position can only come from the focus.
    app.mouseState.x = app.mouseState.y = 500;
    RunButtons(app, *manager, screen, tracking, e, &focus);
    EXPECT_EQ(focus, c.focus) << c.name;
    if (c.focus >= 0) {
      // The pointer goes one pixel inside the focused element's corner: focus 2 is element 3 at
      // (700, 10), giving (701, 11).
      const ElementRect& r = kElements[kFocusOrder[c.focus]].rect;
      EXPECT_EQ(app.mouseState.x, r.x + 1) << c.name;
      EXPECT_EQ(app.mouseState.y, r.y + 1) << c.name;
    } else {
      EXPECT_EQ(app.mouseState.x, 500) << c.name;
    }
  }
}
