/*
 * Runs CFILE against real files and one packed archive, from opening and reading to temporary
 * copies, saving and deleting. Open loads the content into memory, ReadLine and Read consume it
 * from a moving position, and MakeTempFile hands it over to a temporary copy whose path FileName
 * then returns. Results are plain numbers, with 0 for success. The TempFolder tests point TMPDIR
 * at a folder of their own, so anything left behind shows up in its listing.
 */
#include "engine/system/cfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "tests/support/scratch_dir.h"
#include "tools/pack_writer.h"

using Kestrune::SYSTEM::CFILE;

TEST(CFILE, LoadsAPlainFileWholeWithATerminator) {
  ScratchDir dir;
  ScratchDir::Write("data/scp/Start.txt", "#cmd");
  ScratchDir::Write("data/empty.txt", "");
  CFILE file;
  // The file on disk is Start.txt: the lookup ignores case, and FileName returns the name as it
  // was asked for.
  ASSERT_EQ(file.Open("data/scp/start.txt"), 0);
  ASSERT_EQ(file.GetSize(), 4u);
  EXPECT_STREQ(file.GetData(), "#cmd");
  EXPECT_EQ(file.FileName(), "data/scp/start.txt");

  ASSERT_EQ(file.Open("data/empty.txt"), 0);
  EXPECT_EQ(file.GetSize(), 0u);
  // An empty file still gives a buffer with its terminator. A null GetData therefore means that
  // nothing is loaded, not that the file was empty.
  ASSERT_NE(file.GetData(), nullptr);
  EXPECT_EQ(file.GetData()[0], '\0');
  char line[8];
  EXPECT_EQ(file.ReadLine(line, sizeof line), 1);

  // A failed Open also drops what the previous one loaded. ReadLine then answers 3 and Read
  // answers 2, which differ from their end-of-data code 1.
  EXPECT_EQ(file.Open("data/missing.txt"), 4);
  EXPECT_EQ(file.GetData(), nullptr);
  EXPECT_EQ(file.Open("data/scp"), 4);  // a folder is not a file
  EXPECT_EQ(file.ReadLine(line, sizeof line), 3);
  EXPECT_EQ(file.Read(line, 1), 2);
}

TEST(CFILE, ReadLineSplitsAtCrLfOnly) {
  struct Case {
    const char* what;
    std::string content;
    int capacity;
    std::vector<std::pair<int, std::string>> calls;
  };
  const std::string l254(254, 'a'), l255(255, 'b'), l300(300, 'c');
  // ReadLine returns 0 for a line, 1 at the end and 2 when the buffer fills before CR LF is found.
  // With capacity 256, a 255-byte line fills the buffer and returns 2; the next call meets the CR
  // LF at once and returns an empty line with 0. A 300-byte line comes as 255 bytes and then 45.
  const Case cases[] = {
      {"CR LF lines", "a\r\nb", 256, {{0, "a"}, {0, "b"}, {1, ""}}},
      {"lone LF and CR are content", "a\n\r\nb\rc\r\n", 256, {{0, "a\n"}, {0, "b\rc"}, {1, ""}}},
      {"CR at the very end", "a\r", 256, {{0, "a\r"}, {1, ""}}},
      {"254 bytes fit", l254 + "\r\nx", 256, {{0, l254}, {0, "x"}, {1, ""}}},
      {"255 bytes fill the buffer", l255 + "\r\nx", 256, {{2, l255}, {0, ""}, {0, "x"}, {1, ""}}},
      {"300 bytes continue", l300 + "\r\n", 256, {{2, l300.substr(0, 255)}, {0, l300.substr(0, 45)}, {1, ""}}},
      {"empty lines", "\r\n\r\n", 256, {{0, ""}, {0, ""}, {1, ""}}},
      {"capacity 1", "ab", 1, {{2, ""}, {2, ""}}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    ScratchDir::Write("s.txt", c.content);
    CFILE file;
    ASSERT_EQ(file.Open("s.txt"), 0);
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      // The nonzero fill makes a missing terminator visible as extra bytes in the comparison.
      std::string buffer(static_cast<std::size_t>(c.capacity), '\xEE');
      const int code = file.ReadLine(buffer.data(), c.capacity);
      EXPECT_EQ(code, c.calls[i].first) << c.what << " call " << i;
      // At the end of the data the buffer isn't compared, so the empty text in those table rows is
      // just a placeholder.
      if (code != 1) {
        EXPECT_EQ(std::string(buffer.c_str()), c.calls[i].second) << c.what << " call " << i;
      }
    }
  }
}

