/*
 * Opens and closes the short menu over a running game through window messages, and follows it by
 * the app's ShortMenu members. The command marks the menu open at once, and the next frame builds
 * its three layers and reaches state 2. A right click or the back button leads to state 3 in one
 * frame, and the layers are gone after the next. While the menu is open the scene under it neither
 * moves nor gets clicks.
 */
#include <gtest/gtest.h>

#include "engine/graphics/system_motions.h"
#include "game/screens/screen_pattern.h"
#include "tests/screens/game_screen_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::DIK_RETURN;

namespace {

constexpr std::uint32_t kMenuColour = 0xFF102030u;
// Inside the back button, whose corner is at (599, 557): 51 pixels in and 13 down.
constexpr int kBackX = 650, kBackY = 570;

// The short menu opened over a running game.
class ShortMenu : public GameScreenTest {
 protected:
  // The script and the picture are written before the game starts, so both are in place when it
  // runs.
  ShortMenu() {
    WriteScript("10_sceAccess.txt", WaitingScene());
    WriteFlat("data/if/if11bg_short.png", 800, 600, kMenuColour);
    StartGame();
  }
  void Command() { Send(platform::MessageKind::Command, 3); }
  void Open() {
    Command();
    Frame();
    // A failed ASSERT leaves only Open and not the test that called it, so the test's later checks
    // still run.
    ASSERT_EQ(app.ShortMenuState, 2);
  }
  CDXLAYER* Row(int row) const { return app.ShortMenuLayers->Layer(row); }
};

}  // namespace

TEST_F(ShortMenu, OpeningFreezesTheGameUnderItAndARightClickAnywhereClosesIt) {
  CDXLAYER* fading = SceneLayer("ch");
  StartSystemMotion(app, fading, kSysFadein500ms);
  // Stops the half-second fade part way; a finished fade could not show whether the scene stands
  // still or goes on.
  Frames(14);
  const double alpha = A(*fading);
  ASSERT_GT(alpha, 0.0);
  ASSERT_LT(alpha, 1.0);

  Command();
  EXPECT_EQ(app.ShortMenuOpen, 1);
  Frame();
  ASSERT_NE(app.ShortMenuLayers, nullptr);
  EXPECT_EQ(app.ShortMenuReady, 1);
  ASSERT_EQ(app.ShortMenuLayers->Count(), 3);
  struct Layer {
    const char* name;
    const char* image;
    int motion;
  } layers[] = {{"if_bg", "data/if/if11bg_short.png", kSysShow0ms},
                {"if_back", "data/if/if11btn_togame_n.png", kSysShow0ms},
                {"if_temp", "data/if/if11btn_togame_n.png", kSysHide0ms}};
  // The hidden third layer starts with the same normal picture as the button; it is the overlay
  // that later shows the over and pressed pictures.
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(layers[row].name);
    EXPECT_STREQ(Row(row)->name, layers[row].name);
    EXPECT_EQ(Image(Row(row)), layers[row].image);
    EXPECT_EQ(Row(row)->motion, SystemMotion(app, layers[row].motion));
  }
  EXPECT_EQ(X(*Row(1)), 599);
  EXPECT_EQ(Y(*Row(1)), 557);
  EXPECT_EQ(Pixel(10, 10), kMenuColour) << "drawn over the game";

  Click(400, 300);  // neither the menu's button nor the script
  Frames(5);
  EXPECT_EQ(app.ShortMenuState, 2);
  EXPECT_TRUE(Infos().empty());
  // The alpha is compared exactly, so even one motion step of the scene under the menu would fail
  // here.
  EXPECT_EQ(A(*fading), alpha) << "the scene does not move";
  EXPECT_EQ(app.ScreenMode, 9);
  EXPECT_EQ(app.ScreenPhase, 2);

  RightUp(10, 10);
  Frame();
  EXPECT_EQ(app.ShortMenuState, 3);
  Frame();
  EXPECT_EQ(app.ShortMenuLayers, nullptr);
  EXPECT_EQ(app.ShortMenuOpen, 0);
  EXPECT_EQ(app.ShortMenuReady, 0);
  // The scene gets a frame of its own after the close before its alpha and the screen are
  // compared.
  Frame();
  EXPECT_GT(A(*fading), alpha) << "the game goes on";
  EXPECT_NE(Pixel(10, 10), kMenuColour);
}

TEST_F(ShortMenu, TheBackButtonShowsOverAndPressedAndOnlyAReleaseOverItCloses) {
  Open();
  CDXLAYER* overlay = Row(2);
  MoveTo(kBackX, kBackY);
  Frame();
  EXPECT_EQ(Image(overlay), "data/if/if11btn_togame_o.png");
  EXPECT_GT(A(*overlay), 0.0);
  LeftDown(kBackX, kBackY);
  Frame();
  EXPECT_EQ(Image(overlay), "data/if/if11btn_togame_c.png");
  MoveTo(100, 100);
  LeftUp(100, 100);
  Frame();
  EXPECT_EQ(app.ShortMenuState, 2) << "released outside";
  EXPECT_EQ(A(*overlay), 0.0);

  // Lambdas without captures convert to plain function pointers, so each takes the fixture as a
  // parameter.
  struct Case {
    const char* name;
    void (*release)(ShortMenu&);
  } cases[] = {
      {"left release", [](ShortMenu& t) { t.Click(kBackX, kBackY); }},
      {"Enter release",
       [](ShortMenu& t) {
         t.MoveTo(kBackX, kBackY);
         t.PressKey(DIK_RETURN);
         t.Frame();
         t.LiftKey(DIK_RETURN);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case uses the menu left open by the release outside; the second has to open it
    // again.
    if (app.ShortMenuOpen == 0) Open();
    c.release(*this);
    Frame();
    EXPECT_EQ(app.ShortMenuState, 3);
    Frame();
    EXPECT_EQ(app.ShortMenuOpen, 0);
  }
}

TEST_F(ShortMenu, TheCommandAgainClosesTheMenuAtTheNextFrame) {
  // Two commands before any frame cancel out: one frame later there are no layers. With the menu
  // fully open, a single command also needs just one frame.
  Command();
  Command();
  Frame();
  EXPECT_EQ(app.ShortMenuOpen, 0);
  EXPECT_EQ(app.ShortMenuLayers, nullptr);

  Open();
  Command();
  Frame();
  EXPECT_EQ(app.ShortMenuOpen, 0);
  EXPECT_EQ(app.ShortMenuLayers, nullptr);
  EXPECT_EQ(app.ScreenMode, 9);
}
