/*
 * Drives an input object through the headless backend and checks the four bytes it keeps for each
 * direction and button: changed, held, released and pressed. A test sets keys or sticks on the
 * backend, polls with Update and compares the pad, so each expectation depends on the polls before
 * it. Keys latch held, pressed and released until the key moves again, while changed lasts one
 * poll. Controllers set only changed, on every poll they are held. Devices are opened when the
 * input object is made, so their presence and set-up failures have to be arranged first.
 */
#include "engine/system/cdxinput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/headless/headless_backend.h"

using namespace platform;
using Kestrune::SYSTEM::CDXINPUT;
using Kestrune::SYSTEM::PadState;

namespace {

std::int64_t Quiet(WindowHandle, MessageKind, std::uint64_t, std::int64_t) { return 0; }

// A headless backend with the main window the input object is made for.
class PadTest : public ::testing::Test {
 protected:
  PadTest() {
    WindowClass cls;
    cls.className = "padtest";
    cls.procedure = Quiet;
    RegisterClassEx(cls);
    window = CreateWindowEx("padtest", "", WS_VISIBLE, 0, 0, 800, 600);
  }
  HeadlessInput& in() { return backend.input; }

  HeadlessBackend backend;
  WindowHandle window = nullptr;
};

// One pad entry's four bytes, for comparisons.
struct Bytes {
  // Ints rather than the pad's bytes, because a stream prints a std::uint8_t as a character and a
  // failed comparison would be hard to read.
  int changed, held, released, pressed;
  bool operator==(const Bytes&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Bytes& b) {
  return os << "{changed " << b.changed << " held " << b.held << " released " << b.released << " pressed "
            << b.pressed << "}";
}

Bytes Entry(const PadState& pad, bool direction, int i) {
  if (direction) return {pad.dirChanged[i], pad.dirHeld[i], pad.dirReleased[i], pad.dirPressed[i]};
  return {pad.buttonChanged[i], pad.buttonHeld[i], pad.buttonReleased[i], pad.buttonPressed[i]};
}

bool AllZero(const std::uint8_t* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// Clears the object as a whole, padding included, because SamePad compares every byte.
PadState Zero() {
  PadState pad;
  std::memset(&pad, 0, sizeof pad);
  return pad;
}

bool SamePad(const PadState& a, const PadState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct MappedKey {
  const char* name;
  std::uint8_t scanCode;
  bool direction;
  int index;
};

// Rows with the same index are two keys for one button: both Enters give button 0, both Ctrls
// button 2. UnmappedKeysChangeNothing expects no effect from keys outside this table, so a newly
// mapped key needs a row here too.
const MappedKey kMappedKeys[] = {
    {"up", DIK_UP, true, 0},          {"down", DIK_DOWN, true, 1},
    {"left", DIK_LEFT, true, 2},      {"right", DIK_RIGHT, true, 3},
    {"Return", DIK_RETURN, false, 0}, {"keypad Enter", DIK_NUMPADENTER, false, 0},
    {"Space", DIK_SPACE, false, 1},   {"left Ctrl", DIK_LCONTROL, false, 2},
    {"right Ctrl", DIK_RCONTROL, false, 2}, {"S", DIK_S, false, 3},
    {"L", DIK_L, false, 4},           {"B", DIK_B, false, 8},
};

}  // namespace

// The press gives {1,1,0,1}, the next poll {0,1,0,1} and the release {1,0,1,0}. Pressed and
// released swap when the key moves and then stay, so only changed tells a new event from an old
// one.
TEST_F(PadTest, EachMappedKeyLatchesPressHoldAndReleaseOverThreePolls) {
  for (const MappedKey& key : kMappedKeys) {
    SCOPED_TRACE(key.name);
    // A new object for each key starts with a pad at rest; a shared one would still carry the last
    // key's released latch and fail the comparison with Zero.
    CDXINPUT input(window);
    in().Press(key.scanCode);
    input.Update();
    EXPECT_EQ(Entry(input.pad, key.direction, key.index), (Bytes{1, 1, 0, 1}));
    input.Update();
    EXPECT_EQ(Entry(input.pad, key.direction, key.index), (Bytes{0, 1, 0, 1}));
    in().Lift(key.scanCode);
    input.Update();
    EXPECT_EQ(Entry(input.pad, key.direction, key.index), (Bytes{1, 0, 1, 0}));

    // Nothing else moved: clear the entry and the whole pad is at rest.
    PadState rest = input.pad;
    (key.direction ? rest.dirChanged : rest.buttonChanged)[key.index] = 0;
    (key.direction ? rest.dirReleased : rest.buttonReleased)[key.index] = 0;
    EXPECT_TRUE(SamePad(rest, Zero()));
  }
}

TEST_F(PadTest, UnmappedKeysChangeNothing) {
  CDXINPUT input(window);
  // Marks all 256 codes down directly; lifting the mapped ones next leaves only keys the pad has
  // to ignore.
  for (int code = 0; code < 256; ++code) in().keys[code] = 0x80;
  for (const MappedKey& key : kMappedKeys) in().Lift(key.scanCode);
  input.Update();
  EXPECT_TRUE(SamePad(input.pad, Zero()));
}

// The key is up again by the time of the poll, so its current state alone would miss the tap. It
// is spread over two polls instead, and the third shows released still latched with changed back
// at 0.
TEST_F(PadTest, AQuickTapBetweenPollsIsAPressOnTheNextPollAndAReleaseOnTheOneAfter) {
  CDXINPUT input(window);
  input.Update();
  in().Press(DIK_RETURN);
  in().Lift(DIK_RETURN);
  input.Update();
  EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{1, 1, 0, 1}));
  input.Update();
  EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{1, 0, 1, 0}));
  input.Update();
  EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{0, 0, 1, 0})) << "seen once";

  // Held across the polls, a tap of the other Enter key adds nothing.
  in().Press(DIK_RETURN);
  input.Update();
  in().Press(DIK_NUMPADENTER);
  in().Lift(DIK_NUMPADENTER);
  input.Update();
  EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{0, 1, 0, 1}));
  in().Lift(DIK_RETURN);
  input.Update();
  EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{1, 0, 1, 0}));
}

