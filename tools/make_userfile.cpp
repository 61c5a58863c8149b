// make_userfile: writes USERFILE.DAT files of fictitious users.
//
//   make_userfile sample PATH          the shipped sample (examples/)
//   make_userfile typical COUNT PATH   COUNT users, a few percent registered twice
//   make_userfile same COUNT PATH      COUNT users with identical fields
//   make_userfile shared COUNT PATH    COUNT users in groups of 200 who share
//                                      every field, each group its own
//   make_userfile alike COUNT PATH     COUNT users who share every key, their
//                                      texts different
//   make_userfile fiveway COUNT PATH   COUNT users in five different groupings
//                                      into blocks of 200, one a compared value
//   make_userfile common PATH          222 users of one surname and password,
//                                      too common to open comparisons, and
//                                      two twins among them that only those
//                                      values would have brought together
//
// Names in the sample are code page 437, like the host system writes them.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alike_users.h"
#include "calendar.h"
#include "pairs/list/pair_list.h"
#include "user_record_writer.h"

namespace {

using twinsift::DayNumber;
using twinsift::kNoDate;
using twinsift::tools::AppendRecord;
using twinsift::tools::DayNumberOf;
using twinsift::tools::EncodeUser;
using twinsift::tools::UserFields;

// Record 0 is the host system's own header; the program skips it.
std::string HeaderRecord() {
  UserFields header{"HOST USER FILE", "", "", 0};
  return {reinterpret_cast<const char*>(EncodeUser(header, 0x2E).data()),
          twinsift::kUserRecordSize};
}

std::vector<UserFields> SampleUsers() {
  return {
      // Phone, password, name and surname twins: the same woman twice.
      {"Anna Berglund", "lilac42", "212-555-0147", DayNumberOf(1990, 3, 15)},
      {"  Ana Berglund\t", "Lilac42 ", "212 555 0147", DayNumberOf(1990, 5, 13)},
      // Accented names: J\x94rg M\x81ller and Joerg Mueller sound alike.
      {"J\x94rg M\x81ller", "edelweiss", "303-555-0188", DayNumberOf(1975, 11, 2)},
      {"Joerg Mueller", "Edelweis", "303-555-0199", DayNumberOf(1975, 11, 2)},
      {"Fran\x87oise Lef\x82vre", "croissant", "404-555-0123", DayNumberOf(1982, 7, 14)},
      {"Francoise Lefebvre\r", "petitpois", "404-555-0177", DayNumberOf(1983, 7, 14)},
      {"Jos\x82 Ib\xA0\xA4\x82z", "paella", "505-555-0111", DayNumberOf(1968, 1, 30)},
      {"Jose Ibanez", "Paella!", "505-555-0112", DayNumberOf(1968, 1, 30)},
      {"S\x94ren \x86"
       "berg",
       "fjord", "606-555-0133", DayNumberOf(1991, 9, 9)},
      {"Bj\x94rn \x8F"
       "berg",
       "fjordland", "606-555-0144", DayNumberOf(1992, 9, 9)},
      // Nobody gave a birthdate: these share the "no date" key.
      {"Carl Nobody", "x1", "707-555-0101", kNoDate},
      {"Dora Nodate", "x2", "707-555-0102", kNoDate},
      {"Evan Unknown", "x3", "", kNoDate},
      // Empty and blank passwords all share one key.
      {"Felix Blank", "", "808-555-0155", DayNumberOf(1970, 2, 28)},
      {"Gina Space", "   ", "808-555-0156", DayNumberOf(1971, 2, 28)},
      // Surname group of three: listed in surname order.
      {"Mary Smith", "rosebud", "919-555-0190", DayNumberOf(1985, 4, 1)},
      {"John Smyth", "falcon", "919-555-0191", DayNumberOf(1986, 4, 2)},
      {"Peter Smithe", "harbour", "919-555-0192", DayNumberOf(1987, 4, 3)},
      // Whole-name twins in different letter case.
      {"JOHN SMITH", "Falcon1", "212-555-0163", DayNumberOf(1960, 12, 31)},
      {"john smith", "tiger", "212-555-0164", DayNumberOf(1961, 12, 31)},
      // Born the same day; long names are abbreviated in the report.
      {"Christopher Alexander Montgomery", "wanderer", "313-555-0117", DayNumberOf(1955, 6, 6)},
      {"Bartholomew Fitzgerald-Worthington", "oxford", "313-555-0118", DayNumberOf(1955, 6, 6)},
      // Same phone written without its area-code layout.
      {"Hanna Kowalski", "pierogi", "415-555-0132", DayNumberOf(1979, 10, 10)},
      {"Hannah Kowalsky", "pierogy", "415-555-0132", DayNumberOf(1979, 10, 11)},
      // Users who share nothing with anyone.
      {"Ingrid Thorsen", "aurora77", "216-555-0170", DayNumberOf(1944, 1, 5)},
      {"Kenji Watanabe", "sakura", "217-555-0171", DayNumberOf(1993, 3, 3)},
      {"Lucia Ferreira", "saudade", "218-555-0172", DayNumberOf(1989, 8, 21)},
      {"Mehmet Yilmaz", "bosphorus", "219-555-0173", DayNumberOf(1977, 5, 19)},
      {"Nadia Petrova", "matryoshka", "220-555-0174", DayNumberOf(1984, 2, 29)},
      {"Oscar Lindqvist", "glogg", "221-555-0175", DayNumberOf(1966, 12, 24)},
      {"Priya Raman", "mango", "222-555-0176", DayNumberOf(1995, 1, 26)},
      {"Quentin Dubois", "bordeaux", "223-555-0177", DayNumberOf(1958, 7, 4)},
      {"Rosa Delgado", "tortilla", "224-555-0178", DayNumberOf(2001, 11, 11)},
      {"Tomasz Nowak", "vistula", "225-555-0179", DayNumberOf(1973, 6, 30)},
      {"Ulla Virtanen", "sauna", "226-555-0180", DayNumberOf(1963, 8, 8)},
      {"Viktor Horvath", "danube", "227-555-0181", DayNumberOf(1981, 4, 17)},
      {"Wendy Okafor", "kilimanjaro", "228-555-0182", DayNumberOf(1997, 10, 3)},
      {"Xavier Quist", "quasar", "229-555-0183", DayNumberOf(1969, 7, 20)},
      {"Yara Haddad", "cedar", "230-555-0184", DayNumberOf(1988, 9, 27)},
      {"Zeno Pappas", "olive", "231-555-0185", DayNumberOf(1952, 3, 25)},
      {"Ada Quigley", "babbage", "232-555-0186", DayNumberOf(1950, 12, 10)},
      {"Boris Ivanov", "tundra", "233-555-0187", DayNumberOf(1976, 1, 1)},
      {"Clara Vogt", "kuckuck", "234-555-0189", DayNumberOf(1999, 12, 31)},
      {"Dmitri Orlov", "samovar", "235-555-0193", DayNumberOf(2000, 1, 1)},
      {"Elena Marquez", "flamenco", "236-555-0194", DayNumberOf(1994, 5, 5)},
      // Control characters and blanks at the ends of fields.
      {"\t\x01Greta Holm \x1F", "\x07nordic\x0D", "237-555-0195", DayNumberOf(1980, 6, 21)},
      {"Greta Holm", "nordic", "238-555-0196", DayNumberOf(1980, 6, 22)},
      // A user registered with a 14-character password and no phone.
      {"Ivo Novak", "correcthorse12", "", DayNumberOf(1965, 3, 1)},
  };
}

// A small deterministic generator, so a file is the same on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint32_t Below(std::uint32_t bound) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ % bound);
  }

 private:
  std::uint64_t state_;
};

