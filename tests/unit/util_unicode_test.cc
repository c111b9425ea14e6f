// The Unicode module: UTF-8 decoding and encoding, and the character classes.
#include <gtest/gtest.h>

#include <string>

#include "private/util/unicode_class.h"

namespace smelter::util {
namespace {

bool IsSurrogate(int32_t r) { return r >= 0xD800 && r <= 0xDFFF; }

std::string Encode(int32_t r) {
  std::string s;
  AppendRune(s, r);
  return s;
}

// The classes as Go 1.19's strconv.IsPrint, strconv.IsGraphic,
// unicode.IsLetter and unicode.IsDigit give them, at the edges of the ASCII
// fast paths and for characters assigned after Unicode 13.
TEST(Unicode, ClassesMatchGo) {
  struct Case {
    int32_t r;
    bool print, graphic, letter, digit;
  } cases[] = {
      {0x0, false, false, false, false},    {0x9, false, false, false, false},
      {0x20, true, true, false, false},     {0x30, true, true, false, true},
      {0x39, true, true, false, true},      {0x41, true, true, true, false},
      {0x5F, true, true, false, false},     {0x7A, true, true, true, false},
      {0x7E, true, true, false, false},     {0x7F, false, false, false, false},
      {0x80, false, false, false, false},   {0xA0, false, true, false, false},
      {0xAA, true, true, true, false},      {0xAD, false, false, false, false},
      {0xB2, true, true, false, false},     {0x300, true, true, false, false},
      {0x660, true, true, false, true},     {0x1680, false, true, false, false},
      {0x2028, false, false, false, false}, {0x3000, false, true, false, false},
      {0x9FFC, true, true, true, false},    {0x9FFD, false, false, false, false},
      {0xE000, false, false, false, false}, {0xFEFF, false, false, false, false},
      {0x1D7CE, true, true, false, true},   {0x1FAE0, false, false, false, false},
      {0x30000, true, true, true, false},   {0x3134B, false, false, false, false},
      {0x10FFFF, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsGoPrint(c.r), c.print) << std::hex << c.r;
    EXPECT_EQ(IsGoGraphic(c.r), c.graphic) << std::hex << c.r;
    EXPECT_EQ(IsGoLetter(c.r), c.letter) << std::hex << c.r;
    EXPECT_EQ(IsGoDigit(c.r), c.digit) << std::hex << c.r;
  }
}

TEST(Unicode, EveryCodePointRoundTrips) {
  for (int32_t r = 0; r <= 0x10FFFF; ++r) {
    if (IsSurrogate(r)) continue;
    const std::string s = Encode(r);
    size_t len = 0;
    ASSERT_EQ(DecodeRune(s, 0, &len), r) << std::hex << r;
    ASSERT_EQ(len, s.size()) << std::hex << r;
    ASSERT_EQ(len, r < 0x80 ? 1u : r < 0x800 ? 2u : r < 0x10000 ? 3u : 4u) << std::hex << r;
  }
}

TEST(Unicode, InvalidSequencesAreOneByte) {
  for (std::string_view bad : {"\x80", "\xbf", "\xc0\x80", "\xc1\xbf", "\xc3", "\xe2\x82", "\xe0\x9f\xbf",
                               "\xed\xa0\x80", "\xed\xbf\xbf", "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80",
                               "\xf5\x80\x80\x80", "\xff", "\xe2\x28\xa1", "\xf0\x9f\x98"}) {
    size_t len = 0;
    EXPECT_EQ(DecodeRune(bad, 0, &len), -1) << testing::PrintToString(bad);
    EXPECT_EQ(len, 1u) << testing::PrintToString(bad);
  }
}

TEST(Unicode, CodePointsWithoutEncodingBecomeReplacementCharacter) {
  for (int32_t r : {0xD800, 0xDFFF, 0x110000, -1}) EXPECT_EQ(Encode(r), "\xef\xbf\xbd") << r;
}

}  // namespace
}  // namespace smelter::util
