// Users who share every match key while no two texts need be alike: the
// hardest case for the group sorts, used by make_userfile and the tests.
//
// Every name is a first name of code B634 (the whole name's code stops
// there) and a surname of code S530; every password has code S263; every
// phone has the digits of 212-555-0147 at the places that count, with other
// separators; every birthdate is 15 March 1990. Letter case and the vowels
// between the consonants vary, and so do the consonants of the same digit.
#pragma once

#include <cstdint>
#include <string>

#include "user_record_writer.h"

namespace twinsift::tools {

// The birthdate every alike user has: 15 March 1990.
inline constexpr DayNumber kAlikeBirthdate = 142518;

// Alike user `n`: the same n gives the same user on every machine.
inline UserFields AlikeUser(std::uint32_t n) {
  std::uint32_t state = n * 2654435761u + 0x9E37'79B9u;
  const auto pick = [&state](const char* choices, std::uint32_t count) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return choices[state % count];
  };
  // A vowel, or nothing: letters without a digit change no code.
  const auto vowel = [&pick](std::string& text) {
    const char v = pick("aeiouy-", 7);
    if (v != '-') text += v;
  };
  const auto either_case = [&pick](char letter) {
    return pick("lu", 2) == 'u' ? static_cast<char>(letter - ('a' - 'A')) : letter;
  };
  std::string first(1, either_case('b'));
  vowel(first);
  first += 'r';
  vowel(first);
  first += pick("td", 2);
  vowel(first);
  first += 'l';
  std::string surname(1, either_case('s'));
  vowel(surname);
  surname += either_case(pick("mn", 2));
  vowel(surname);
  surname += either_case(pick("td", 2));
  vowel(surname);
  std::string password(1, either_case('s'));
  vowel(password);
  password += either_case(pick("cgkqsxz", 7));
  vowel(password);
  password += either_case('r');
  vowel(password);
  password += either_case(pick("td", 2));
  const char separator = pick("- ./", 4);
  std::string phone = "212-555-0147";
  phone[3] = separator;
  phone[7] = separator;
  return {first + " " + surname, password, phone, kAlikeBirthdate};
}

}  // namespace twinsift::tools
