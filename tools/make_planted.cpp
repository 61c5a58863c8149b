// make_planted: writes a realistic USERFILE.DAT with planted
// re-registrations and honest look-alikes, and its truth: which records are
// the same person. The pair list is measured on such files.
//
//   make_planted MIX COUNT SEED USERFILE TRUTH
//
// MIX is "plain" or "disguised"; COUNT the users; SEED any number. TRUTH
// gets one line "a b" per pair of records (a < b) of the same person. The
// assumptions are in kUsage below.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar.h"
#include "user_record_writer.h"

namespace {

using twinsift::DayNumber;
using twinsift::kNoDate;
using twinsift::tools::AppendRecord;
using twinsift::tools::DayNumberOf;
using twinsift::tools::EncodeUser;
using twinsift::tools::IsLeapYear;
using twinsift::tools::MonthDays;
using twinsift::tools::UserFields;

// Fail prints this text as the argument of a %.*s conversion, so the percent signs in it are plain
// characters and need no doubling. The shares named here are coded again as constants and roll
// limits in the functions below, and nothing ties the two together: a change to one needs the same
// change to the other.
constexpr std::string_view kUsage =
    "usage: make_planted plain|disguised|records COUNT SEED USERFILE TRUTH\n"
    "\n"
    "Writes COUNT users of a host's user file and, to TRUTH, one line 'a b' for\n"
    "each pair of records that are the same person. Assumptions:\n"
    "- People: first names and surnames drawn with a long-tailed (Zipf) frequency\n"
    "  from lists of common ones, some with accents (code page 437), so that\n"
    "  common names are shared by strangers; birthdates from 1940 to 2008, 3 %\n"
    "  none; phones as area-exchange-line in one of several ways of writing\n"
    "  (212-555-1234, (212)5551234, 2125551234, 212 555 1234, +1 212 555 1234,\n"
    "  cut to the field's 12 characters), 4 % none; passwords popular (15 %),\n"
    "  a word and digits (35 %), made of one's own name (30 %: the first name and\n"
    "  a year 20 %, an initial and the surname with digits, first.surname with\n"
    "  digits, the first name with its accents left out) or random (20 %).\n"
    "- Households (plain 9 %, disguised 14 % of people): two to four people of\n"
    "  one surname, one phone (often written alike) and, for half of them, one\n"
    "  password; of a household's second members 12 % are sibling twins, born\n"
    "  the same day, and 15 % a parent and a child of one first name, 20 to 35\n"
    "  years apart, the child often a Jr and the parent then maybe a Sr.\n"
    "- Re-registrations (plain 5 %, disguised 6 % of people; one in twenty of\n"
    "  them with 3 to 6 records in all, one in eight of the rest a third time),\n"
    "  each a newer record than the first: the name as it was or in other case,\n"
    "  without accents, as a nickname (Bob for Robert, Peggy for Margaret) or an\n"
    "  initial, with a typo, as 'Surname, First' or swapped, as one word (the\n"
    "  surname or the first name alone), or half swapped (the surname first and\n"
    "  another word after it); the phone as it was, written another way, the\n"
    "  same seven digits after another area code, with a typo, new or left out;\n"
    "  the birthdate as it was (80 %), a day, ten days or a year off, the\n"
    "  year's last digit slipped or day and month swapped (13 %), made up anew\n"
    "  (4 %) or left out (3 %), and one that was missing made up half the time;\n"
    "  the password as it was, in other case, with digits added, with a typo, or\n"
    "  new.\n"
    "- disguised: one in four re-registrations hides on purpose: another first\n"
    "  name or another surname (a marriage), and a new password.\n"
    "- records: as public record-linkage files are, none of the above: no\n"
    "  households, a person's nine-digit identifier in the phone field (85 %;\n"
    "  with a typo 5 %, none 10 %), no passwords; half the people have one\n"
    "  record, the rest 2 to 16, each name word with a typo 20 %, a name word\n"
    "  left out 20 %, swapped 3 %; the birthdate a day off 8 %, with another\n"
    "  error 4 %, made up anew 3 %, none 5 %.\n";

// splitmix64: one fixed sequence per seed, on every platform.
class Random {
 public:
  // Any seed will do, 0 included, because Next adds its odd constant to the state before it mixes.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // Each call moves the state on by one step and returns a scrambled copy of it. The functions
  // below draw from one Random passed along by reference, so a draw added, removed or moved
  // changes everything drawn after it for the same seed.
  std::uint64_t Next() {
    // The sum and the products below are meant to wrap around in 64 bits; unsigned arithmetic
    // makes that well defined. The state itself keeps the plain sum, and only the copy z is mixed.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  // The top 53 bits, as many as a double holds exactly, scaled to 0 up to but not including 1. So
  // a p of 0 never comes true and a p of 1 always does, and either way one number is drawn.
  bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1p-53 < p; }
  // An index into a list whose first entries are the most common: entry k
  // with a weight of 1 / (k + 1)^exponent.
  std::size_t Zipf(std::size_t n, double exponent = 1.0) {
    // The weights are summed first so that one draw can be spread over the whole list. n must be
    // at least 1: with an empty list the last line would return an index out of nowhere. Both
    // loops run over the list on every call, which is fine for lists of a few hundred names.
    double total = 0;
    for (std::size_t k = 0; k < n; ++k)
      total += std::pow(static_cast<double>(k + 1), -exponent);
    // A point on a line as long as all the weights together; the loop below finds the entry it
    // falls on. With n = 3 and exponent 1 the weights are 1, 0.5 and 0.333, total 1.833. A draw of
    // 0.75 gives 1.375; less 1 that is 0.375, less 0.5 it is -0.125, so the answer is entry 1.
    double at = static_cast<double>(Next() >> 11) * 0x1p-53 * total;
    for (std::size_t k = 0; k < n; ++k) {
      at -= std::pow(static_cast<double>(k + 1), -exponent);
      if (at < 0) return k;
    }
    // Reached only when rounding in the subtractions leaves a tiny rest at or above 0 after the
    // last weight; the last entry then takes it.
    return n - 1;
  }