// Key events and polls in order: 'D' the key goes down, 'U' up, '.' a
// poll; `held` is what each poll leaves in the held byte.
TEST_F(PadTest, EveryPressOfAKeyIsItsOwnPressAndReleaseHoweverFewThePolls) {
  // Each change of the key takes a poll of its own. In D.UD...U. the polls see the press (1), the
  // release (0), the new press (1), the same hold (1) and the last release (0), which is 10110. In
  // the last row four of the five taps are kept: they fill eight polls with 10101010, and the last
  // two polls read 0.
  const struct {
    const char* name;
    const char* steps;
    const char* held;
  } cases[] = {
      {"held over polls", "D...U.", "1110"},
      {"two taps before one poll", "DUDU....", "1010"},
      {"taps at two polls in a row", "DU.DU...", "1010"},
      {"let go and pressed again while held", "D.UD...U.", "10110"},
      {"a tap, then a press held", "DUD....U.", "10110"},
      {"five taps before one poll keep four", "DUDUDUDUDU..........", "1010101000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDXINPUT input(window);
    std::string held;
    int presses = 0, releases = 0;
    for (const char* step = c.steps; *step != 0; ++step) {
      if (*step == 'D') in().Press(DIK_DOWN);
      if (*step == 'U') in().Lift(DIK_DOWN);
      if (*step != '.') continue;
      input.Update();
      const Bytes b = Entry(input.pad, true, 1);
      held += static_cast<char>('0' + b.held);
      // Pressed stays set while the key is held, so it counts a press once only together with
      // changed: 1110 has three polls with pressed but one press.
      presses += b.changed && b.pressed;
      releases += b.changed && b.released;
    }
    EXPECT_EQ(held, c.held);
    int downs = 0;
    for (std::size_t i = 0; i < held.size(); ++i) downs += held[i] == '1' && (i == 0 || held[i - 1] == '0');
    EXPECT_EQ(presses, downs) << "each press seen on one poll";
    EXPECT_EQ(releases, downs - (held.back() == '1'));
  }
}

// Alt+Enter switches the screen; the Enter of it is no press for the game.
TEST_F(PadTest, EnterPressedWhileAltIsDownIsNoPressUntilItIsReleased) {
  const std::uint8_t alts[] = {DIK_LMENU, DIK_RMENU};
  const std::uint8_t enters[] = {DIK_RETURN, DIK_NUMPADENTER};
  for (std::uint8_t alt : alts)
    for (std::uint8_t enter : enters) {
      SCOPED_TRACE(std::to_string(alt) + " " + std::to_string(enter));
      CDXINPUT input(window);
      input.Update();
      in().Press(alt);
      in().Press(enter);
      input.Update();
      EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{0, 0, 0, 0}));
      // The refusal belongs to this press of Enter and not to Alt, so it outlasts Alt and ends
      // only when Enter is let go.
      in().Lift(alt);
      input.Update();
      EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{0, 0, 0, 0})) << "Alt let go first, Enter still held";
      in().Lift(enter);
      input.Update();
      EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{0, 0, 0, 0}));
      // Tapped within one poll, the same.
      in().Press(alt);
      in().Press(enter);
      in().Lift(enter);
      in().Lift(alt);
      // A tap is spread over two polls, so both have to run before the check; had it counted, the
      // pad would now read {1,0,1,0}.
      input.Update();
      input.Update();
      EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{0, 0, 0, 0}));
      // Enter alone counts again.
      in().Press(enter);
      input.Update();
      EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{1, 1, 0, 1}));
      // Held before Alt went down, it keeps working as a held Enter.
      in().Press(alt);
      // Alt matters only at the moment Enter goes down.
      input.Update();
      EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{0, 1, 0, 1}));
      in().Lift(enter);
      in().Lift(alt);
      input.Update();
      EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{1, 0, 1, 0}));
    }
}

