/*
 * Runs the application on the headless backend, quitting from its first frame, and checks which
 * font faces it lists and which one its interface fonts use. The first test feeds it synthetic
 * face lists, the second takes the installed fonts. The fonts are still there after Run, so each
 * test deletes them itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/capp.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/synthetic_font.h"

using namespace platform;

namespace {

class StartedApp : public CAPP {
 public:
  int frames = 0;
  int Update() override {
    if (++frames == 1) PostQuitMessage(0);
    return 0;
  }
};

struct Case {
  std::vector<std::string> faces;  // as the system enumerates them
  std::vector<std::string> names;  // FaceNames
  // Indexes into names; 0 also stands for a face that was not found.
  int gothic, mincho;
  std::string fontFace;  // the face both interface fonts ask for
};

}  // namespace

TEST(AppFonts, EnumeratesTheFacesAndMakesTheInterfaceFontsFromTheGothic) {
  // The face with the @ is left out of the list, so the Gothic is expected at 2 although it is
  // enumerated at 3.
  const Case cases[] = {
      {{"Other", "ＭＳ 明朝", "@ＭＳ ゴシック", "ＭＳ ゴシック"}, {"Other", "ＭＳ 明朝", "ＭＳ ゴシック"}, 2, 1,
       "ＭＳ ゴシック"},
      {{"Other", "Second"}, {"Other", "Second"}, 0, 0, "Other"},  // no Gothic: the first face
      {{}, {}, 0, 0, ""},                                        // no Japanese face: the default one
  };
  for (const Case& c : cases) {
    HeadlessBackend backend;
    SyntheticFont synthetic;
    synthetic.faces = c.faces;
    StartedApp app;
    app.Run(nullptr, nullptr, "", 10);
    EXPECT_EQ(app.FaceNames, c.names);
    EXPECT_EQ(app.GothicFaceIndex, c.gothic);
    EXPECT_EQ(app.MinchoFaceIndex, c.mincho);
    ASSERT_NE(app.SlotDateFont, nullptr);
    ASSERT_NE(app.BacklogFont, nullptr);
    // Other fonts may be opened too; the height picks out these two, in the order they were
    // opened.
    std::vector<FontRequest> interfaceFonts;
    for (const FontRequest& r : synthetic.opened)
      if (r.height == 21) interfaceFonts.push_back(r);
    ASSERT_EQ(interfaceFonts.size(), 2u);
    EXPECT_EQ(interfaceFonts[0].weight, 700);
    EXPECT_EQ(interfaceFonts[1].weight, 400);
    for (const FontRequest& r : interfaceFonts) EXPECT_EQ(r.face, c.fontFace);
    // One past the last index must give an empty text, which is index 0 for the empty list.
    EXPECT_STREQ(app.FaceName(static_cast<int>(c.names.size())), "");
    DeleteObject(app.SlotDateFont);
    DeleteObject(app.BacklogFont);
  }
}

TEST(AppFonts, TheInstalledFontsGiveBothJapaneseSystemFaces) {
  HeadlessBackend backend;
  StartedApp app;
  app.Run(nullptr, nullptr, "", 10);
  ASSERT_GE(app.FaceNames.size(), 2u);
  EXPECT_EQ(app.FaceNames[app.GothicFaceIndex], "ＭＳ ゴシック");
  EXPECT_EQ(app.FaceNames[app.MinchoFaceIndex], "ＭＳ 明朝");
  EXPECT_NE(app.SlotDateFont, nullptr);
  DeleteObject(app.SlotDateFont);
  DeleteObject(app.BacklogFont);
}