 private:
  // The whole state of the generator: two objects with equal state give the same numbers from
  // there on.
  std::uint64_t state_;
};

// The shares are fractions from 0 to 1 that go to Random::Chance, households after a division. The
// constants below fill the fields by position, so a new field belongs at the end or in both lists.
struct Mix {
  double households;  // share of people in a household of 2 to 4
  double twins;       // share of people who register again
  double disguised;   // share of re-registrations that hide on purpose
};

// With a disguised share of 0.0 RegisterAgain still draws a number for the question, but the
// answer is always no.
constexpr Mix kPlain = {0.09, 0.05, 0.0};
constexpr Mix kDisguised = {0.14, 0.06, 0.25};

// First names, the most common first; a nickname or short form after '|'.
constexpr std::string_view kFirstNames[] = {"James|Jim",
                                            "Mary",
                                            "Robert|Bob",
                                            "Patricia|Pat",
                                            "John|Jack",
                                            "Jennifer|Jen",
                                            "Michael|Mike",
                                            "Linda",
                                            "David|Dave",
                                            "Elizabeth|Liz",
                                            "William|Bill",
                                            "Barbara|Barb",
                                            "Richard|Rick",
                                            "Susan|Sue",
                                            "Joseph|Joe",
                                            "Jessica|Jess",
                                            "Thomas|Tom",
                                            "Sarah",
                                            "Charles|Chuck",
                                            "Karen",
                                            "Christopher|Chris",
                                            "Lisa",
                                            "Daniel|Dan",
                                            "Nancy",
                                            "Matthew|Matt",
                                            "Betty",
                                            "Anthony|Tony",
                                            "Margaret|Peggy",
                                            "Mark",
                                            "Sandra",
                                            "Donald|Don",
                                            "Ashley",
                                            "Steven|Steve",
                                            "Kimberly|Kim",
                                            "Paul",
                                            "Emily",
                                            "Andrew|Andy",
                                            "Donna",
                                            "Joshua|Josh",
                                            "Michelle",
                                            "Kenneth|Ken",
                                            "Carol",
                                            "Kevin",
                                            "Amanda|Mandy",
                                            "Brian",
                                            "Melissa",
                                            "George",
                                            "Deborah|Debbie",
                                            "Timothy|Tim",
                                            "Stephanie",
                                            "Ronald|Ron",
                                            "Rebecca|Becky",
                                            "Edward|Ed",
                                            "Sharon",
                                            "Jason",
                                            "Laura",
                                            "Jeffrey|Jeff",
                                            "Cynthia|Cindy",
                                            "Ryan",
                                            "Kathleen|Kathy",
                                            "Jacob|Jake",
                                            "Amy",
                                            "Gary",
                                            "Angela",
                                            "Nicholas|Nick",
                                            "Shirley",
                                            "Eric",
                                            "Anna",
                                            "Jonathan|Jon",
                                            "Brenda",
                                            "Stephen|Steve",
                                            "Pamela|Pam",
                                            "Larry",
                                            "Emma",
                                            "Justin",
                                            "Nicole",
                                            "Scott",
                                            "Helen",
                                            "Brandon",
                                            "Samantha|Sam",
                                            "Benjamin|Ben",
                                            "Katherine|Kate",
                                            "Samuel|Sam",
                                            "Christine",
                                            "Gregory|Greg",
                                            "Debra",
                                            "Alexander|Alex",
                                            "Rachel",
                                            "Patrick",
                                            "Carolyn",
                                            "Frank",
                                            "Janet",
                                            "Raymond|Ray",
                                            "Catherine|Cathy",
                                            "Jack",
                                            "Maria",
                                            "Dennis",
                                            "Heather",
                                            "Jerry",
                                            "Diane",
                                            "Tyler",
                                            "Olivia",
                                            "Aaron",
                                            "Julie",
                                            "Jose",
                                            "Joyce",
                                            "Adam",
                                            "Victoria|Vicky",
                                            "Nathan|Nate",
                                            "Ruth",
                                            "Henry|Hank",
                                            "Virginia",
                                            "Zachary|Zach",
                                            "Lauren",
                                            "Douglas|Doug",
                                            "Kelly",
                                            "Peter|Pete",
                                            "Christina|Tina",
                                            "Kyle",
                                            "Joan",
                                            "Noah",
                                            "Evelyn",
                                            "Ethan",
                                            "Judith|Judy",
                                            "J\x81rgen",
                                            "Fran\x87oise",
                                            "Ren\x82",
                                            "Bj\x94rn",
                                            "Jos\x82",
                                            "Ang\x82lica",
                                            "Zo\x89",
                                            "S\x94ren",
                                            "Andr\x82",
                                            "Ma\x8Blis",
                                            "Chlo\x89",
                                            "No\x89l",
                                            "Ana\x8Bs",
                                            "Jo\x89l"};

// The order counts: Zipf gives entry k the weight 1 / (k + 1), so the second surname comes up half
// as often as the first. Accented letters are code page 437 bytes. Where the letter after such a
// byte is itself a hex digit, as in the b of "berg" or the c of "ck", the literal is split in two,
// or the escape would swallow that letter.
constexpr std::string_view kSurnames[] = {"Smith",
                                          "Johnson",
                                          "Williams",
                                          "Brown",
                                          "Jones",
                                          "Garcia",
                                          "Miller",
                                          "Davis",
                                          "Rodriguez",
                                          "Martinez",
                                          "Hernandez",
                                          "Lopez",
                                          "Gonzalez",
                                          "Wilson",
                                          "Anderson",
                                          "Thomas",
                                          "Taylor",
                                          "Moore",
                                          "Jackson",
                                          "Martin",
                                          "Lee",
                                          "Perez",
                                          "Thompson",
                                          "White",
                                          "Harris",
                                          "Sanchez",
                                          "Clark",
                                          "Ramirez",
                                          "Lewis",
                                          "Robinson",
                                          "Walker",
                                          "Young",
                                          "Allen",
                                          "King",
                                          "Wright",
                                          "Scott",
                                          "Torres",
                                          "Nguyen",
                                          "Hill",
                                          "Flores",
                                          "Green",
                                          "Adams",
                                          "Nelson",
                                          "Baker",
                                          "Hall",
                                          "Rivera",
                                          "Campbell",
                                          "Mitchell",
                                          "Carter",
                                          "Roberts",
                                          "Gomez",
                                          "Phillips",
                                          "Evans",
                                          "Turner",
                                          "Diaz",
                                          "Parker",
                                          "Cruz",
                                          "Edwards",
                                          "Collins",
                                          "Reyes",
                                          "Stewart",
                                          "Morris",
                                          "Morales",
                                          "Murphy",
                                          "Cook",
                                          "Rogers",
                                          "Gutierrez",
                                          "Ortiz",
                                          "Morgan",
                                          "Cooper",
                                          "Peterson",
                                          "Bailey",
                                          "Reed",
                                          "Kelly",
                                          "Howard",
                                          "Ramos",
                                          "Kim",
                                          "Cox",
                                          "Ward",
                                          "Richardson",
                                          "Watson",
                                          "Brooks",
                                          "Chavez",
                                          "Wood",
                                          "James",
                                          "Bennett",
                                          "Gray",
                                          "Mendoza",
                                          "Ruiz",
                                          "Hughes",
                                          "Price",
                                          "Alvarez",
                                          "Castillo",
                                          "Sanders",
                                          "Patel",
                                          "Myers",
                                          "Long",
                                          "Ross",
                                          "Foster",
                                          "Jimenez",
                                          "Powell",
                                          "Jenkins",
                                          "Perry",
                                          "Russell",
                                          "Sullivan",
                                          "Bell",
                                          "Coleman",
                                          "Butler",
                                          "Henderson",
                                          "Barnes",
                                          "Gonzales",
                                          "Fisher",
                                          "Vasquez",
                                          "Simmons",
                                          "Romero",
                                          "Jordan",
                                          "Patterson",
                                          "Alexander",
                                          "Hamilton",
                                          "Graham",
                                          "Reynolds",
                                          "Griffin",
                                          "Wallace",
                                          "Moreno",
                                          "West",
                                          "Cole",
                                          "Hayes",
                                          "Bryant",
                                          "Herrera",
                                          "Gibson",
                                          "Ellis",
                                          "Tran",
                                          "Medina",
                                          "Aguilar",
                                          "Stevens",
                                          "Murray",
                                          "Ford",
                                          "Castro",
                                          "Marshall",
                                          "Owens",
                                          "Harrison",
                                          "Fernandez",
                                          "McDonald",
                                          "Woods",
                                          "Washington",
                                          "Kennedy",
                                          "Wells",
                                          "Vargas",
                                          "Henry",
                                          "Chen",
                                          "Freeman",
                                          "Webb",
                                          "Tucker",
                                          "Guzman",
                                          "Burns",
                                          "Crawford",
                                          "Olson",
                                          "Simpson",
                                          "Porter",
                                          "Hunter",
                                          "Gordon",
                                          "Mendez",
                                          "Silva",
                                          "Shaw",
                                          "Snyder",
                                          "Mason",
                                          "Dixon",
                                          "Munoz",
                                          "Hunt",
                                          "Hicks",
                                          "Holmes",
                                          "Palmer",
                                          "Wagner",
                                          "Black",
                                          "Robertson",
                                          "Boyd",
                                          "Rose",
                                          "Stone",
                                          "Salazar",
                                          "Fox",
                                          "Warren",
                                          "Mills",
                                          "Meyer",
                                          "Rice",
                                          "Schmidt",
                                          "Garza",
                                          "Daniels",
                                          "Ferguson",
                                          "Nichols",
                                          "Stephens",
                                          "Soto",
                                          "Weaver",
                                          "Ryan",
                                          "Gardner",
                                          "Payne",
                                          "Grant",
                                          "Dunn",
                                          "M\x81ller",
                                          "Lef\x8Avre",
                                          "Ib\xA0\xA4\x82z",
                                          "Gar\x87on",
                                          "\x8F"
                                          "berg",
                                          "Sch\x94n",
                                          "Nu\xA4\x82z",
                                          "Br\x81"
                                          "ck",
                                          "Fran\x87ois",
                                          "Dub\x82",
                                          "Cl\x82ment",
                                          "G\x94tz",
                                          "Kr\x81ger"};

// Also drawn by Zipf, the first entry most often, so that many strangers share a password. That
// makes equal passwords weak evidence of one person.
constexpr std::string_view kPopularPasswords[] = {
    "123456", "password", "123456789", "qwerty",   "12345678", "111111",   "letmein", "dragon",
    "monkey", "sunshine", "iloveyou",  "princess", "football", "baseball", "welcome", "shadow",
    "master", "superman", "abc123",    "trustno1", "whatever", "freedom",  "hello",   "charlie"};

// Drawn evenly, so the order means nothing. The longest words have 7 letters; with the up to 3
// digits NewPassword adds they stay well under its cut at 14.
constexpr std::string_view kWords[] = {
    "luna",   "max",    "bella",   "buddy",   "coco",    "rocky",  "daisy",  "lucky",  "tiger",
    "ginger", "pepper", "oscar",   "sunny",   "angel",   "summer", "winter", "ocean",  "river",
    "forest", "maple",  "cherry",  "apple",   "mango",   "lemon",  "pirate", "falcon", "eagle",
    "wolf",   "bear",   "lion",    "storm",   "thunder", "silver", "golden", "purple", "orange",
    "rose",   "lily",   "jasmine", "violet",  "hunter",  "ranger", "rider",  "skater", "gamer",
    "music",  "guitar", "piano",   "soccer",  "hockey",  "tennis", "chess",  "coffee", "cookie",
    "pizza",  "taco",   "sushi",   "rainbow", "star",    "moon",   "comet",  "rocket", "zelda",
    "mario",  "yoda",   "spock",   "frodo"};

// Each must have three digits, because the widths worked out in WritePhone count on it. AgainPhone
// draws from the same 20 for a changed area code, so one time in twenty the new code is the old
// one.
constexpr std::string_view kAreaCodes[] = {"212", "303", "404", "415", "503", "617", "702",
                                           "713", "305", "312", "206", "214", "602", "619",
                                           "720", "801", "816", "901", "916", "973"};

// What is true of a person, as against what a record shows. Register and RegisterAgain derive
// UserFields from it with their omissions and errors, and never write back, so the slips in one
// record do not pile up in the next.
struct Person {
  std::string first;
  std::string nickname;  // a short form people use, or none
  std::string surname;
  // Only Household sets it; NewPerson leaves it empty.
  std::string suffix;  // "Jr", "Sr", or none
  std::string area;
  // The first digit is 2 to 9. Kept as text without separators, so that WritePhone can cut it at
  // the third digit and AgainPhone can change single digits.
  std::string number;  // seven digits
  // Has no default value. NewPerson sets it before handing the person out; the bare Person objects
  // in AgainName and Disguise exist only to receive a first name, and their birthdate must not be
  // read.
  DayNumber birthdate;
  std::string password;
  // The name as written: first, surname and suffix.
  std::string Name() const {
    std::string name = first;
    name.append(" ").append(surname);
    // With a suffix the name reads "James Smith Jr"; without one there must be no blank at the
    // end.
    if (!suffix.empty()) name.append(" ").append(suffix);
    return name;
  }
};

// Month and day count from 1. The fields may hold an impossible day for a moment while
// AgainBirthdate alters them; it puts that right before going back to a day number.
struct Date {
  int year;
  int month;
  int day;
};

// The way back from DayNumberOf, by taking off whole years and then whole months. The value must
// be 0 or more and must not be kNoDate, which AgainBirthdate sorts out before it calls. Day 59:
// less than the 366 of 1600, less 31 for January leaves 28, under February's 29, so 29 February
// 1600.
Date DateOf(DayNumber value) {
  Date date{1600, 1, 1};
  for (;;) {
    const int length = IsLeapYear(date.year) ? 366 : 365;
    // The test is strict because values count from 0: day 365 is still 31 December 1600, and day
    // 366 leaves 0, which is 1 January 1601.
    if (value < length) break;
    value -= length;
    ++date.year;
  }
  // Cannot run past December, since what is left is less than the length of the year. In the body
  // the length is that of the month just tested; the increment takes effect for the next test.
  while (value >= MonthDays(date.year, date.month))
    value -= MonthDays(date.year, date.month++);
  // What is left counts from 0, the day of the month from 1.
  date.day = value + 1;
  return date;
}

// Without a bar, find gives npos and substr then takes the whole text, so "Mary" comes back as it
// is. The result points into the given text and lives no longer than it does.
std::string_view Before(std::string_view text, char bar) {
  return text.substr(0, text.find(bar));
}

// Names beyond the lists: most surnames, and some first names, are rare.
std::string RareName(Random& random) {
  // 20 starts, 10 middles and 20 ends make 4000 combinations, all equally likely, so a rare name
  // is seldom shared by strangers but can be.
  static constexpr std::string_view kStarts[] = {"Bar", "Kor", "Lin", "Mal", "Ost", "Pel", "Quin",
                                                 "Ros", "Sal", "Tor", "Val", "Wen", "Hal", "Dra",
                                                 "Fen", "Gil", "Jar", "Nor", "Bel", "Car"};
  // The empty middle joins start and end directly: "Bar" and "ton" give "Barton".
  static constexpr std::string_view kMiddles[] = {"a",  "e",  "i",  "o", "u",
                                                  "ae", "ei", "ou", "y", ""};
  static constexpr std::string_view kEnds[] = {
      "vath",  "stein", "berg", "ski",  "son", "ley", "ford", "man", "ton", "well",
      "ridge", "wick",  "dale", "more", "ez",  "ino", "elli", "ov",  "ak",  "ard"};
  return std::string(kStarts[random.Below(std::size(kStarts))]) +
         std::string(kMiddles[random.Below(std::size(kMiddles))]) +
         std::string(kEnds[random.Below(std::size(kEnds))]);
}

// Sets the first name and the nickname and leaves the other fields alone, so callers can use it to
// draw a new name for a person already filled in.
void DrawFirstName(Random& random, Person& person) {
  if (random.Chance(0.15)) {
    person.first = RareName(random);
    // Household redraws names on a person that already has one; a nickname left from the earlier
    // draw would then belong to another name.
    person.nickname.clear();
    return;
  }
  // An exponent under 1 flattens the list a little against that of the surnames: the second entry
  // weighs 1 / 2^0.9, about 0.54 of the first, instead of 0.5.
  const std::string_view entry = kFirstNames[random.Zipf(std::size(kFirstNames), 0.9)];
  person.first = std::string(Before(entry, '|'));
  const std::size_t bar = entry.find('|');
  // The test for npos matters: npos + 1 wraps around to 0, and "Mary" would become its own
  // nickname. For "Robert|Bob" the bar is at 6 and the nickname starts at 7.
  person.nickname = bar == std::string_view::npos ? "" : std::string(entry.substr(bar + 1));
}

std::string DrawSurname(Random& random) {
  // The other 40 % come from the list, where common surnames repeat among strangers.
  if (random.Chance(0.6)) return RareName(random);
  return std::string(kSurnames[random.Zipf(std::size(kSurnames))]);
}

// Kept as text because leading zeros count: three digits may well be "007". A count of 0 gives an
// empty text.
std::string Digits(Random& random, std::size_t count) {
  std::string digits;
  for (std::size_t n = 0; n < count; ++n)
    digits += static_cast<char>('0' + random.Below(10));
  return digits;
}

// Another way of writing the same number, as people do; cut to the field.
std::string WritePhone(Random& random, const std::string& area, const std::string& number,
                       std::size_t style) {
  // The number must have at least three digits, or the substr for the line below would throw;
  // callers pass seven.
  const std::string exchange = number.substr(0, 3);
  const std::string line = number.substr(3);
  std::string text;
  // The styles 0 to 5 are those that PhoneStyle hands out; AgainPhone picks among them with
  // Below(6). A new style needs a change in all three places.
  switch (style) {
    case 0:
      text = area + "-" + exchange + "-" + line;
      break;
    case 1:
      // Only one bracket pair and no dash, which makes exactly the 12 characters of the field:
      // "(212)5551234".
      text = "(" + area + ")" + exchange + line;
      break;
    case 2:
      text = area + exchange + line;
      break;
    case 3:
      text = area + " " + exchange + " " + line;
      break;
    case 4:
      // The one style longer than the field: "+1 212 555 1234" has 15 characters and is cut below
      // to "+1 212 555 1", so the last three digits are lost from the record.
      text = "+1 " + area + " " + exchange + " " + line;
      break;
    default:
      text = area + "." + exchange + "." + line;
      break;
  }
  // Nothing is drawn here, as the caller has already chosen the style; the cast keeps the compiler
  // from warning of an unused parameter.
  static_cast<void>(random);
  return text.substr(0, 12);
}

// The limits add up: 60 % dashes, 12 % brackets, 12 % digits only, 8 % blanks, 4 % with +1 and 4 %
// dots.
std::size_t PhoneStyle(Random& random) {
  const std::size_t roll = random.Below(100);
  if (roll < 60) return 0;
  if (roll < 72) return 1;
  if (roll < 84) return 2;
  if (roll < 92) return 3;
  if (roll < 96) return 4;
  return 5;
}

// The program sets no locale, so tolower works in the "C" locale and changes A to Z only; code
// page 437 bytes pass through. The cast to unsigned char is required, since a negative char is not
// a valid argument for tolower.
std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A code page 437 word with its accented letters left out, as a keyboard
// without them types it ("sa" for "\x8Fsa").
std::string AccentsDropped(const std::string& word) {
  // Deletes the byte, where Unaccented puts a plain letter in its place: "Ren\x82" becomes "Ren"
  // here and "Rene" there. A word without accents comes back unchanged.
  std::string plain;
  for (const char c : word) {
    if (static_cast<unsigned char>(c) < 0x80) plain += c;
  }
  return plain;
}

// A password made of one's own name: the first name and a year; an initial
// and the surname with digits; first.surname and digits; the first name
// with its accents left out, and a year.
std::string OwnNamePassword(Random& random, const std::string& first, const std::string& surname) {
  // 1950 to 2009, drawn without regard to the person's birthdate, so a year in a password says
  // nothing about the date in the record.
  const std::string year = std::to_string(1950 + random.Below(60));
  // One or two digits, drawn before the kind of password is chosen. The draw is spent even when
  // the digits are not used; moving it into the cases would change all later output for a seed.
  const std::string digits = Digits(random, 1 + random.Below(2));
  // Two in three of the 30 % that NewPassword sends here, which makes the 20 % of the usage text.
  // The three kinds below share the other 10 % evenly.
  if (random.Below(3) < 2) return Lower(first) + year;
  switch (random.Below(3)) {
    case 0:
      // John Smith with the digit 7 gives "jsmith7".
      return Lower(first.substr(0, 1) + surname) + digits;
    case 1:
      return Lower(first + "." + surname) + digits;
    default:
      // The year goes in whole or as its last two digits: 1987 or 87. For a first name without
      // accents this is the same form as the common one above, but for the short year.
      return Lower(AccentsDropped(first)) + year.substr(random.Chance(0.5) ? 0 : 2);
  }
}

// Takes the names apart from the person because some of the passwords are built from them; whoever
// changes a person's names afterwards has to draw again, as Household does.
std::string NewPassword(Random& random, const std::string& first, const std::string& surname) {
  const std::size_t roll = random.Below(100);
  std::string password;
  // The limits 15, 50 and 80 give the shares 15, 35, 30 and 20 %.
  if (roll < 15) {
    password = std::string(kPopularPasswords[random.Zipf(std::size(kPopularPasswords))]);
  } else if (roll < 50) {
    password =
        std::string(kWords[random.Below(std::size(kWords))]) + Digits(random, 1 + random.Below(3));
  } else if (roll < 80) {
    password = OwnNamePassword(random, first, surname);
  } else {
    // 56 characters: l, o, I, O and the digits 0 and 1, which are easily mistaken for each other,
    // are left out.
    constexpr std::string_view kChars = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    for (std::size_t n = 0; n < 8; ++n)
      password += kChars[random.Below(kChars.size())];
  }
  // Long names run over: "christopher1987" has 15 characters and loses the 7. AgainPassword cuts
  // at the same 14 when it adds digits, so the two numbers must change together.
  return password.substr(0, 14);
}

// Gives kNoDate in 3 % of the calls, so callers have to expect it even when they ask for a new
// date.
DayNumber NewBirthdate(Random& random) {
  if (random.Chance(0.03)) return kNoDate;
  // Below(69) gives 0 to 68, hence the years 1940 to 2008.
  const int year = 1940 + static_cast<int>(random.Below(69));
  const int month = 1 + static_cast<int>(random.Below(12));
  // Drawn after year and month because its range depends on both; 29 February comes up in leap
  // years only.
  const int day =
      1 + static_cast<int>(random.Below(static_cast<std::size_t>(MonthDays(year, month))));
  return DayNumberOf(year, month, day);
}

// Fills every field but the suffix. The password has to come after both names, since it may be
// made from them.
Person NewPerson(Random& random) {
  Person person;
  DrawFirstName(random, person);
  person.surname = DrawSurname(random);
  person.area = std::string(kAreaCodes[random.Below(std::size(kAreaCodes))]);
  // The first digit is drawn on its own from 2 to 9; the other six may be anything.
  person.number = std::to_string(2 + random.Below(8));
  person.number += Digits(random, 6);
  person.birthdate = NewBirthdate(random);
  person.password = NewPassword(random, person.first, person.surname);
  return person;
}

// One registration of a person, as first made.
UserFields Register(Random& random, const Person& person) {
  UserFields user;
  user.name = person.Name();
  // A phone left out is missing from this record only. The person keeps the number, and AgainPhone
  // can write it into a later record.
  user.phone =
      random.Chance(0.04) ? "" : WritePhone(random, person.area, person.number, PhoneStyle(random));
  user.birthdate = person.birthdate;
  user.password = person.password;
  return user;
}

// Code page 437 letters with accents, and the plain letter a person types
// instead.
char Unaccented(unsigned char c) {
  // Replaces letter for letter, so the length stays. The cases cover the accented bytes that the
  // name lists use; a name added with another one needs its case here, or the byte goes through
  // unchanged.
  switch (c) {
    case 0x81:
      return 'u';
    case 0x82:
    case 0x89:
    case 0x8A:
      return 'e';
    case 0x87:
      return 'c';
    case 0x8B:
      return 'i';
    case 0x94:
      return 'o';
    case 0xA0:
      return 'a';
    case 0xA4:
      return 'n';
    case 0x8F:
      return 'A';
    default:
      return static_cast<char>(c);
  }
}

// One slip inside the text. The first character is never touched, and the result can equal the
// input: swapping two equal letters or drawing the same letter again changes nothing. It serves
// names, passwords and identifiers alike, so a letter can end up among digits.
std::string Typo(Random& random, std::string text) {
  // Needed for the next line too: with fewer than 3 characters the range size - 2 would be 0 or
  // wrap around.
  if (text.size() < 3) return text;
  // From 1 to size - 2, so that at + 1 is still in the text for the swap. For "Smith" that is 1 to
  // 3; at 1 the four slips give "Simth", "Sith", "Smmith" and, with an x drawn, "Sxith".
  const std::size_t at = 1 + random.Below(text.size() - 2);
  switch (random.Below(4)) {
    case 0:
      std::swap(text[at], text[at + 1]);
      break;
    case 1:
      text.erase(at, 1);
      break;
    case 2:
      text.insert(at, 1, text[at]);
      break;
    default:
      text[at] = static_cast<char>('a' + random.Below(26));
      break;
  }
  return text;
}

std::string Cased(Random& random, std::string text) {
  // Drawn once for the whole text, which comes out all capitals or all small letters, not mixed.
  const bool upper = random.Chance(0.5);
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Accented bytes keep their case, as with a program that knows only ASCII: the capitals of
    // "Ren\x82" are "REN\x82".
    if (u < 0x80) c = static_cast<char>(upper ? std::toupper(u) : std::tolower(u));
  }
  return text;
}