// Names and passwords as varied as a real user base: first names from a
// list, surnames of two or three syllables, passwords of letters and digits.
UserFields RandomUser(Random& random) {
  static constexpr const char* kFirst[] = {
      "Ada",   "Bela",  "Carl", "Dana",  "Emil", "Fay",   "Gus",   "Hedy",  "Ivan",  "Jill",
      "Kurt",  "Lena",  "Milo", "Nora",  "Otto", "Pia",   "Quin",  "Rosa",  "Sid",   "Tess",
      "Ugo",   "Vera",  "Walt", "Xena",  "Yves", "Zora",  "Anton", "Berit", "Cyril", "Dora",
      "Elmar", "Freya", "Gerd", "Hilde", "Ines", "Jonas", "Kira",  "Lars",  "Maren", "Nils",
      "Olga",  "Paul",  "Ruth", "Sven",  "Thea", "Ulf",   "Vilma", "Wim",   "Yara",  "Zeno"};
  static constexpr const char* kSyllables[] = {
      "bar", "ten", "kol", "mun", "dri", "fas", "gel", "hov", "jor", "lum", "nak", "pes",
      "quo", "ril", "sut", "tav", "vek", "wol", "yst", "zan", "bro", "cal", "dem", "fik",
      "gar", "hul", "ist", "kan", "lop", "mer", "nov", "orb", "pil", "ras", "sem", "tor"};
  static constexpr char kPasswordChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  UserFields user;
  std::string surname;
  const std::uint32_t syllables = 2 + random.Below(2);
  for (std::uint32_t n = 0; n < syllables; ++n)
    surname += kSyllables[random.Below(36)];
  surname[0] = static_cast<char>(surname[0] - 0x20);
  user.name = std::string(kFirst[random.Below(50)]) + " " + surname;
  const std::uint32_t length = 6 + random.Below(5);
  for (std::uint32_t n = 0; n < length; ++n)
    user.password += kPasswordChars[random.Below(36)];
  char phone[16];
  std::snprintf(phone, sizeof phone, "%03u-%03u-%04u", 200 + random.Below(800), random.Below(1000),
                random.Below(10000));
  user.phone = phone;
  user.birthdate = DayNumberOf(1930, 1, 1) + static_cast<DayNumber>(random.Below(365 * 75));
  return user;
}