// The button is down while either key is: the second press and the first release leave changed at
// 0, and only letting go of both reports a release.
TEST_F(PadTest, TheTwoKeysOfEnterAndOfCtrlCountAsOneButton) {
  const struct {
    const char* name;
    std::uint8_t first, second;
    int button;
  } pairs[] = {{"Enter", DIK_RETURN, DIK_NUMPADENTER, 0}, {"Ctrl", DIK_LCONTROL, DIK_RCONTROL, 2}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.name);
    CDXINPUT input(window);
    in().Press(p.first);
    input.Update();
    in().Press(p.second);
    input.Update();
    EXPECT_EQ(Entry(input.pad, false, p.button), (Bytes{0, 1, 0, 1})) << "second key while the first is held";
    in().Lift(p.first);
    input.Update();
    EXPECT_EQ(Entry(input.pad, false, p.button), (Bytes{0, 1, 0, 1})) << "one of two keys let go";
    in().Lift(p.second);
    input.Update();
    EXPECT_EQ(Entry(input.pad, false, p.button), (Bytes{1, 0, 1, 0}));
  }
}

// Without focus a poll shows no change, so Space stays held though it was lifted. The first poll
// after focus returns catches up with all three keys at once: Space released, Return and Up
// pressed.
TEST_F(PadTest, WithoutFocusNothingChangesAndTheLatchesKeepTheirValues) {
  CDXINPUT input(window);
  in().Press(DIK_SPACE);
  input.Update();
  backend.SetForeground(false);
  in().Lift(DIK_SPACE);
  in().Press(DIK_RETURN);
  in().Press(DIK_UP);
  in().controllers.clear();
  for (int poll = 0; poll < 2; ++poll) {
    input.Update();
    EXPECT_EQ(Entry(input.pad, false, 1), (Bytes{0, 1, 0, 1})) << "Space still held as last read";
    EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Entry(input.pad, true, 0), (Bytes{0, 0, 0, 0}));
  }
  backend.SetForeground(true);
  input.Update();
  EXPECT_EQ(Entry(input.pad, false, 1), (Bytes{1, 0, 1, 0}));
  EXPECT_EQ(Entry(input.pad, false, 0), (Bytes{1, 1, 0, 1}));
  EXPECT_EQ(Entry(input.pad, true, 0), (Bytes{1, 1, 0, 1}));
}