// The name on a repeated record. The limits give 57 % as it was, 8 % in other case, 4 % without
// accents, 10 % nickname or initial, 8 % with a typo, 5 % with a comma, 3 % swapped, 3 % one word
// and 2 % half swapped. Only the first three start from Name() and so keep a Jr or Sr; the others
// drop it.
std::string AgainName(Random& random, const Person& person) {
  const std::string& first = person.first;
  const std::string& surname = person.surname;
  const std::size_t roll = random.Below(100);
  if (roll < 57) return person.Name();
  if (roll < 65) return Cased(random, person.Name());
  // Changes only names that have accents; any other name comes out as it was, which adds a little
  // to the 57 % above.
  if (roll < 69) {
    std::string plain;
    for (const char c : person.Name())
      plain += Unaccented(static_cast<unsigned char>(c));
    return plain;
  }
  if (roll < 79) {
    // A person without a nickname always falls through to the initial, and one with a nickname
    // does so one time in five: Robert Smith becomes "Bob Smith", or else "R. Smith" or "R Smith".
    if (!person.nickname.empty() && random.Chance(0.8)) return person.nickname + " " + surname;
    return first.substr(0, 1) + (random.Chance(0.5) ? ". " : " ") + surname;
  }
  // The slip goes into one of the two words, not both, so the other still matches exactly.
  if (roll < 87)
    return random.Chance(0.5) ? Typo(random, first) + " " + surname
                              : first + " " + Typo(random, surname);
  if (roll < 92) return surname + ", " + first;
  if (roll < 95) return surname + " " + first;
  // One word: the surname alone, or the first name alone.
  if (roll < 98) return random.Chance(0.67) ? surname : first;
  // Half swapped: the surname where the first name goes, and another word
  // (a middle name) after it.
  Person other;
  // Only the first name of this person is filled in and used.
  DrawFirstName(random, other);
  return surname + " " + other.first;
}