std::string TypicalFile(std::uint32_t count) {
  Random random(0x7715'5EED);
  std::string file = HeaderRecord();
  std::vector<UserFields> earlier;
  for (std::uint32_t n = 0; n < count; ++n) {
    // About three in a hundred register again.
    UserFields user = earlier.size() > 10 && random.Below(100) < 3
                          ? earlier[random.Below(static_cast<std::uint32_t>(earlier.size()))]
                          : RandomUser(random);
    earlier.push_back(user);
    if (earlier.size() > 2000) earlier.erase(earlier.begin());
    AppendRecord(file, EncodeUser(user));
  }
  return file;
}

std::string SameFile(std::uint32_t count) {
  std::string file = HeaderRecord();
  const UserFields user{"Sam Same", "samesame", "555-555-0100", DayNumberOf(1990, 3, 15)};
  for (std::uint32_t n = 0; n < count; ++n)
    AppendRecord(file, EncodeUser(user));
  return file;
}

// n in small letters, base 26: a text of the user's own.
std::string Letters(std::uint32_t n) {
  std::string letters;
  do {
    letters.insert(letters.begin(), static_cast<char>('a' + n % 26));
    n /= 26;
  } while (n > 0);
  return letters;
}

// Users in groups of `group_size`, the users of a group identical: the
// group's letters in the names and the password, and a phone and a
// birthdate of its own.
std::string GroupedFile(std::uint32_t count, std::uint32_t group_size, std::string_view first,
                        std::string_view family, DayNumber first_day) {
  std::string file = HeaderRecord();
  for (std::uint32_t n = 0; n < count; ++n) {
    const std::uint32_t group = n / group_size;
    const std::string tag = Letters(group);
    char phone[32];
    std::snprintf(phone, sizeof phone, "555-%03u-%04u", group % 1000, group % 10000);
    const UserFields user{std::string(first) + tag + " " + std::string(family) + tag, "pw" + tag,
                          phone, static_cast<DayNumber>(first_day + group)};
    AppendRecord(file, EncodeUser(user));
  }
  return file;
}

// Blocks of identical users one short of a crowd (which the list takes as
// one entry): every block's pairs are compared one by one.
std::string BlocksFile(std::uint32_t count) {
  return GroupedFile(count, twinsift::kMostCompared + 1, "Bo", "Lund", 130000);
}

// The most pairs a file can make the pair list weigh: a value that
// kMostSharing users share still opens comparisons, and these share all.
std::string SharedFile(std::uint32_t count) {
  return GroupedFile(count, twinsift::kMostSharing, "Ann", "Kay", 120000);
}

// Three consonants of distinct neighbouring sounds after a first letter,
// vowels between them: a word whose sound code is one of 3900, chosen by
// `code`, and `tail` after it, which the code no longer hears.
std::string SoundWord(std::uint32_t code, const std::string& tail) {
  constexpr char kSounds[] = {'b', 'k', 'd', 'l', 'm', 'r'};  // codes 1 to 6
  std::string word(1, static_cast<char>('A' + code % 26));
  std::uint32_t rest = code / 26;
  std::uint32_t last = rest % 6;
  word += "a";
  word += kSounds[last];
  rest /= 6;
  for (const char vowel : {'e', 'i'}) {
    last = (last + 1 + rest % 5) % 6;
    rest /= 5;
    word += vowel;
    word += kSounds[last];
  }
  return word + "o" + tail;
}

// Five groupings of the users into blocks of kMostSharing, each its own:
// the phone's last seven digits, the birthdate, the sound of the password,
// of the whole name and of the surname. Every other value is the user's own.
std::string FiveWayFile(std::uint32_t count) {
  constexpr std::uint32_t kGroup = twinsift::kMostSharing;
  // Steps prime to 65535 and far apart, so that two users share at most a
  // block or two.
  constexpr std::uint32_t kSteps[] = {1, 40507, 25013, 53201, 31337};
  std::string file = HeaderRecord();
  for (std::uint32_t n = 0; n < count; ++n) {
    std::uint32_t block[5];
    for (std::size_t k = 0; k < 5; ++k)
      block[k] = static_cast<std::uint32_t>(std::uint64_t{n} * kSteps[k] % count) / kGroup;
    // Tails far apart for neighbours: no two users are alike but by design.
    const std::uint32_t mixed = n * 2654435761u;
    const std::string tail = Letters(mixed);
    char phone[32];
    std::snprintf(phone, sizeof phone, "%03u-555-%04u", 200 + n % 800, block[0] % 10000);
    const UserFields user{SoundWord(block[3], tail) + " " + SoundWord(block[4], tail),
                          SoundWord(block[2], std::to_string(mixed)), phone,
                          static_cast<DayNumber>(120000 + block[1])};
    AppendRecord(file, EncodeUser(user));
  }
  return file;
}

// 222 Marshes of one password: Bob and Rob Marsh, a digit and a day apart,
// share no value but those two, which more than 200 users hold. Ivo and
// Ivo Quist share their phone and birthdate.
std::string CommonFile() {
  std::string file = HeaderRecord();
  constexpr std::uint32_t kMarshes = 222;
  for (std::uint32_t n = 0; n < kMarshes; ++n) {
    char phone[32];
    std::snprintf(phone, sizeof phone, "%03u-%03u-%04u", 201 + n, 300 + n % 600, 1000 + n);
    std::string name = n == 10 ? "Bob" : n == 150 ? "Rob" : "Q";
    if (name == "Q") name.append(Letters(n * 7919u));
    name.append(" Marsh");
    if (n == 150) std::snprintf(phone, sizeof phone, "%03u-%03u-%04u", 211u, 310u, 1011u);
    const DayNumber day = n == 150 ? DayNumberOf(1970, 1, 11) + 10 * 11 + 1
                                   : DayNumberOf(1970, 1, 1) + static_cast<DayNumber>(11 * n);
    AppendRecord(file, EncodeUser({name, "letmein", phone, day}));
  }
  AppendRecord(file, EncodeUser({"Ivo Quist", "tulip7", "999-555-0001", DayNumberOf(1961, 5, 5)}));
  AppendRecord(file, EncodeUser({"Ivo Quist", "tulip8", "999-555-0001", DayNumberOf(1961, 5, 5)}));
  return file;
}

std::string AlikeFile(std::uint32_t count) {
  std::string file = HeaderRecord();
  for (std::uint32_t n = 0; n < count; ++n)
    AppendRecord(file, EncodeUser(twinsift::tools::AlikeUser(n)));
  return file;
}

std::string SampleFile() {
  std::string file = HeaderRecord();
  for (const UserFields& user : SampleUsers())
    AppendRecord(file, EncodeUser(user));
  return file;
}

int WriteFile(const char* path, const std::string& bytes) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
      std::fclose(out) != 0) {
    std::perror(path);
    return 1;
  }
  return 0;
}