// An axis counts only beyond 200 either way: y = -200 gives nothing, y = -201 gives up. Each axis
// is judged by itself, so (200, 200) stays at rest although it lies about 283 from the centre, and
// (1000, -1000) sets both up and right. Buttons 0 and 3 set the same index on the pad; 4 and 11
// set none.
TEST_F(PadTest, ControllerSticksBeyondTheDeadZoneAndButtonsZeroToThreeSetOnlyChangedBytes) {
  const struct {
    std::int32_t x, y;
    int button;  // -1: none held
    std::uint8_t dirs[4];
    int changedButton;  // -1: none
  } cases[] = {
      {0, 0, -1, {0, 0, 0, 0}, -1},        {0, -200, -1, {0, 0, 0, 0}, -1},
      {0, -201, -1, {1, 0, 0, 0}, -1},     {0, 201, -1, {0, 1, 0, 0}, -1},
      {-201, 0, -1, {0, 0, 1, 0}, -1},     {200, 200, -1, {0, 0, 0, 0}, -1},
      {1000, -1000, -1, {1, 0, 0, 1}, -1}, {-500, 700, -1, {0, 1, 1, 0}, -1},
      {0, 0, 0, {0, 0, 0, 0}, 0},          {0, 0, 3, {0, 0, 0, 0}, 3},
      {0, 0, 4, {0, 0, 0, 0}, -1},         {0, 0, 11, {0, 0, 0, 0}, -1},
  };
  // Has to come before the input object, which opens the controllers it finds when it is made.
  auto& pad = in().AddController();
  CDXINPUT input(window);
  ASSERT_EQ(input.controllers.size(), 1u);
  for (const auto& c : cases) {
    SCOPED_TRACE("x " + std::to_string(c.x) + " y " + std::to_string(c.y) + " button " + std::to_string(c.button));
    pad.x = c.x;
    pad.y = c.y;
    std::fill(std::begin(pad.buttons), std::end(pad.buttons), false);
    if (c.button >= 0) pad.buttons[c.button] = true;
    // Held over two polls: set on each, never latched.
    for (int poll = 0; poll < 2; ++poll) {
      input.Update();
      for (int d = 0; d < 4; ++d) EXPECT_EQ(input.pad.dirChanged[d], c.dirs[d]) << "direction " << d;
      for (int b = 0; b < 128; ++b) EXPECT_EQ(input.pad.buttonChanged[b], b == c.changedButton ? 1 : 0) << b;
      EXPECT_TRUE(AllZero(input.pad.dirHeld, 4) && AllZero(input.pad.dirPressed, 4) &&
                  AllZero(input.pad.dirReleased, 4));
      EXPECT_TRUE(AllZero(input.pad.buttonHeld, 128) && AllZero(input.pad.buttonPressed, 128) &&
                  AllZero(input.pad.buttonReleased, 128));
    }
  }
}

