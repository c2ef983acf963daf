#include "game/script/script_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(ScriptText, StripCharRemovesWholeCharactersOnly) {
  struct Case {
    std::string text;
    const char* character;
    int result;
    std::string after;
  } cases[] = {
      {"", " ", 1, ""},
      {"#MsgBox,\"a b\";", " ", 0, "#MsgBox,\"ab\";"},
      {"\t#IF\t,1;", "\t", 0, "#IF,1;"},
      {"　a　", " ", 0, "　a　"},   // a full-width space is one two-byte character
      {"　a　", "　", 0, "a"},
      // "ー" is 0x81 0x5B: its second byte is not a "[" of its own.
      {"ー[x]", "[", 0, "ーx]"},
      // 0x82 0x20 is one character, so its second byte stays.
      {"\x82\x20 a", " ", 0, "\x82\x20" "a"},
      // A lead byte that ends the text stays.
      {"a \x82", " ", 0, "a\x82"},
  };
  for (const Case& c : cases) {
    std::string buffer = c.text;
    EXPECT_EQ(StripChar(buffer.data(), c.character), c.result) << c.text;
    EXPECT_STREQ(buffer.c_str(), c.after.c_str()) << c.text;
  }
}

TEST(ScriptText, AlnumIsAsciiLettersAndDigitsOnly) {
  for (int c = 0; c < 256; ++c) {
    const bool expected = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    EXPECT_EQ(IsAsciiAlnum(static_cast<char>(c)), expected) << c;
  }
  EXPECT_EQ(WordLength("MoveWait;"), 8);
  EXPECT_EQ(WordLength("Benisa2_x,1;"), 9);
  EXPECT_EQ(WordLength("ー"), 0);
}
