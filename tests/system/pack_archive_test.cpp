/*
 * Checks how CFILE finds a file inside .cab archives. The archives are built in memory by the pack
 * writer, some are then damaged byte by byte, and all that are written to a scratch folder are
 * read back through Load. The lookup it pins down: a plain file wins, otherwise the archive named
 * after the requested folder decides, then its parent's, and so on upwards; the first one that can
 * be read ends the search, even without the member. Code 0 means loaded, 4 that nothing was.
 */
#include "engine/system/pack_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/system/cfile.h"
#include "tests/support/scratch_dir.h"
#include "tools/pack_writer.h"

using Kestrune::SYSTEM::CFILE;

namespace {

std::string Pack(int version, const std::vector<tools::PackInput>& members) {
  std::string archive;
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
  EXPECT_TRUE(tools::BuildPack(version, members, &archive));
  return archive;
}

// Overwrites four bytes in place, lowest first, so 0x7FFFFFFF becomes FF FF FF 7F.
void PutLe32(std::string* bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// Loads `name`: the Open code and, when it loaded, the content.
std::pair<int, std::string> Load(const std::string& name) {
  CFILE file;
  const int code = file.Open(name);
  if (code != 0) {
    EXPECT_EQ(file.GetData(), nullptr);
    return {code, ""};
  }
  // Content is followed by a zero byte that the size does not count; building the string from the
  // size keeps zeros inside the content.
  EXPECT_EQ(file.GetData()[file.GetSize()], '\0');
  return {code, std::string(file.GetData(), file.GetSize())};
}

using Result = std::pair<int, std::string>;

}  // namespace

TEST(PackArchive, EveryLayoutReads) {
  for (int version : {1, 2, 3}) {
    ScratchDir dir;
    ScratchDir::Write("data/bg.cab", Pack(version, {{"a.png", "first", {}}, {"bg01.png", "second", {}}}));
    EXPECT_EQ(Load("data/bg/bg01.png"), Result(0, "second")) << version;
    EXPECT_EQ(Load("data/bg/a.png"), Result(0, "first")) << version;
    EXPECT_EQ(Load("data/bg/b.png").first, 4) << version;
  }
}

TEST(PackArchive, ANameFillingItsFieldNeedsNoTerminator) {
  for (int version : {1, 3}) {
    const std::string name(version == 3 ? 256 : 64, 'n');
    ScratchDir dir;
    ScratchDir::Write("data.cab", Pack(version, {{name, "long", {}}}));
    EXPECT_EQ(Load("data/" + name), Result(0, "long")) << version;
    // One character beyond the full field must miss instead of matching on the part that fits.
    EXPECT_EQ(Load("data/" + name + "n").first, 4) << version;
  }
}

TEST(PackArchive, TheNearestArchiveDecides) {
  ScratchDir dir;
  ScratchDir::Write("data.cab", Pack(1, {{"x.png", "far", {}}, {"y.png", "far y", {}}}));
  ScratchDir::Write("data/bg.cab", Pack(2, {{"y.png", "near y", {}}}));
  ScratchDir::Write("data/bg/ev/z.png", "plain");
  ScratchDir::Write("data/bg/ev.cab", Pack(3, {{"z.png", "packed", {}}}));
  ScratchDir::Write("data/ev.cab", Pack(1, {}));
  // A decoy: requests without a folder name must not reach this archive.
  ScratchDir::Write(".cab", Pack(1, {{"x.png", "top", {}}}));

  struct Case {
    std::string request;
    Result result;
  };
  const Case cases[] = {
      {"data/bg/ev/x.png", {4, ""}},        // only in data.cab, but data/bg.cab exists
      {"data/bg/ev/y.png", {4, ""}},        // ev.cab decides, though bg.cab has it
      {"data/bg/y.png", {0, "near y"}},
      {"data/x.png", {0, "far"}},
      {"DATA/BG/Y.PNG", {0, "near y"}},
      {"data\\bg\\y.png", {0, "near y"}},
      {"data/se/y.png", {0, "far y"}},  // no data/se.cab: data.cab is next
      {"data/bg/ev/z.png", {0, "plain"}},  // a plain file wins
      {"data/ev/x.png", {4, ""}},          // an empty archive stops the search
      {"x.png", {4, ""}},                  // no folder part: no archive
      {"/x.png", {4, ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.request), c.result) << c.request;
}

TEST(PackArchive, MemberNamesIgnoreCaseAndKeepTwoByteNames) {
  ScratchDir dir;
  // In Shift-JIS the second byte of 表 is 0x5C, the code of a backslash, so splitting a path in
  // that encoding byte by byte would break the name.
  ScratchDir::Write("data/scp.cab", Pack(2, {{"Start.TXT", "s", {}}, {"表.txt", "t", {}}}));
  EXPECT_EQ(Load("data/scp/start.txt"), Result(0, "s"));
  EXPECT_EQ(Load("data/scp/表.txt"), Result(0, "t"));
  EXPECT_EQ(Load("data\\scp\\表.TXT"), Result(0, "t"));
}

TEST(PackArchive, ReadCountsBelowAndAboveTheSize) {
  ScratchDir dir;
  // The third value is the read count: 2 of 6 bytes gives ab and four zeros, and 1000 for 3 bytes
  // is capped to xyz.
  ScratchDir::Write("data.cab", Pack(2, {{"short.bin", "abcdef", 2u}, {"over.bin", "xyz", 1000u}, {"z.bin", "", {}}}));
  EXPECT_EQ(Load("data/short.bin"), Result(0, std::string("ab\0\0\0\0", 6)));
  EXPECT_EQ(Load("data/over.bin"), Result(0, "xyz"));
  EXPECT_EQ(Load("data/z.bin"), Result(0, ""));
}

// Only the stored bytes need to lie in the archive: the last member may end
// the file at its read count.
TEST(PackArchive, ALastMemberStoredUpToItsReadCountLoads) {
  for (int version : {2, 3}) {
    ScratchDir dir;
    const std::string whole = Pack(version, {{"a.bin", "AAAA", {}}, {"short.bin", "abcdef", 2u}});
    // Cuts cdef off the end, leaving just the two bytes the read count asks for.
    ScratchDir::Write("data.cab", whole.substr(0, whole.size() - 4));
    EXPECT_EQ(Load("data/short.bin"), Result(0, std::string("ab\0\0\0\0", 6))) << version;
    EXPECT_EQ(Load("data/a.bin"), Result(0, "AAAA")) << version;
  }
}

// Archives are outside input: damaged ones never read out of bounds. A read
// that comes up short passes the search on to the parent folder's archive.
TEST(PackArchive, DamagedArchivesFailSafely) {
  const std::string good = Pack(2, {{"a.bin", "AAAA", {}}, {"b.bin", "BBBB", {}}});
  // Layout 2 has an 8-byte tag, the count at 8 and entries of 76 bytes from 12 on: name in 64,
  // then offset, size at 68 and read count at 72.
  const std::size_t entry = 76;
  struct Case {
    const char* what;
    std::string archive;
    Result a, b;
  };
  std::vector<Case> cases;
  cases.push_back({"short tag", good.substr(0, 5), {0, "parent a"}, {0, "parent b"}});
  cases.push_back({"no count", good.substr(0, 10), {0, "parent a"}, {0, "parent b"}});
  cases.push_back({"unknown tag", "PackDat9" + good.substr(8), {0, "parent a"}, {0, "parent b"}});
  // The data lies after the table, so a's data is cut off with it.
  cases.push_back({"table cut short", good.substr(0, 12 + entry + 30), {4, ""}, {0, "parent b"}});
  {
    std::string huge = good.substr(0, 12 + entry);
    // Entry a is intact and matches, but its data is gone, giving 4. Looking for b runs past the
    // only entry, and that short read moves on to the parent.
    PutLe32(&huge, 8, 0x7FFFFFFF);
    cases.push_back({"count 2^31-1", huge, {4, ""}, {0, "parent b"}});  // a's offset now lies past the end
  }
  {
    std::string huge = good;
    PutLe32(&huge, 8, 0x7FFFFFFF);
    cases.push_back({"count 2^31-1 over data", huge, {0, "AAAA"}, {0, "BBBB"}});
  }
  {
    std::string offset = good;
    PutLe32(&offset, 12 + 64, static_cast<std::uint32_t>(good.size()));
    cases.push_back({"offset at the end", offset, {4, ""}, {0, "BBBB"}});
    PutLe32(&offset, 12 + 64, 0x7FFFFFFFu);
    cases.push_back({"offset far past the end", offset, {4, ""}, {0, "BBBB"}});
    // A seek that fails passes the archive over.
    PutLe32(&offset, 12 + 64, 0x80000000u);
    cases.push_back({"offset 2^31", offset, {0, "parent a"}, {0, "BBBB"}});
    PutLe32(&offset, 12 + 64, 0xFFFFFFF0u);
    cases.push_back({"offset 2^32-16", offset, {0, "parent a"}, {0, "BBBB"}});
  }
  {
    std::string size = good;
    PutLe32(&size, 12 + 68, 0xFFFFFFFFu);
    PutLe32(&size, 12 + 72, 0xFFFFFFFFu);
    cases.push_back({"stored bytes past the end", size, {4, ""}, {0, "BBBB"}});
    // Four bytes stored, the rest of the content zero.
    PutLe32(&size, 12 + 68, 16);
    PutLe32(&size, 12 + 72, 4);
    cases.push_back({"size past the end", size, {0, std::string("AAAA") + std::string(12, '\0')}, {0, "BBBB"}});
  }
  {
    std::string negative = good;
    // As a signed number the count is below zero, so no entry is looked at and the search ends as
    // with an empty archive.
    PutLe32(&negative, 8, 0x80000000u);
    cases.push_back({"negative count", negative, {4, ""}, {4, ""}});
  }
  for (const Case& c : cases) {
    ScratchDir dir;
    ScratchDir::Write("data/se.cab", c.archive);
    // The parent holds both names, so its text shows that the search moved on and 4 that it
    // stopped.
    ScratchDir::Write("data.cab", Pack(1, {{"a.bin", "parent a", {}}, {"b.bin", "parent b", {}}}));
    EXPECT_EQ(Load("data/se/a.bin"), c.a) << c.what;
    EXPECT_EQ(Load("data/se/b.bin"), c.b) << c.what;
  }
}

TEST(PackArchive, TheWriterRefusesWhatItCannotStore) {
  std::string archive;
  EXPECT_FALSE(tools::BuildPack(4, {}, &archive));
  // 65 bytes overflow layout 1's name field of 64, while 256 just fill that of layout 3.
  EXPECT_FALSE(tools::BuildPack(1, {{std::string(65, 'n'), "", {}}}, &archive));
  EXPECT_TRUE(tools::BuildPack(3, {{std::string(256, 'n'), "", {}}}, &archive));
}