TEST(CFILE, ReadLineWithoutCapacityWritesNothing) {
  ScratchDir dir;
  ScratchDir::Write("s.txt", "ab");
  CFILE file;
  ASSERT_EQ(file.Open("s.txt"), 0);
  char guard = 'g';
  EXPECT_EQ(file.ReadLine(&guard, 0), 2);
  EXPECT_EQ(file.ReadLine(&guard, -5), 2);
  EXPECT_EQ(guard, 'g');
}

TEST(CFILE, ReadCopiesWhatRemains) {
  ScratchDir dir;
  ScratchDir::Write("save/save01.dat", "0123456789");
  CFILE file;
  ASSERT_EQ(file.Open("save/save01.dat"), 0);
  char block[8] = {};
  EXPECT_EQ(file.Read(block, 4), 0);
  EXPECT_EQ(std::string(block, 4), "0123");
  std::memset(block, 0, sizeof block);
  // Eight bytes are asked for and six remain. Read copies the six and still returns 0, without
  // telling how many it copied; 1 comes only when nothing is left. The cleared block shows that
  // the last two bytes weren't written.
  EXPECT_EQ(file.Read(block, sizeof block), 0);
  EXPECT_EQ(std::string(block, sizeof block), std::string("456789\0\0", 8));
  EXPECT_EQ(file.Read(block, 1), 1);
}

// Sends temporary copies to a tmp folder inside the scratch folder. The scratch folder is a
// member, so it exists before SetUp and outlives TearDown, which puts the variable back or removes
// it if it wasn't set.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ScratchDir::MakeDir("tmp");
    const char* saved = std::getenv("TMPDIR");
    hadTmpdir_ = saved != nullptr;
    // Copied because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    if (hadTmpdir_) saved_ = saved;
    ::setenv("TMPDIR", (dir_.path() + "/tmp").c_str(), 1);
  }
  void TearDown() override {
    if (hadTmpdir_) {
      ::setenv("TMPDIR", saved_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  ScratchDir dir_;
  bool hadTmpdir_ = false;
  std::string saved_;
};

TEST_F(TempFolder, ATemporaryCopyLivesUntilTheObjectCloses) {
  std::string archive;
  ASSERT_TRUE(tools::BuildPack(3, {{"bgm01.ogg", "OggS music", {}}}, &archive));
  ScratchDir::Write("data/bgm.cab", archive);
  CFILE holder;
  // The path names a folder data/bgm that doesn't exist yet; the entry comes from the archive
  // data/bgm.cab, again without regard to case.
  ASSERT_EQ(holder.Open("data/bgm/BGM01.ogg"), 0);
  ASSERT_EQ(holder.MakeTempFile(1), 0);
  const std::string path = holder.FileName();
  EXPECT_TRUE(platform::IsTemporaryCopy(path)) << path;
  EXPECT_TRUE(holder.DeletesOnClose());
  // The content now lives in the copy alone, as the memory is given up once the copy is made.
  EXPECT_EQ(holder.GetData(), nullptr);
  EXPECT_EQ(ScratchDir::Read(path), "OggS music");

  // Reopening the holder deletes the previous copy.
  ScratchDir::Write("data/bgm/bgm02.ogg", "two");
  ASSERT_EQ(holder.Open("data/bgm/bgm02.ogg"), 0);
  EXPECT_FALSE(platform::IsTemporaryCopy(path));
  ASSERT_EQ(holder.MakeTempFile(1), 0);
  const std::string second = holder.FileName();
  EXPECT_EQ(ScratchDir::Read(second), "two");
  holder.Close();
  EXPECT_FALSE(platform::IsTemporaryCopy(second));
  EXPECT_EQ(holder.FileName(), "");
  EXPECT_EQ(ScratchDir::List("tmp"), "");
}

// Reads a copy through its path with stdio, as a stream channel opens it.
std::string ReadAsAChannel(const std::string& path) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) return "(no stream)";
  std::string bytes;
  char block[64];
  while (const std::size_t n = std::fread(block, 1, sizeof block, stream)) bytes.append(block, n);
  std::fclose(stream);
  return bytes;
}