int Usage() {
  std::fputs(
      "usage: make_userfile sample PATH | common PATH | typical COUNT PATH |\n"
      "       same COUNT PATH | shared COUNT PATH | alike COUNT PATH |\n"
      "       fiveway COUNT PATH | blocks COUNT PATH\n"
      "  COUNT is a number of users from 0 to 10000000\n",
      stderr);
  return 2;
}

// A count written in decimal digits alone, and not past the limit.
std::optional<std::uint32_t> ParseCount(std::string_view text) {
  constexpr std::uint32_t kMostUsers = 10'000'000;
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (count > kMostUsers) return std::nullopt;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "sample" && argc == 3) return WriteFile(argv[2], SampleFile());
  if (mode == "common" && argc == 3) return WriteFile(argv[2], CommonFile());
  if ((mode == "typical" || mode == "same" || mode == "shared" || mode == "alike" ||
       mode == "fiveway" || mode == "blocks") &&
      argc == 4) {
    const std::optional<std::uint32_t> count = ParseCount(argv[2]);
    if (!count) return Usage();
    if (mode == "typical") return WriteFile(argv[3], TypicalFile(*count));
    if (mode == "shared") return WriteFile(argv[3], SharedFile(*count));
    if (mode == "fiveway") return WriteFile(argv[3], FiveWayFile(*count));
    if (mode == "blocks") return WriteFile(argv[3], BlocksFile(*count));
    return WriteFile(argv[3], mode == "same" ? SameFile(*count) : AlikeFile(*count));
  }
  return Usage();
}