// The phone on a repeated record. `was` is the phone as the first record shows it, perhaps empty;
// the person holds the true number. Shares: 55 % as it was, 20 % written again, 5 % another area
// code, 7 % a wrong digit, 7 % a new number, 6 % none.
std::string AgainPhone(Random& random, const Person& person, const std::string& was) {
  const std::size_t roll = random.Below(100);
  // When the first record had no phone, these rolls fall through to the next line, so 75 % of such
  // people now give their number.
  if (roll < 55 && !was.empty()) return was;
  // The six styles are equally likely here, unlike in PhoneStyle, and the old one may come up
  // again.
  if (roll < 75) return WritePhone(random, person.area, person.number, random.Below(6));
  if (roll < 80) {
    // A move or an area split: a new area code before the same number.
    const std::string area(kAreaCodes[random.Below(std::size(kAreaCodes))]);
    return WritePhone(random, area, person.number, PhoneStyle(random));
  }
  if (roll < 87) {
    std::string number = person.number;
    // 0 to 5 of the seven digits, so that at + 1 in the swap is at most 6, the last one.
    const std::size_t at = random.Below(6);
    if (random.Chance(0.5)) {
      std::swap(number[at], number[at + 1]);
    } else {
      // Adds 1 to 9 and keeps the last digit of the sum, so the digit is sure to change: 7 with a
      // draw of 4 is 12, written 2. The swap above has no such promise when the two digits are
      // equal.
      number[at] = static_cast<char>('0' + (number[at] - '0' + 1 + random.Below(9)) % 10);
    }
    return WritePhone(random, person.area, number, PhoneStyle(random));
  }
  if (roll < 94) {
    // Area and number are both new, so nothing in this phone points back to the person.
    const std::string area(kAreaCodes[random.Below(std::size(kAreaCodes))]);
    return WritePhone(random, area, std::to_string(2 + random.Below(8)) + Digits(random, 6),
                      PhoneStyle(random));
  }
  return "";
}