TEST_F(TempFolder, CopiesOpenAtOnceAndACopyMadeAgainEachReadTheirOwnContent) {
  const char* const contents[] = {"music", "voice", "effect"};
  CFILE holders[3];
  for (int i = 0; i < 3; ++i) {
    ScratchDir::Write("s" + std::to_string(i), contents[i]);
    ASSERT_EQ(holders[i].Open("s" + std::to_string(i)), 0);
    ASSERT_EQ(holders[i].MakeTempFile(1), 0);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadAsAChannel(holders[i].FileName()), contents[i]) << i;

  ScratchDir::Write("next", "next voice");
  // Reopening one holder replaces its own copy; the other two must still read what they held.
  ASSERT_EQ(holders[1].Open("next"), 0);
  ASSERT_EQ(holders[1].MakeTempFile(1), 0);
  EXPECT_EQ(ReadAsAChannel(holders[1].FileName()), "next voice");
  EXPECT_EQ(ReadAsAChannel(holders[0].FileName()), "music");
  EXPECT_EQ(ReadAsAChannel(holders[2].FileName()), "effect");
  // All three copies are still in use here, yet the folder lists nothing, so they have no name in
  // it.
  EXPECT_EQ(ScratchDir::List("tmp"), "");
}

TEST_F(TempFolder, AKilledProcessLeavesNoCopyBehind) {
  ScratchDir::Write("bgm.ogg", std::string(100000, 'm'));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // SIGKILL runs no destructors, so the child gets no chance to clean up. It leaves through _exit
  // on failure, which keeps it from running the exit handlers inherited from the test process.
  if (child == 0) {
    CFILE holders[3];
    for (CFILE& holder : holders)
      if (holder.Open("bgm.ogg") != 0 || holder.MakeTempFile(1) != 0) ::_exit(1);
    // A copy made a second time is covered too, not just first ones.
    if (holders[0].Open("bgm.ogg") != 0 || holders[0].MakeTempFile(1) != 0) ::_exit(1);
    const char done = 1;
    if (::write(ready[1], &done, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char done = 0;
  // The parent's own write end is closed by now, so a child that fails early ends this read with 0
  // instead of leaving it blocked.
  const bool madeCopies = ::read(ready[0], &done, 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Checked only after the child is killed and waited for, so a failure here leaves no process
  // behind.
  ASSERT_TRUE(madeCopies);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ScratchDir::List("tmp"), "");
}

TEST_F(TempFolder, NothingLoadedMakesAnEmptyCopyAndAFailureKeepsTheContent) {
  {
    CFILE empty;
    ASSERT_EQ(empty.MakeTempFile(1), 0);
    EXPECT_EQ(ScratchDir::Read(empty.FileName()), "");
  }
  EXPECT_EQ(ScratchDir::List("tmp"), "");

  ScratchDir::Write("v.ogg", "voice");
  CFILE file;
  ASSERT_EQ(file.Open("v.ogg"), 0);
  ::setenv("TMPDIR", (dir_.path() + "/gone").c_str(), 1);
  // TMPDIR points at a folder that doesn't exist, so no copy can be made. The loaded content has
  // to survive that, and the object must not claim a file to delete.
  EXPECT_EQ(file.MakeTempFile(1), 2);
  EXPECT_STREQ(file.GetData(), "voice");
  EXPECT_FALSE(file.DeletesOnClose());
}

TEST(CFILE, WriteWholeFileCodes) {
  ScratchDir dir;
  ScratchDir::Write("save/save01.dat", "a long previous content");
  ScratchDir::Write("save/ro.dat", "kept");
  ::chmod("save/ro.dat", 0444);
  CFILE file;
  EXPECT_EQ(file.WriteWholeFile("save/save01.dat", "short", 5), 0);
  EXPECT_EQ(ScratchDir::Read("save/save01.dat"), "short");  // no stale tail
  EXPECT_EQ(file.WriteWholeFile("save/ro.dat", "x", 1), 1);
  EXPECT_EQ(ScratchDir::Read("save/ro.dat"), "kept");
  // WriteWholeFile doesn't create parent folders, and returns the same 1 as for a file it can't
  // write.
  EXPECT_EQ(file.WriteWholeFile("nofolder/save01.dat", "x", 1), 1);

  ASSERT_EQ(file.Open("save/save01.dat"), 0);
  EXPECT_EQ(file.SaveTo("save/copy.dat"), 0);
  EXPECT_EQ(ScratchDir::Read("save/copy.dat"), "short");
}

TEST(CFILE, DeleteCodes) {
  ScratchDir dir;
  ScratchDir::Write("a.tmp", "x");
  CFILE file;
  // An empty name gives -1, a file that isn't there gives 1, and a match that ignores case is
  // deleted with 0.
  EXPECT_EQ(file.Delete(""), -1);
  EXPECT_EQ(file.Delete("b.tmp"), 1);
  EXPECT_EQ(file.Delete("A.TMP"), 0);
  EXPECT_FALSE(ScratchDir::Exists("a.tmp"));
}
