// How the game ends on a Linux desktop: the session's signals, a kill with
// a box open, a start without any display and a display that goes away.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "x11_session.h"

namespace {

constexpr off_t kConfigSize = 84356;

std::string GameFolder() {
  const std::string binary = TW_GAME_BINARY;
  return binary.substr(0, binary.find_last_of('/'));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

off_t SizeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The game's settings file, removed on demand so that the game starts from
// its defaults; whatever it held before the test is put back afterwards.
class SettingsFile {
 public:
  SettingsFile() : path_(GameFolder() + "/config/conf.dat") {
    if (SizeOf(path_) >= 0) saved_ = ReadFile(path_);
  }
  ~SettingsFile() {
    if (!saved_) return;
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << *saved_;
  }
  void Remove() const { std::remove(path_.c_str()); }
  std::string Read() const { return ReadFile(path_); }

 private:
  std::string path_;
  std::optional<std::string> saved_;
};

// The title's sky, blue at its top left; the logo and the notice before it
// are white and near black.
bool ShowsTheTitle(XvfbSession& x, Window w) {
  const unsigned long p = x.Pixel(w, 20, 40);
  if (p == 0xFFFFFFFFul) return false;
  const int red = static_cast<int>(p >> 16), blue = static_cast<int>(p & 0xFF);
  return blue >= 0x80 && blue - red >= 0x40;
}

// Starts the game and brings it to the title, clicking the logo and the
// notice away (the click lands where the title has no button). Its error
// output goes to `err`.
Window StartToTitle(XvfbSession& x, pid_t* game, const std::string& err = std::string(testing::TempDir()) + "to_title.err") {
  *game = x.StartGame(err);
  const Window w = x.WaitForWindow(kGameCaption, kPatience);
  if (w == 0) {
    ADD_FAILURE() << x.NoGameWindow(*game) << "; its error output: " << ReadFile(err);
    return 0;
  }
  Window shown = 0;
  const bool title = WaitUntil(
      [&] {
        if (const Window now = x.WaitForWindow(kGameCaption, 0); now != 0 && now != shown) {
          shown = now;
          x.Xdotool("windowfocus --window " + std::to_string(shown));
        }
        if (shown == 0) return false;
        if (ShowsTheTitle(x, shown)) return true;
        x.Xdotool("mousemove --window " + std::to_string(shown) + " 700 100 click 1");
        return false;
      },
      kPatience);
  if (!title) {
    ADD_FAILURE() << "the title did not show: the window shows " << std::hex << x.Pixel(shown, 20, 40) << " at 20, 40"
                  << std::dec << (x.WaitExit(*game, 0) == -1000 ? "; the game runs" : "; the game ended")
                  << "; the windows: " << x.Titles() << "; its error output: " << ReadFile(err);
  }
  return title ? shown : 0;
}

// The kernel's table of file locks names the process holding each.
bool HoldsAFileLock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string kind, mode, access;
  long holder = 0;
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line.substr(line.find(':') + 1));
    if (fields >> kind >> mode >> access >> holder && kind == "FLOCK" && holder == pid) return true;
  }
  return false;
}