DayNumber AgainBirthdate(Random& random, DayNumber was) {
  // Has to come first, as DateOf cannot take kNoDue to its meaning of no day at all. Half of the
  // missing dates stay missing; the rest are drawn afresh, and of those NewBirthdate again leaves
  // 3 % out.
  if (was == kNoDate) return random.Chance(0.5) ? kNoDate : NewBirthdate(random);
  const std::size_t roll = random.Below(100);
  if (roll < 80) return was;
  if (roll < 93) {
    Date date = DateOf(was);
    // Five slips with equal chances, each about 2.6 % of all repeated records with a date.
    switch (random.Below(5)) {
      case 0:
        // Works on the day number itself, so month and year ends need no care: the day after 31
        // December is 1 January.
        return was + (random.Chance(0.5) ? 1 : -1);
      case 1:
        // Only a day up to 12 can stand as a month. For 25 March, or for 4 April, where both are
        // equal, nothing is swapped and the date comes back as it was.
        if (date.day <= 12 && date.day != date.month) std::swap(date.day, date.month);
        break;
      case 2:
        date.year += random.Chance(0.5) ? 1 : -1;
        break;
      case 3:
        // Only the last digit slips, so the year stays in its decade: 1984 becomes 1985, but 1989
        // becomes 1988 and not 1990.
        date.year = (date.year % 10 == 9) ? date.year - 1 : date.year + 1;
        break;
      default:
        // The 15th becomes the 5th and the 5th the 15th. The 10th becomes day 0, which DayNumberOf
        // counts as the last day of the month before, again ten days earlier.
        date.day = date.day >= 10 ? date.day - 10 : date.day + 10;
        break;
    }
    // Matters for 29 February moved to another year: 29 February 1984 with 1985 becomes 28
    // February. The other changes leave no day beyond the end of its month.
    if (date.day > MonthDays(date.year, date.month)) date.day = MonthDays(date.year, date.month);
    return DayNumberOf(date.year, date.month, date.day);
  }
  // Made up anew: any day of the years the file holds.
  if (roll < 97) return NewBirthdate(random);
  // The last 3 of the 100 rolls: a date that was known is left out.
  return kNoDate;
}

