/*
 * The tests run the file layer against real files: path splitting, lookup that ignores case,
 * positioned reads, whole-file replacement, clean-up of leftovers and nameless temporary copies.
 * Those that touch the disk create a ScratchDir first, because the relative paths given to the
 * platform calls and to the static ScratchDir helpers must mean the same folder. Two tests fork a
 * child and lower its file-size limit, so that a write fails or dies part way, and the parent then
 * inspects what is left on disk.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "tests/support/scratch_dir.h"

using namespace platform;

TEST(FileSystem, SeparatorsAreSlashAndBackslashButNotATrailByte) {
  struct Case {
    std::string path;
    std::size_t last;
  };
  // Positions count bytes. In the path with 表 before a real backslash, "data/" takes bytes 0 to 4
  // and 表 takes 5 and 6, so the separator is at 7 and not at 6, where the trail byte has the same
  // value.
  const Case cases[] = {
      {"data/bg/x.png", 7},
      {"data\\bg\\x.png", 7},
      {"data\\bg/x.png", 7},
      {"x.png", std::string::npos},
      {"/x.png", 0},
      {"data/表.txt", 4},        // 表 is 0x95 0x5C
      {"data/表\\x.txt", 7},
      {"\x81", std::string::npos},  // a lead byte cut off at the end
  };
  for (const Case& c : cases) EXPECT_EQ(LastSeparator(c.path), c.last) << c.path;
}

TEST(FileSystem, FindsFilesIgnoringAsciiCaseComponentByComponent) {
  ScratchDir dir;
  ScratchDir::Write("data/bgm/BGM01.ogg", "m");
  ScratchDir::Write("Save/表.dat", "s");
  ScratchDir::MakeDir("data/folder");
  struct Case {
    std::string request;
    bool found;
    std::string path;
  };
  const Case cases[] = {
      {"data/bgm/BGM01.ogg", true, "data/bgm/BGM01.ogg"},
      {"data/bgm/bgm01.ogg", true, "data/bgm/BGM01.ogg"},
      {"DATA\\BGM\\Bgm01.OGG", true, "data/bgm/BGM01.ogg"},
      {"save/表.dat", true, "Save/表.dat"},
      {"data/bgm/bgm02.ogg", false, ""},
      {"data/folder", false, ""},  // folders never count as files
      {"data/bgm/", false, ""},
      {"data/bgm/BGM01.ogg/x", false, ""},
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(FindFile(c.request, &path), c.found) << c.request;
    // A hit must report the spelling on disk, not the one requested: DATA\BGM\Bgm01.OGG gives
    // data/bgm/BGM01.ogg. After a miss the path is not compared, so its content is not pinned
    // here.
    if (c.found) {
      EXPECT_EQ(path, c.path) << c.request;
    }
  }
}

TEST(FileSystem, InputFileTellsAMissingFileAndReadsShortAtTheEnd) {
  ScratchDir dir;
  ScratchDir::Write("a.bin", "abcdef");
  InputFile file;
  EXPECT_EQ(file.Open("b.bin"), InputFile::OpenResult::Missing);
  // The same object is opened again after the miss, so a failed Open must leave it usable.
  ASSERT_EQ(file.Open("A.BIN"), InputFile::OpenResult::Opened);
  std::uint64_t size = 0;
  ASSERT_TRUE(file.Size(&size));
  EXPECT_EQ(size, 6u);
  char buffer[8] = {};
  // Six bytes read from offset 4 leave two, so a request for eight returns 2; starting past the
  // end returns 0 rather than an error.
  EXPECT_EQ(file.ReadAt(4, buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(file.ReadAt(100, buffer, sizeof buffer), 0);
  EXPECT_TRUE(file.Close());
}

TEST(FileSystem, WholeFileWriteReplacesTheFileUnderAnyCase) {
  ScratchDir dir;
  // The old content is longer than the new, so overwriting without truncation would leave a
  // visible tail.
  ScratchDir::Write("save/Save01.dat", "old content that is longer");
  ::chmod("save/Save01.dat", 0640);
  ASSERT_EQ(WriteWholeFile("SAVE\\save01.dat", "new", 3), WriteResult::Written);
  EXPECT_EQ(ScratchDir::Read("save/Save01.dat"), "new");
  // One entry proves two things: the request in another case did not create a second file beside
  // the old one, and no temporary was left.
  EXPECT_EQ(ScratchDir::List("save"), "Save01.dat");
  struct stat st;
  ASSERT_EQ(::stat("save/Save01.dat", &st), 0);
  // The content goes through a temporary that is renamed over the target, so the old file's
  // permission bits survive only if they are carried over. The mask drops the file-type bits.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  ASSERT_EQ(WriteWholeFile("save/save02.dat", "", 0), WriteResult::Written);
  EXPECT_EQ(ScratchDir::Read("save/save02.dat"), "");
}

TEST(FileSystem, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  ScratchDir dir;
  const std::string old = "previous bytes";
  ScratchDir::Write("save/locked.dat", old);
  ::chmod("save/locked.dat", 0444);
  ScratchDir::MakeDir("save/folder.dat");

  // A rename needs write permission on the folder and not on the file it replaces, so a read-only
  // target has to be refused explicitly.
  EXPECT_EQ(WriteWholeFile("save/locked.dat", "new", 3), WriteResult::OpenFailed);
  EXPECT_EQ(WriteWholeFile("save/folder.dat", "new", 3), WriteResult::OpenFailed);
  EXPECT_EQ(WriteWholeFile("nofolder/a.dat", "new", 3), WriteResult::OpenFailed);
  EXPECT_EQ(WriteWholeFile("save/", "new", 3), WriteResult::OpenFailed);
  EXPECT_EQ(ScratchDir::Read("save/locked.dat"), old);
  // A missing parent folder is an error; the write must not create it.
  EXPECT_FALSE(ScratchDir::Exists("nofolder"));
  EXPECT_EQ(ScratchDir::List("save"), "folder.dat locked.dat");
}

// The file-size limit makes the kernel cut the write short, as a full disk
// would; it is set in a child so the test process keeps its own limit.
TEST(FileSystem, AShortWriteFailsAndKeepsThePreviousFile) {
  ScratchDir dir;
  const std::string old(100, 'o');
  ScratchDir::Write("config/conf.dat", old);
  const std::string fresh(5000, 'n');
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, which skips destructors and exit handlers, so its copy of the
  // ScratchDir does not act on the folder the parent still needs.
  if (child == 0) {
    // By default this signal kills a process that writes past its limit. Ignored, it lets the
    // write call report the failure, which is the path under test.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(static_cast<int>(WriteWholeFile("config/conf.dat", fresh.data(), fresh.size())));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // The result travels as the child's exit status, so both sides compare the enum's integer value.
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(WriteResult::WriteFailed));
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), old);
  EXPECT_EQ(ScratchDir::List("config"), "conf.dat");
}

TEST(FileSystem, LeftoversOfInterruptedWritesAreRemovedAndNothingElse) {
  ScratchDir dir;
  // What a write killed before its rename leaves: a temporary of its own.
  const std::string fresh(64, 'n');
  ScratchDir::MakeDir("save");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Here the default action is wanted: the signal must kill the child inside the write, before
    // any clean-up code can run.
    std::signal(SIGXFSZ, SIG_DFL);
    // A limit of 16 bytes stops the 64-byte write part way. The zero core limit keeps a dump from
    // appearing among the files.
    const rlimit noCore{0, 0}, limit{16, 16};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    WriteWholeFile("save/save01.dat", fresh.data(), fresh.size());
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the write is killed mid-way";
  // Calling rfind with position 0 tests for a prefix: the listing must begin with the temporary's
  // name.
  ASSERT_EQ(ScratchDir::List("save").rfind(".twtmp", 0), 0u) << ScratchDir::List("save");

  // Only the first name has the full form, the prefix followed by six letters or digits. The
  // others miss it by one character too few or too many, a missing dot, a hyphen, or an unrelated
  // name, and must survive.
  for (const char* name : {".twtmpAb3xY9", ".twtmp12345", ".twtmp1234567", "twtmpABCDEF", ".twtmpAB-DEF", "svl01.dat"})
    ScratchDir::Write(std::string("save/") + name, "x");
  // "Folder" has six letters, so this name fits the pattern and is spared because it is a
  // directory.
  ScratchDir::MakeDir("save/.twtmpFolder");
  ScratchDir::Write("config/.twtmpQwErTy", "x");
  RemoveWriteLeftovers("SAVE");
  RemoveWriteLeftovers("config");
  RemoveWriteLeftovers("missing");
  EXPECT_EQ(ScratchDir::List("save"), ".twtmp12345 .twtmp1234567 .twtmpAB-DEF .twtmpFolder svl01.dat twtmpABCDEF");
  EXPECT_EQ(ScratchDir::List("config"), "");
}

TEST(FileSystem, TemporaryCopiesLiveInTmpdirWithoutAName) {
  ScratchDir dir;
  ScratchDir::MakeDir("tmp");
  const char* saved = std::getenv("TMPDIR");
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string previous = saved != nullptr ? saved : "";
  ::setenv("TMPDIR", (dir.path() + "/tmp").c_str(), 1);
  std::string path;
  // Both results are kept and checked only after TMPDIR is restored; a failing ASSERT here would
  // return at once and leave the changed variable to later tests.
  const bool written = WriteTempFile("voice", 5, &path);
  ::setenv("TMPDIR", (dir.path() + "/none").c_str(), 1);
  std::string failed;
  const bool writtenWithoutFolder = WriteTempFile("x", 1, &failed);
  if (saved != nullptr) {
    ::setenv("TMPDIR", previous.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  ASSERT_TRUE(written);
  EXPECT_TRUE(IsTemporaryCopy(path));
  // The folder lists as empty although the copy can be read through its path, so the data has no
  // directory entry.
  EXPECT_EQ(ScratchDir::List("tmp"), "");
  EXPECT_EQ(ScratchDir::Read(path), "voice");
  EXPECT_FALSE(writtenWithoutFolder);

  // A stream still reading the copy (a playing channel) outlives its deletion.
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(DeleteFile(path));
  EXPECT_FALSE(IsTemporaryCopy(path));
  EXPECT_FALSE(DeleteFile(path));
  // The buffer is zeroed and longer than the five bytes read, which terminates the string for the
  // comparison below.
  char bytes[8] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, stream), 5u);
  EXPECT_STREQ(bytes, "voice");
  std::fclose(stream);
}