// A start that opens its window, which a refused start never does, and
// quits on a signal.
void ExpectTheNextStartRuns(XvfbSession& x) {
  const std::string err = std::string(testing::TempDir()) + "next_start.err";
  const pid_t next = x.StartGame(err);
  EXPECT_NE(x.WaitForWindow(kGameCaption, kPatience), 0u)
      << x.NoGameWindow(next) << "; its error output: " << ReadFile(err);
  kill(next, SIGTERM);
  EXPECT_EQ(x.WaitExit(next, kPatience), 0);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Points across the picture and the message window; the same colours a
// second apart mean nothing moves: the first message has typed out.
bool KeepsStill(XvfbSession& x, Window w) {
  auto look = [&] {
    std::string seen;
    for (int px = 40; px < 800; px += 60)
      seen += std::to_string(x.Pixel(w, px, 300)) + std::to_string(x.Pixel(w, px, 520));
    return seen;
  };
  const std::string before = look();
  usleep(1000000);
  return look() == before;
}

// From the title: its first row starts a new game once the title takes
// clicks; true once the first message has typed out.
bool ShowTheFirstMessage(XvfbSession& x, Window w) {
  const std::string window = "mousemove --window " + std::to_string(w);
  return WaitUntil(
      [&] {
        if (ShowsTheTitle(x, w)) {
          x.Xdotool(window + " 400 379 click 1 " + window + " 760 60 sleep 0.5");
          return false;
        }
        return KeepsStill(x, w);
      },
      kPatience);
}

// Each run starts from the defaults, so the first message of a new game is
// new to the settings' read flags: only the shutdown stores them.
TEST(SessionEnd, ASignalQuitsAtOnceWithoutAskingAndKeepsTheSettings) {
  XvfbSession x;
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  SettingsFile settings;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    settings.Remove();
    pid_t game = -1;
    const Window w = StartToTitle(x, &game);
    ASSERT_NE(w, 0u);
    const std::string atTitle = settings.Read();
    ASSERT_EQ(atTitle.size(), static_cast<std::size_t>(kConfigSize));
    ASSERT_TRUE(ShowTheFirstMessage(x, w)) << "the first message did not show";
    const auto sent = std::chrono::steady_clock::now();
    kill(game, signal);
    EXPECT_EQ(x.WaitExit(game, kPatience), 0);
    EXPECT_LT(SecondsSince(sent), 1.0);
    const std::string atEnd = settings.Read();
    EXPECT_EQ(atEnd.size(), static_cast<std::size_t>(kConfigSize));
    EXPECT_NE(atEnd, atTitle) << "the message read was not stored at the end";
    ASSERT_TRUE(x.WaitForNoWindow(kGameCaption, kPatience));
  }
}

TEST(SessionEnd, ASignalWithTheQuitQuestionOpenClosesItAndQuits) {
  XvfbSession x;
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  SettingsFile settings;
  pid_t game = -1;
  const Window w = StartToTitle(x, &game);
  ASSERT_NE(w, 0u);
  const std::string atTitle = settings.Read();
  // The window's close box still asks.
  x.RequestClose(w);
  ASSERT_NE(x.WaitForWindow(kQuestionCaption, kPatience), 0u) << "no quit question";
  kill(game, SIGTERM);
  EXPECT_EQ(x.WaitExit(game, kPatience), 0);
  EXPECT_EQ(settings.Read(), atTitle) << "the settings were not kept";
  EXPECT_TRUE(x.WaitForNoWindow(kQuestionCaption, kPatience)) << "the question outlived the game";
  EXPECT_TRUE(WaitUntil([&] { return x.GameProcesses().empty(); }, kPatience));
}

TEST(SessionEnd, AGameKilledWithTheQuitQuestionOpenLeavesNothingBehind) {
  XvfbSession x;
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  const pid_t game = x.StartGame();
  const Window w = x.WaitForWindow(kGameCaption, kPatience);
  ASSERT_NE(w, 0u) << "no window titled " << kGameCaption;
  x.Xdotool("mousemove --window " + std::to_string(w) + " 400 300 key Escape");
  ASSERT_NE(x.WaitForWindow(kQuestionCaption, kPatience), 0u) << "no quit question";
  kill(game, SIGKILL);
  EXPECT_EQ(x.WaitExit(game, kPatience), -2000);
  EXPECT_TRUE(WaitUntil([&] { return x.GameProcesses().empty(); }, kPatience))
      << x.GameProcesses().size() << " processes of the game left";
  EXPECT_TRUE(x.WaitForNoWindow(kQuestionCaption, kPatience)) << "the question outlived the game";
  ASSERT_TRUE(x.WaitForNoWindow(kGameCaption, kPatience));

  // The lock went with the game.
  ExpectTheNextStartRuns(x);
}