// Shares: 50 % as it was, 8 % in other case, 14 % with one or two digits added, 6 % with a typo,
// 22 % new. Some of the changes have no effect, such as small letters for a password that has no
// capitals.
std::string AgainPassword(Random& random, const Person& person) {
  const std::size_t roll = random.Below(100);
  if (roll < 50) return person.password;
  if (roll < 58) return Cased(random, person.password);
  // A password that already has 14 characters loses the added digits to the cut and stays as it
  // was.
  if (roll < 72) return (person.password + Digits(random, 1 + random.Below(2))).substr(0, 14);
  if (roll < 78) return Typo(random, person.password);
  return NewPassword(random, person.first, person.surname);
}

// A re-registration that hides: another first name or another surname, a
// new password.
UserFields Disguise(Random& random, const Person& person, UserFields user) {
  // Takes a record already made and replaces name and password only. Phone and birthdate stay as
  // RegisterAgain chose them, and they are what can still link the record to the person.
  if (random.Chance(0.5)) {
    Person other;
    DrawFirstName(random, other);
    user.name = other.first + " " + person.surname;
  } else {
    user.name = person.first + " " + DrawSurname(random);
  }
  // Built from the person's true names, not the name just shown, so a password of the own-name
  // kind can still carry the hidden name.
  user.password = NewPassword(random, person.first, person.surname);
  return user;
}

