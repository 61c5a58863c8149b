/*
 * Checks two ways of making code page 437 text fit to show: conversion to UTF-8, where control
 * codes turn into the symbols the screen had for them, and a form that keeps the stored bytes and
 * puts a question mark for each control code.
 */
#include "util/cp437.h"

#include <gtest/gtest.h>

namespace twinsift {
namespace {

std::string Utf8(std::string_view cp437) {
  std::string out;
  AppendUtf8FromCp437(out, cp437);
  return out;
}

TEST(Cp437, LettersBoxesAndControlCodesBecomeTheirScreenCharacters) {
  struct Case {
    std::string_view cp437;
    std::string_view utf8;
  };
  const Case cases[] = {
      {"Anna Berg 42-!~", "Anna Berg 42-!~"},
      {"J\x94rg M\x81ller",
       "J\xC3\xB6rg M\xC3\xBC"
       "ller"},                                                              // ö ü
      {"\x80\x9A\xA5\xE1", "\xC3\x87\xC3\x9C\xC3\x91\xC3\x9F"},              // Ç Ü Ñ ß
      {"\x9E\xC9\xFE\xFF", "\xE2\x82\xA7\xE2\x95\x94\xE2\x96\xA0\xC2\xA0"},  // ₧ ╔ ■ nbsp
      // An escape sequence cannot reach the terminal: ESC is an arrow.
      {"\x1B[2J", "\xE2\x86\x90[2J"},
      {"\x01\x09\x0A\x7F", "\xE2\x98\xBA\xE2\x97\x8B\xE2\x97\x99\xE2\x8C\x82"},  // ☺ ○ ◙ ⌂
      {std::string_view("\0", 1), " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp437);
    EXPECT_EQ(Utf8(c.cp437), c.utf8);
  }
}

TEST(Cp437, StoredBytesKeepAllButControlCodes) {
  // Tab, ESC and 0x7F each become one question mark, so the length stays the same; bytes from 0x80
  // up pass unchanged.
  std::string out;
  AppendStoredPrintable(out, "J\x94rg\t\x1B[2J\x7F\xFF");
  EXPECT_EQ(out, "J\x94rg??[2J?\xFF");
}

}  // namespace
}  // namespace twinsift