TEST(NoDisplay, AStartWithoutADisplaySaysSoInOneLineAndEnds) {
  XvfbSession x;
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  const std::string err = std::string(testing::TempDir()) + "no_display.err";
  const pid_t game = x.StartGame(err, false);
  const int code = x.WaitExit(game, kPatience);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1000) << "it kept running without a display";
  const std::string said = ReadFile(err);
  EXPECT_EQ(said.rfind("cannot open a display: ", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

  // It kept no lock: a start with the display runs.
  ExpectTheNextStartRuns(x);
}

TEST(NoDisplay, AVideoDriverAskedForByNameIsUsed) {
  XvfbSession x;
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  const std::string err = std::string(testing::TempDir()) + "dummy_driver.err";
  const pid_t game = x.StartGame(err, false, "dummy");
  ASSERT_TRUE(WaitUntil([&] { return HoldsAFileLock(game); }, kPatience))
      << "it did not run; its error output: " << ReadFile(err);
  // So a start on the display is refused; a signal closes the refusal.
  const pid_t second = x.StartGame();
  ASSERT_NE(x.WaitForWindow(kRefusalCaption, kPatience), 0u) << "no refusal box";
  kill(second, SIGTERM);
  EXPECT_EQ(x.WaitExit(second, kPatience), -1);
  EXPECT_TRUE(x.WaitForNoWindow(kRefusalCaption, kPatience));
  kill(game, SIGTERM);
  EXPECT_EQ(x.WaitExit(game, kPatience), 0);
}

// The X server goes while the game runs, as when a desktop session's server
// ends or a remote connection drops. Each run starts from the defaults, so
// a message shown is new to the read flags, which only the game's end
// stores.
TEST(RealWindowDisplayLoss, TheGameEndsAtOnceWithStatusOneAndKeepsTheSettingsWhereverItIs) {
  XvfbSession x;
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  SettingsFile settings;
  enum class Kept { AsAtTheTitle, TheMessageRead, AWholeFile };
  struct Case {
    const char* at;
    bool (*bringTo)(XvfbSession& x, Window w);  // from the title
    Kept kept;
  } cases[] = {
      {"the title", [](XvfbSession&, Window) { return true; }, Kept::AsAtTheTitle},
      {"a message", ShowTheFirstMessage, Kept::TheMessageRead},
      // Whether the first message has begun by the time the server goes is
      // left to chance; either way the file is whole.
      {"the fade from the title",
       [](XvfbSession& x, Window w) {
         return x.Xdotool("mousemove --window " + std::to_string(w) + " 400 379 click 1") == 0;
       },
       Kept::AWholeFile},
      {"the quit question over a message",
       [](XvfbSession& x, Window w) {
         if (!ShowTheFirstMessage(x, w)) return false;
         x.Xdotool("key Escape");
         return x.WaitForWindow(kQuestionCaption, kPatience) != 0;
       },
       Kept::TheMessageRead},
  };
  const std::string err = std::string(testing::TempDir()) + "display_loss.err";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    settings.Remove();
    pid_t game = -1;
    const Window w = StartToTitle(x, &game, err);
    ASSERT_NE(w, 0u);
    const std::string atTitle = settings.Read();
    ASSERT_EQ(atTitle.size(), static_cast<std::size_t>(kConfigSize));
    ASSERT_TRUE(c.bringTo(x, w));

    const auto killed = std::chrono::steady_clock::now();
    x.KillServer();
    const int code = x.WaitExit(game, kPatience);
    const double took = SecondsSince(killed);
    EXPECT_EQ(code, 1) << (code == -1000 ? "it kept running; " : "") << x.Describe(game);
    EXPECT_LT(took, 3.0);
    const std::string said = ReadFile(err);
    EXPECT_EQ(said.rfind("lost the display: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    const std::string atEnd = settings.Read();
    EXPECT_EQ(atEnd.size(), static_cast<std::size_t>(kConfigSize));
    if (c.kept == Kept::AsAtTheTitle) {
      EXPECT_EQ(atEnd, atTitle);
    } else if (c.kept == Kept::TheMessageRead) {
      EXPECT_NE(atEnd, atTitle) << "the message read was not stored at the end";
    }
    EXPECT_TRUE(WaitUntil([&] { return x.GameProcesses().empty(); }, kPatience))
        << x.GameProcesses().size() << " processes of the game left";

    // The lock went with the game.
    ASSERT_TRUE(x.StartServer()) << "Xvfb did not start again";
    ExpectTheNextStartRuns(x);
  }
}