// Derives a later record from the person, not from the person's earlier records; of the first one
// it uses the phone alone, so that the number can be repeated exactly as it was written.
UserFields RegisterAgain(Random& random, const Mix& mix, const Person& person,
                         const UserFields& first) {
  UserFields user;
  user.name = AgainName(random, person);
  user.phone = AgainPhone(random, person, first.phone);
  user.birthdate = AgainBirthdate(random, person.birthdate);
  user.password = AgainPassword(random, person);
  // Comes last because it overwrites the name and password drawn above. Their draws are spent all
  // the same.
  if (random.Chance(mix.disguised)) user = Disguise(random, person, user);
  return user;
}

// A household: one surname and phone, often one password; its own first
// names and birthdates, but for sibling twins.
std::vector<Person> Household(Random& random, const Person& head) {
  // The head is copied in as member 0, and later changes go to the copy. The caller passes the
  // front of the very vector it then replaces with the result, which works because everything
  // needed has been copied by the time of the return.
  std::vector<Person> members{head};
  // 2 to 4 people, the head included.
  const std::size_t size = 2 + random.Below(3);
  const bool shared_password = random.Chance(0.5);
  for (std::size_t n = 1; n < size; ++n) {
    // A complete stranger first; the shared fields are then overwritten one by one.
    Person member = NewPerson(random);
    // Nobody names two children alike.
    for (std::size_t tries = 0; tries < 20; ++tries) {
      const auto same = [&](const Person& other) { return other.first == member.first; };
      // At most 20 redraws, so the loop ends even if chance keeps giving a name already taken. The
      // child named for a parent below gets the same first name on purpose, after this check.
      if (std::none_of(members.begin(), members.end(), same)) break;
      DrawFirstName(random, member);
    }
    member.surname = head.surname;
    member.area = head.area;
    member.number = head.number;
    if (shared_password) {
      member.password = head.password;
    } else {
      // Drawn again because the password from NewPerson may contain the surname that was just
      // replaced, or a first name that was redrawn.
      member.password = NewPassword(random, member.first, member.surname);
    }
    // Both special relations apply to the second member only. The next branch is asked only when
    // this one says no: 0.88 times 0.17 is the 15 % of the usage text, less the heads without a
    // birthdate. Twins of a head without a date have none either.
    if (n == 1 && random.Chance(0.12)) {
      // Sibling twins: born the same day, other first names.
      member.birthdate = head.birthdate;
    } else if (n == 1 && random.Chance(0.17) && head.birthdate != kNoDate) {
      // A child named for the parent, a generation later, maybe a Jr.
      member.first = head.first;
      // Has to follow the first name, or AgainName would shorten the child's name to a nickname
      // that belongs to another.
      member.nickname = head.nickname;
      // 20 to 35 years of 365 days and up to 364 days more, so 7300 to 13139 days after the
      // parent. That is why a parent without a date is ruled out above.
      member.birthdate = head.birthdate +
                         static_cast<DayNumber>(365 * (20 + random.Below(16)) + random.Below(365));
      if (random.Chance(0.4)) {
        member.suffix = "Jr";
        // Only where the child is a Jr, so 40 % of these pairs have a Jr and 20 % both suffixes.
        // The parent is the copy in members, not `head`, which is const.
        if (random.Chance(0.5)) members.front().suffix = "Sr";
      }
    }
    members.push_back(member);
  }
  return members;
}

// A record number n stands for users[n - 1]. Each list in people is in ascending order, because
// both makers append numbers as they grow; main relies on that to write a smaller number before a
// larger one.
struct Planted {
  std::vector<UserFields> users;
  std::vector<std::vector<std::size_t>> people;  // the records of each person, 1-based
};

// Makes the plain and disguised files in one pass, in the order of registration. Each round adds
// one new person or household and then gives the waiting re-registrations their chance, so a
// repeated record always stands after the first of its person.
Planted Plant(const Mix& mix, std::size_t count, std::uint64_t seed) {
  Random random(seed);
  Planted planted;
  struct Later {
    // An index into persons and planted.people, which grow together and stay parallel.
    std::size_t person;
    std::size_t not_before;
  };
  // One entry for each record still to come, so a person who registers three more times stands
  // here three times. Entries still waiting when the file is full are dropped, which leaves
  // somewhat fewer repeated records than the shares suggest, most of all in small files.
  std::vector<Later> later;
  std::vector<Person> persons;
  // A count of 0 leaves both lists empty. The limit is tested again in both inner loops, as one
  // round can add many records.
  while (planted.users.size() < count) {
    std::vector<Person> group{NewPerson(random)};
    // The share is divided because one household brings in several people at once: for plain, 0.09
    // / 2.5 is 0.036 of the rounds.
    if (random.Chance(mix.households / 2.5)) group = Household(random, group.front());
    for (const Person& person : group) {
      // The last household is cut short where the file is full.
      if (planted.users.size() >= count) break;
      const std::size_t index = persons.size();
      persons.push_back(person);
      planted.users.push_back(Register(random, person));
      // The user has just been added, so the size of the list is that user's number counted from
      // 1.
      planted.people.push_back({planted.users.size()});
      if (random.Chance(mix.twins)) {
        // One in twenty who register again has 3 to 6 records in all; one
        // in eight of the rest, three.
        const std::size_t again = random.Chance(0.05)    ? 2 + random.Below(4)
                                  : random.Chance(0.125) ? 2
                                                         : 1;
        for (std::size_t n = 0; n < again; ++n)
          later.push_back({index, planted.users.size()});
      }
    }
    // A registration made again comes some time later, always newer.
    for (std::size_t n = 0; n < later.size() && planted.users.size() < count;) {
      // An entry gets this chance once a round, so it waits about 50 rounds on average, but it may
      // also come up in the very round that added it.
      if (random.Chance(0.02)) {
        const Later& again = later[n];
        const Person& person = persons[again.person];
        // The first number in the person's list is the first registration; less 1 it is the index.
        // The reference is used only to make the new record, which is finished before push_back
        // may move the users in memory.
        const UserFields& first = planted.users[planted.people[again.person].front() - 1];
        planted.users.push_back(RegisterAgain(random, mix, person, first));
        planted.people[again.person].push_back(planted.users.size());
        // Comes after the last use of `again`, which refers into this vector. The next entry moves
        // up to place n, so n is not advanced here as it is in the other branch.
        later.erase(later.begin() + static_cast<std::ptrdiff_t>(n));
      } else {
        ++n;
      }
    }
  }
  return planted;
}

// The records mix, as public record-linkage files are: no households, a
// person's identifier where the phone goes, no passwords, and people with
// many records, each a copy with typing errors.
std::string TypedAgain(Random& random, const std::string& word) {
  // Slightly fewer than 20 % come out different, since Typo can leave a word as it was and does so
  // with words under three letters.
  return random.Chance(0.2) ? Typo(random, word) : word;
}