// One of two controllers fails at each step in turn; the other and the keyboard must go on feeding
// the pad.
TEST_F(PadTest, AControllerFailingAnySetUpStepIsDroppedAlone) {
  const InputSetUpStep steps[] = {InputSetUpStep::Create, InputSetUpStep::DataFormat,
                                  InputSetUpStep::CooperativeLevel, InputSetUpStep::Objects,
                                  InputSetUpStep::Range};
  for (InputSetUpStep step : steps) {
    SCOPED_TRACE(static_cast<int>(step));
    in().controllers.clear();
    in().controllers.resize(2);
    in().controllers[0].failsAt = step;
    in().controllers[1].y = -900;
    in().controllers[1].buttons[2] = true;
    {
      // The inner block ends this object's life before the last check, which shows that its
      // destructor closes the remaining controller.
      CDXINPUT input(window);
      EXPECT_NE(input.keyboard, nullptr);
      EXPECT_EQ(input.controllers.size(), 1u);
      EXPECT_FALSE(in().controllers[0].open) << "the failed controller is closed again";
      EXPECT_TRUE(in().controllers[1].open);
      in().Press(DIK_B);
      input.Update();
      in().Lift(DIK_B);
      EXPECT_EQ(input.pad.dirChanged[0], 1);
      EXPECT_EQ(input.pad.buttonChanged[2], 1);
      EXPECT_EQ(Entry(input.pad, false, 8), (Bytes{1, 1, 0, 1}));
    }
    EXPECT_EQ(in().OpenControllers(), 0);
  }
}

// Without a keyboard all input is given up, even a working controller, and a later poll must still
// run and leave the pad at zero.
TEST_F(PadTest, AKeyboardFailingItsSetUpReleasesEverything) {
  const struct {
    const char* name;
    InputSetUpStep step;
    bool present;
  } cases[] = {{"no keyboard", InputSetUpStep::None, false},
               {"create", InputSetUpStep::Create, true},
               {"data format", InputSetUpStep::DataFormat, true},
               {"cooperative level", InputSetUpStep::CooperativeLevel, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    in().keyboardPresent = c.present;
    in().keyboardFailsAt = c.step;
    in().controllers.clear();
    in().AddController().y = 1000;
    CDXINPUT input(window);
    EXPECT_EQ(input.directInput, nullptr);
    EXPECT_EQ(input.keyboard, nullptr);
    EXPECT_TRUE(input.controllers.empty());
    EXPECT_EQ(in().OpenControllers(), 0);
    in().Press(DIK_RETURN);
    input.Update();
    in().Lift(DIK_RETURN);
    EXPECT_TRUE(SamePad(input.pad, Zero()));
  }
}

TEST_F(PadTest, AControllerThatCannotBeReadIsSkippedForThatPoll) {
  in().controllers.resize(2);
  auto& broken = in().controllers[0];
  broken.x = 1000;
  in().controllers[1].buttons[1] = true;
  CDXINPUT input(window);
  // Set after the input object is made, so the set-up succeeds and only the reads fail.
  broken.readFails = true;
  input.Update();
  EXPECT_EQ(input.pad.dirChanged[3], 0);
  EXPECT_EQ(input.pad.buttonChanged[1], 1);
  // The skipped controller was not dropped: once readable, it reports its stick as right on the
  // next poll.
  broken.readFails = false;
  input.Update();
  EXPECT_EQ(input.pad.dirChanged[3], 1);
}

// Release closes the devices but keeps the latches: L stays {0,1,0,1} although it has been lifted,
// while the left direction set by the stick goes back to 0.
TEST_F(PadTest, AfterReleaseAPollOnlyClearsTheChangedBytes) {
  in().AddController().x = -1000;
  CDXINPUT input(window);
  in().Press(DIK_L);
  input.Update();
  // Taken before Release, so an equal count afterwards proves that the poll did not read the
  // keyboard.
  const int reads = in().keyboardReads;
  input.Release();
  EXPECT_EQ(input.keyboard, nullptr);
  EXPECT_EQ(input.directInput, nullptr);
  EXPECT_TRUE(input.controllers.empty());
  EXPECT_EQ(in().OpenControllers(), 0);
  in().Lift(DIK_L);
  input.Update();
  EXPECT_EQ(in().keyboardReads, reads);
  EXPECT_EQ(Entry(input.pad, false, 4), (Bytes{0, 1, 0, 1}));
  EXPECT_EQ(input.pad.dirChanged[2], 0);
  input.Release();  // twice is harmless
}