// Each record is made from the person, not from another record, so the errors of two copies are
// independent. The nickname, suffix, phone number and password of the person are not used, and the
// password of the record is not set.
UserFields RecordOf(Random& random, const Person& person, const std::string& id) {
  UserFields user;
  const std::string first = TypedAgain(random, person.first);
  const std::string surname = TypedAgain(random, person.surname);
  const std::size_t roll = random.Below(100);
  // 10 % the surname alone, 10 % the first name alone, 3 % swapped, 77 % as usual. The typos were
  // drawn before, so a swapped or single word may have one too.
  if (roll < 10) {
    user.name = surname;  // the first name left out
  } else if (roll < 20) {
    user.name = first;  // the surname left out
  } else if (roll < 23) {
    user.name = surname + " " + first;
  } else {
    user.name = first + " " + surname;
  }
  // 85 % the identifier, 5 % with a slip; for the other 10 % nothing is assigned.
  const std::size_t phone = random.Below(100);
  if (phone < 85) {
    user.phone = id;
  } else if (phone < 90) {
    user.phone = Typo(random, id);
  }
  // The person's own date stands unless a branch below replaces it. A person without a date has
  // none in any record.
  user.birthdate = person.birthdate;
  if (person.birthdate != kNoDate) {
    const std::size_t date = random.Below(100);
    if (date < 8) {
      user.birthdate = person.birthdate + (random.Chance(0.5) ? 1 : -1);
    } else if (date < 12) {
      user.birthdate = AgainBirthdate(random, person.birthdate);
    } else if (date < 15) {
      user.birthdate = NewBirthdate(random);
    } else if (date < 20) {
      user.birthdate = kNoDate;
    }
  }
  return user;
}

Planted PlantRecords(std::size_t count, std::uint64_t seed) {
  Random random(seed);
  Planted planted;
  // The index of the person goes along with each record, so that the truth survives the shuffle
  // below.
  std::vector<std::pair<std::size_t, UserFields>> records;
  std::size_t people = 0;
  while (records.size() < count) {
    const Person person = NewPerson(random);
    // From 100000000 to 999999999: nine digits with no leading zero, the same text for all records
    // of this person.
    const std::string id = std::to_string(100000000 + random.Below(900000000));
    // Half the people have one record; the rest 2 to 16, fewer more often.
    std::size_t copies = 1;
    if (random.Chance(0.5)) {
      copies = 2;
      // Each further record has a chance of 45 %: of the people with several, 55 % have two, about
      // 25 % three, and so on, up to the cap of 16.
      while (copies < 16 && random.Chance(0.45))
        ++copies;
    }
    // The last person may get fewer records than drawn, so that the file holds exactly count.
    for (std::size_t n = 0; n < copies && records.size() < count; ++n)
      records.emplace_back(people, RecordOf(random, person, id));
    ++people;
  }
  // The records in no order of their people.
  for (std::size_t n = records.size(); n > 1; --n)
    std::swap(records[n - 1], records[random.Below(n)]);
  // One empty list per person, to be filled only now, because the numbers are not known before the
  // shuffle is done.
  planted.people.assign(people, {});
  for (std::size_t n = 0; n < records.size(); ++n) {
    planted.users.push_back(records[n].second);
    // Walking the shuffled records from front to back keeps each person's numbers in ascending
    // order.
    planted.people[records[n].first].push_back(n + 1);
  }
  return planted;
}

// Takes decimal digits that reach the end of the text: "12x" and "" give nothing. The minus sign
// has its own test because strtoull would turn "-1" into the largest 64-bit number. A number too
// large for 64 bits also comes back as that largest value, which the limit on COUNT then refuses.
std::optional<std::uint64_t> Number(const char* text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0' || text[0] == '-') return std::nullopt;
  return value;
}

int Fail(std::string_view why) {
  // The lengths are passed along because a string_view need not end in a zero byte.
  std::fprintf(stderr, "make_planted: %.*s\n%.*s", static_cast<int>(why.size()), why.data(),
               static_cast<int>(kUsage.size()), kUsage.data());
  // Returned rather than exited with, so main can write `return Fail(...)` and end with status 2.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's name and its five arguments.
  if (argc != 6) return Fail("wrong number of arguments");
  // A string_view, so that the comparisons below look at the characters and not at the pointers.
  const std::string_view mix_name = argv[1];
  if (mix_name != "plain" && mix_name != "disguised" && mix_name != "records")
    return Fail("no such mix");
  const std::optional<std::uint64_t> count = Number(argv[2]);
  const std::optional<std::uint64_t> seed = Number(argv[3]);
  // The order matters: *count may be read only once !count has been ruled out. A COUNT of 0 is
  // allowed and gives a file with its header record and an empty TRUTH.
  if (!count || *count > 65535 || !seed) return Fail("COUNT is 0 to 65535, SEED a number");
  // The name was checked above, so what is neither "records" nor "plain" here is "disguised".
  const Planted planted = mix_name == "records"
                              ? PlantRecords(*count, *seed)
                              : Plant(mix_name == "plain" ? kPlain : kDisguised, *count, *seed);

  // The whole file is built in memory and written in one go. The reserve counts one record more
  // than the users, for the header.
  std::string file;
  file.reserve((planted.users.size() + 1) * twinsift::kUserRecordSize);
  // The header goes in before all users and takes a record of its own, so user n, counted from 1
  // as in TRUTH, is the nth record after it.
  AppendRecord(file, EncodeUser({"HOST USER FILE", "", "", 0}, 0x2E));
  for (const UserFields& user : planted.users)
    AppendRecord(file, EncodeUser(user));
  // Binary, because text mode on Windows would put a carriage return before each byte that happens
  // to be a newline and shift the records.
  std::ofstream users(argv[4], std::ios::binary | std::ios::trunc);
  users.write(file.data(), static_cast<std::streamsize>(file.size()));
  std::ofstream truth(argv[5], std::ios::trunc);
  for (const std::vector<std::size_t>& records : planted.people) {
    // Every pair of a person's records, not just neighbours: records 4, 9 and 20 give "4 9", "4
    // 20" and "9 20". A person with one record gives no line, one with 6 gives 15.
    for (std::size_t a = 0; a < records.size(); ++a) {
      for (std::size_t b = a + 1; b < records.size(); ++b)
        truth << records[a] << ' ' << records[b] << '\n';
    }
  }
  // A stream that could not be opened stays in its failed state through the writes, so one test
  // here covers the opening of both files.
  if (!users || !truth) return Fail("cannot write the files");
  return 0;
}
