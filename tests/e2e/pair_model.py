#!/usr/bin/env python3
"""An independent model of `twinsift --pairs`, from the documented rules alone.

    pair_model.py USERFILE.DAT text|tsv [--all]

Written apart from the program's code, from what README and the manual say
the pair list does, and from two tables it reads as data: the comparison
table (src/pairs/compare/comparisons.tsv: each field's levels in order, their kinds,
tests, prior m and where u comes from) and the nickname table
(data/given-names/names.csv). From the manual: the levels' tests, the
weights log2(m/u) in integer thousandths of a bit, the rules that cap them,
the estimate of m and of the twins' share, the threshold, the groups and
the layout. The end-to-end test compares the program's lists with this
model's, kept in tests/e2e/expected/; CTest runs the model again to see
that the kept files still follow from it.
"""
import os
import sys
from bisect import bisect_right
from itertools import combinations

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

RECORD = 258

# --- Code page 437 -------------------------------------------------------

# Upper case: a..z, and 0x81..0xA7 by the program's table.
UPPER_81 = [0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49,
            0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A,
            0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5, 0x41, 0x4F]


def upcase(c):
    if ord('a') <= c <= ord('z'):
        return c - 32
    if 0x81 <= c <= 0xA7:
        return UPPER_81[c - 0x81]
    return c


# Folded letters: plain capitals for letters with or without accents, the
# ordinal indicators as upper case takes them.
FOLD_80 = "CUEAAAACEEEIIIAAEAAOOOUUYOU.....AIOUNNAO"


def fold(c):
    if ord('A') <= c <= ord('Z'):
        return c
    if ord('a') <= c <= ord('z'):
        return c - 32
    if 0x80 <= c < 0x80 + len(FOLD_80) and FOLD_80[c - 0x80] != '.':
        return ord(FOLD_80[c - 0x80])
    if c == 0xE1:
        return ord('S')
    return 0


GLYPHS = ("\u0020\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640"
          "\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193"
          "\u2192\u2190\u221F\u2194\u25B2\u25BC")


def utf8(data):
    out = []
    for c in data:
        if c < 0x20:
            out.append(GLYPHS[c])
        elif c == 0x7F:
            out.append("\u2302")
        else:
            out.append(bytes([c]).decode("cp437"))
    return "".join(out)


def trim(data):
    end = len(data)
    while end > 0 and data[end - 1] <= 0x20:
        end -= 1
    start = 0
    while start < end and data[start] <= 0x20:
        start += 1
    return data[start:end]


# --- Soundex, as the report's checks make it -------------------------------

SOUNDEX = {}
for letters, digit in (("BFPV", "1"), ("CGJKQSXZ", "2"), ("DT", "3"), ("L", "4"), ("MN", "5"),
                       ("R", "6")):
    for letter in letters:
        SOUNDEX[ord(letter)] = ord(digit)
        SOUNDEX[ord(letter) + 32] = ord(digit)


def soundex_key(data):
    if not data:
        code = [ord("0")] * 4
    else:
        first = upcase(data[0])
        code = [first]
        previous = first
        for c in data[1:]:
            digit = SOUNDEX.get(c)
            if digit is None or digit == previous:
                continue
            code.append(digit)
            if len(code) == 4:
                break
            previous = digit
        code += [ord("0")] * (4 - len(code))
    number = 0
    for c in code[1:]:
        if not ord("0") <= c <= ord("9"):
            return code[0] * 1000
        number = number * 10 + c - ord("0")
    return code[0] * 1000 + number


def phone_key(phone):
    digits = phone[:12]
    value = 1 if len(digits) >= 2 and digits[1] == ord("1") else 0
    for position, c in enumerate(digits, 1):
        if position in (2, 4, 8) or not ord("0") <= c <= ord("9"):
            continue
        value = (value * 10 + c - ord("0")) & 0xFFFFFFFF
    return value


def last_word(name):
    text = trim(name)
    start = 0
    for i in range(len(text), 1, -1):
        if text[i - 1] == 0x20:
            start = i - 1
            break
    return trim(text[start:])


# --- Dates ----------------------------------------------------------------

def leap(year):
    return year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)


def split_day(day):
    year = 1600
    while day >= (366 if leap(year) else 365):
        day -= 366 if leap(year) else 365
        year += 1
    lengths = [31, 29 if leap(year) else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    month = 1
    while day >= lengths[month - 1]:
        day -= lengths[month - 1]
        month += 1
    return day + 1, month, year


# --- Integer logarithms -----------------------------------------------------

def log2_milli(x):
    if x == 0:
        return 0
    whole = x.bit_length() - 1
    point = 30
    one = 1 << point
    mantissa = x >> (whole - point) if whole > point else x << (point - whole)
    fraction = 0
    for _ in range(24):
        mantissa = (mantissa * mantissa) >> point
        fraction <<= 1
        if mantissa >= 2 * one:
            mantissa >>= 1
            fraction |= 1
    return whole * 1000 + ((fraction * 1000 + (1 << 23)) >> 24)


# --- A user's fields --------------------------------------------------------

def words_of(data):
    words, word = [], bytearray()
    for c in data:
        if c <= 0x20:
            if word:
                words.append(bytes(word))
            word = bytearray()
        else:
            word.append(c)
    if word:
        words.append(bytes(word))
    return words


def letters(word):
    return sum(1 for c in word if fold(c))


SUFFIXES = {b"JR": "jr", b"JUNIOR": "jr", b"SR": "sr", b"SENIOR": "sr", b"II": "ii",
            b"III": "iii", b"IV": "iv"}


def folded_letters(word):
    return bytes(fold(c) for c in word if fold(c))


def suffix_of(word):
    return SUFFIXES.get(folded_letters(word))


def family_word(data):
    words = [w for w in words_of(data) if suffix_of(w) is None]
    long_words = [w for w in words if letters(w) >= 2]
    return long_words[-1] if long_words else (words[-1] if words else b"")


def split_name(name):
    """The first word, the family name and the suffix (after the first word)."""
    text = trim(name)
    all_words = words_of(text)
    suffix = None
    for word in all_words[1:]:
        suffix = suffix_of(word) or suffix
    comma = text.find(b",")
    if comma >= 0:
        family = family_word(text[:comma])
        after = words_of(text[comma + 1:])
        if family and after:
            return after[0], family, suffix
    if len(all_words) < 2:
        return (all_words[0] if all_words else b""), b"", suffix
    return all_words[0], family_word(text), suffix


def read_nicknames():
    pairs = set()
    with open(os.path.join(SOURCE, "data", "given-names", "names.csv"), "rb") as table:
        for line in table.read().decode("ascii").splitlines()[1:]:
            name, relation, nickname = line.split(",")
            if relation == "has_nickname":
                a = name.replace(".", "").upper().encode()
                b = nickname.replace(".", "").upper().encode()
                if a != b:
                    pairs.add((a, b))
                    pairs.add((b, a))
    return pairs


NICKNAMES = read_nicknames()


class Word:
    def __init__(self, word):
        word = word.rstrip(b",")
        self.stored = word[:24]
        self.folded = folded_letters(word)[:24]
        self.sound = soundex_key(self.folded) if self.folded else 0
        self.missing = not self.folded


def plain_letters(word):
    """The folded letters of a word, its accented ones left out."""
    return bytes(fold(c) for c in word if c < 0x80 and fold(c))[:24]


def own_name(password, first_stored, family_stored, first, family):
    """The password's letters are the user's own name in a form people use."""
    got = folded_letters(password)[:24]
    if len(got) < 2:
        return False
    cut = len(password) == 14

    def is_form(form):
        if len(form) < 2:
            return False
        return got == form or (cut and len(got) >= 4 and form[:len(got)] == got)
    f, g = first.folded, family.folded
    if any(is_form(x) for x in (f, g, plain_letters(first_stored), plain_letters(family_stored))):
        return True
    if not f or not g:
        return False
    return any(is_form(x) for x in (f + g, g + f, f[:1] + g, g + f[:1], g[:1] + f))


class User:
    def __init__(self, record):
        def text(offset):
            return record[offset + 1:offset + 1 + min(record[offset], RECORD - offset - 1)]
        self.name = text(4)
        self.password_stored = text(73)
        self.phone_stored = text(88)
        self.birthdate = int.from_bytes(record[224:228], "little", signed=True)
        first, family, self.suffix = split_name(self.name)
        self.first, self.family = Word(first), Word(family)
        phone = self.phone_stored[:12]
        self.phone = trim(phone)
        digits = bytes(c for c in phone if ord("0") <= c <= ord("9"))
        if len(digits) > 7 and digits[0] == ord("1"):
            digits = digits[1:]
        self.digits = digits
        self.phone_cut = len(phone) == 12
        self.phone_missing = len(digits) < 7
        self.date = split_day(self.birthdate) if self.birthdate != -1 else None
        if self.date:
            day, month, year = self.date
            self.date_digits = b"%02d%02d%02d%02d" % (month, day, year // 100 % 100, year % 100)
        self.password = trim(self.password_stored)[:14]
        self.password_upper = bytes(upcase(c) for c in self.password)
        self.password_sound = soundex_key(self.password) if self.password else 0
        self.password_is_own_name = own_name(self.password, first, family, self.first, self.family)
        self.blank = self.first.missing and self.family.missing and self.phone_missing and \
            not self.password
        self.check_keys = [phone_key(self.phone_stored), self.birthdate,
                           soundex_key(trim(self.password_stored)), soundex_key(trim(self.name)),
                           soundex_key(last_word(self.name))]


EMPTY_CHECK_KEYS = [0, -1, 48000, 48000, 48000]

# --- The comparison table -----------------------------------------------------

def read_table():
    """Each field's levels in order: (label, kind, test, prior m, u)."""
    fields, levels = [], {}
    with open(os.path.join(SOURCE, "src", "pairs", "compare", "comparisons.tsv"), encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            field, label, kind, test, m, u = line.split("\t")
            if field not in levels:
                fields.append(field)
                levels[field] = []
            levels[field].append((label, kind, test, int(m), u.split(" ")))
    return fields, [levels[field] for field in fields]


FIELDS, TABLE = read_table()
FIRST, FAMILY, PHONE, BIRTHDATE, PASSWORD = (FIELDS.index(f) for f in (
    "first name", "family name", "phone", "birthdate", "password"))


def level_of(field, label):
    return [row[0] for row in TABLE[field]].index(label)


def kind_of(field, level):
    return TABLE[field][level][1]


def change_or_swap(a, b):
    if len(a) != len(b) or a == b:
        return False
    i = next(n for n in range(len(a)) if a[n] != b[n])
    if a[i + 1:] == b[i + 1:]:
        return True
    return i + 1 < len(a) and a[i] == b[i + 1] and a[i + 1] == b[i] and a[i + 2:] == b[i + 2:]


def one_left_out(longer, shorter):
    return len(longer) == len(shorter) + 1 and any(
        longer[:i] + longer[i + 1:] == shorter for i in range(len(longer)))


def one_edit(a, b):
    return change_or_swap(a, b) or one_left_out(a, b) or one_left_out(b, a)


def subsequence(short, long):
    it = iter(long)
    return all(c in it for c in short)


def two_more(longer, shorter):
    return 1 <= len(longer) - len(shorter) <= 2 and subsequence(shorter, longer)


def short_form(shorter, longer):
    if len(shorter) >= len(longer):
        return False
    if len(shorter) == 1:
        return longer[0] == shorter[0]
    return len(shorter) >= 3 and longer.startswith(shorter)


# --- The levels' tests, as the manual describes them ---------------------------
# Each takes the two users and, for a name field, the two words compared.

def near_dates(a, b):
    (d1, m1, y1), (d2, m2, y2) = a.date, b.date
    return abs(a.birthdate - b.birthdate) == 1 or \
        (d1 == d2 and m1 == m2 and abs(y1 - y2) in (1, 100)) or \
        (y1 == y2 and d1 == m2 and m1 == d2) or change_or_swap(a.date_digits, b.date_digits)


def cut_year(x, y):
    """One year cut to its first two digits or to its century, the day and
    month the same."""
    (d1, m1, y1), (d2, m2, y2) = x, y
    if d1 != d2 or m1 != m2 or y1 == y2:
        return False

    def cut_from(cut, whole):
        return cut % 100 == whole // 100 or cut == whole // 100 * 100
    return cut_from(y1, y2) or cut_from(y2, y1)


def same_number(a, b):
    x, y = a.digits, b.digits
    return x == y or (len(x) < len(y) and a.phone_cut and y.startswith(x)) or \
        (len(y) < len(x) and b.phone_cut and x.startswith(y))


TESTS = {
    "Otherwise": lambda a, b, x, y: True,
    "NameMissing": lambda a, b, x, y: x.missing or y.missing,
    "SameStored": lambda a, b, x, y: x.stored == y.stored,
    "SameFolded": lambda a, b, x, y: x.folded == y.folded,
    "Nicknames": lambda a, b, x, y: (x.folded, y.folded) in NICKNAMES,
    "ShortForm": lambda a, b, x, y: short_form(x.folded, y.folded) or
    short_form(y.folded, x.folded),
    "ShortNamesOneEdit": lambda a, b, x, y: len(x.folded) <= 3 and len(y.folded) <= 3 and
    one_edit(x.folded, y.folded),
    "OneEdit": lambda a, b, x, y: one_edit(x.folded, y.folded),
    # As the names stand, each of two words: a first name is the other's
    # family name.
    "HalfSwapped": lambda a, b, x, y: x is a.first and y is b.first and
    not a.family.missing and not b.family.missing and (
        (not a.first.missing and a.first.folded == b.family.folded) or
        (not a.family.missing and a.family.folded == b.first.folded)),
    "SameSound": lambda a, b, x, y: x.sound == y.sound,
    "OtherSuffixes": lambda a, b, x, y: a.suffix is not None and b.suffix is not None and
    a.suffix != b.suffix,
    "PhoneMissing": lambda a, b, x, y: a.phone_missing or b.phone_missing,
    "SamePhoneText": lambda a, b, x, y: a.phone == b.phone,
    "SameNumber": lambda a, b, x, y: same_number(a, b),
    "SameLastSeven": lambda a, b, x, y: a.digits[-7:] == b.digits[-7:],
    "OneDigit": lambda a, b, x, y: change_or_swap(a.digits, b.digits)
    if len(a.digits) == len(b.digits) else change_or_swap(a.digits[-7:], b.digits[-7:]),
    "BirthdateMissing": lambda a, b, x, y: a.date is None or b.date is None,
    "SameBirthdate": lambda a, b, x, y: a.birthdate == b.birthdate,
    "CutYear": lambda a, b, x, y: cut_year(a.date, b.date),
    "NearBirthdates": lambda a, b, x, y: near_dates(a, b),
    # Twenty years of 365.25 days.
    "GenerationApart": lambda a, b, x, y: abs(a.birthdate - b.birthdate) >= 7305,
    "PasswordMissing": lambda a, b, x, y: not a.password or not b.password,
    "SamePassword": lambda a, b, x, y: a.password == b.password,
    "SameButCase": lambda a, b, x, y: a.password_upper == b.password_upper,
    "NearPasswords": lambda a, b, x, y: one_edit(a.password_upper, b.password_upper) or
    two_more(a.password_upper, b.password_upper) or two_more(b.password_upper, a.password_upper),
    "SamePasswordSound": lambda a, b, x, y: a.password_sound == b.password_sound,
}


def level(field, a, b, x=None, y=None):
    for n, row in enumerate(TABLE[field]):
        if TESTS[row[2]](a, b, x, y):
            return n
    raise AssertionError("the last level holds always")


HOUSEHOLDS = ["phone, unrelated names", "phone, generations", "name, unrelated names",
              "name, generations"]


def household_of(levels, swapped, lone):
    """The household stratum of a pair (0 to 3), or None: a key shared (the
    phone, or else the same family name) and unrelated first names, or else
    a generation apart (or other suffixes, at one phone)."""
    if swapped or lone:
        return None
    label = lambda field: TABLE[field][levels[field]][0]
    unrelated = label(FIRST) == "different"
    generation = label(BIRTHDATE) == "generation"
    if agrees(PHONE, levels[PHONE]):
        if unrelated:
            return 0
        return 1 if generation or label(FAMILY) == "suffix" else None
    if label(FAMILY) not in ("same", "folded"):
        return None
    return 2 if unrelated else (3 if generation else None)


def key_of(stratum):
    return PHONE if stratum < 2 else FAMILY


def agrees(field, n):
    return kind_of(field, n) == "agree"


def compare(a, b):
    """The levels, whether the names were swapped, and whose lone word (1 or
    2) was compared with the other's family name, if any."""
    levels = [level(FIRST, a, b, a.first, b.first), level(FAMILY, a, b, a.family, b.family)]
    swapped = False
    if not (agrees(FIRST, levels[0]) and agrees(FAMILY, levels[1])):
        first = level(FIRST, a, b, a.first, b.family)
        family = level(FAMILY, a, b, a.family, b.first) if agrees(FIRST, first) else None
        if family is not None and agrees(FAMILY, family):
            levels, swapped = [first, family], True
    lone = 0
    if a.family.missing != b.family.missing and not swapped and not agrees(FIRST, levels[0]):
        a_lone = a.family.missing
        if not (a if a_lone else b).first.missing:
            family = level(FAMILY, a, b, a.first, b.family) if a_lone else \
                level(FAMILY, a, b, a.family, b.first)
            if agrees(FAMILY, family):
                levels, lone = [level_of(FIRST, "missing"), family], 1 if a_lone else 2
    if not swapped and levels[0] == level_of(FIRST, "half swap"):
        levels[1] = level_of(FAMILY, "missing")
    out = [None] * len(FIELDS)
    out[FIRST], out[FAMILY] = levels
    for field in (PHONE, BIRTHDATE, PASSWORD):
        out[field] = level(field, a, b)
    return out, swapped, lone


# --- Values and their holders -------------------------------------------------

def stored_fields(u, left_out):
    """The stored texts of every compared field but `left_out`; None for none."""
    parts, any_held = [], False
    if left_out != "names":
        any_held = any_held or not (u.first.missing and u.family.missing)
        parts += [u.first.stored, u.family.stored]
    if left_out != "phone":
        any_held = any_held or not u.phone_missing
        parts.append(u.phone)
    if left_out != "birthdate":
        any_held = any_held or u.birthdate != -1
        parts.append(u.birthdate)
    if left_out != "password":
        any_held = any_held or bool(u.password)
        parts.append(u.password)
    return tuple(parts) if any_held else None


def values(u):
    """The values a user may share, by feature, None for none; a blank user
    shares none."""
    whole = None
    if u.first.folded or u.family.folded:
        whole = tuple(sorted([u.first.folded, u.family.folded]))
    phone = None if u.phone_missing else u
    v = {
        "FirstStored": None if u.first.missing else u.first.stored,
        "FirstFolded": u.first.folded or None,
        "FirstSound": None if u.first.missing else u.first.sound,
        "FamilyStored": None if u.family.missing else u.family.stored,
        "FamilyFolded": u.family.folded or None,
        "FamilySound": None if u.family.missing else u.family.sound,
        "PhoneText": phone and u.phone,
        "PhoneNumber": phone and u.digits,
        "LastSeven": phone and u.digits[-7:],
        "Birthdate": None if u.birthdate == -1 else u.birthdate,
        "Password": u.password or None,
        "PasswordUpper": u.password_upper or None,
        "PasswordSound": u.password_sound if u.password else None,
        "WholeName": whole,
    }
    for group in ("names", "phone", "birthdate", "password"):
        v["all but " + group] = stored_fields(u, group)
    for check in range(5):
        key = u.check_keys[check]
        v["check %d" % check] = None if key == EMPTY_CHECK_KEYS[check] else key
    if u.blank:
        v = {feature: None for feature in v}
    return v


# Values held by at most MOST_SHARING users open comparisons, the report's
# Soundex keys (checks 2, 3 and 4) by at most MOST_SHARING_SOUND; the all-but
# values whatever their holders.
MOST_SHARING = 200
MOST_SHARING_SOUND = 32
OPENING = ["PhoneNumber", "LastSeven", "WholeName", "Password", "Birthdate"] + \
    ["check %d" % n for n in range(5)]
ALL_BUT = ["all but names", "all but phone", "all but birthdate", "all but password"]
# The ways in, in the features' order.
WAYS = ["PhoneNumber", "LastSeven", "Birthdate", "Password", "WholeName"] + ALL_BUT + \
    ["check %d" % n for n in range(5)]


def random_pairs(n):
    """Eight pairs a user, at least 4096 and at most 32768: every pair of a
    file of no more pairs; of a larger one, that many pairs of two users
    drawn by the 64-bit splitmix sequence from the seed "twinsift", the
    first user of each pair first."""
    sampled = min(max(8 * n, 4096), 32768)
    if n * (n - 1) // 2 <= sampled:
        yield from combinations(range(n), 2)
        return
    state, drawn = 0x7477696E73696674, 0
    mask = (1 << 64) - 1

    def draw():
        nonlocal state
        state = (state + 0x9E3779B97F4A7C15) & mask
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & mask
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & mask
        return z ^ (z >> 31)
    while drawn < sampled:
        a = draw() % n
        b = draw() % n
        if a != b:
            drawn += 1
            yield a, b
OTHER_POSITION = {"FirstStored": "FamilyStored", "FirstFolded": "FamilyFolded",
                  "FirstSound": "FamilySound", "FamilyStored": "FirstStored",
                  "FamilyFolded": "FirstFolded", "FamilySound": "FirstSound"}

PRIOR = [[row[3] * 1000 for row in TABLE[field]] for field in range(len(FIELDS))]


# --- Chances from log-odds ------------------------------------------------------

STEPS_4096 = [log2_milli(k) - log2_milli(4096 - k) for k in range(1, 4096)]
STEPS_10000 = [log2_milli(d) - log2_milli(10000 - d) for d in range(1, 10000)]


def chance_4096(log2_odds):
    return bisect_right(STEPS_4096, log2_odds)


def chance_10000(log2_odds):
    return bisect_right(STEPS_10000, log2_odds)


def log2_prior_odds(twin_pairs, users):
    n = max(users, 2)
    all_pairs = (n * (n - 1) // 2 + 10 * (n - 1)) * 4096
    twins = twin_pairs + 4096
    return log2_milli(twins) - log2_milli(all_pairs - min(twins, all_pairs - 1))


def log2_share(millionths):
    return log2_milli(max(millionths, 1)) - log2_milli(1000000)


class Model:
    def __init__(self, users):
        self.users = users
        self.n = len(users)
        self.values = [values(u) for u in users]
        self.holders = {}
        for feature in self.values[0] if users else []:
            counts = {}
            for v in self.values:
                if v[feature] is not None:
                    counts[v[feature]] = counts.get(v[feature], 0) + 1
            self.holders[feature] = [0 if v[feature] is None else counts[v[feature]]
                                     for v in self.values]
        self.chance = [[0] * len(TABLE[field]) for field in range(len(FIELDS))]
        self.pairs = 0
        for a, b in random_pairs(self.n):
            for field, n in enumerate(compare(users[a], users[b])[0]):
                self.chance[field][n] += 1
            self.pairs += 1
        self.comparisons = {}
        self.m = PRIOR
        self.household = None  # per stratum: (bits per field and level, key bits)
        self.twin_pairs = self.n * 4096 // 20
        self.prior_odds = log2_prior_odds(self.twin_pairs, self.n)
        self.set_threshold()

    def set_threshold(self):
        self.threshold = log2_milli(9) - self.prior_odds
        self.floor = self.threshold - 12000

    def compared(self, a, b):
        if (a, b) not in self.comparisons:
            self.comparisons[(a, b)] = compare(self.users[a], self.users[b])
        return self.comparisons[(a, b)]

    def up_to(self, field, n):
        return log2_share(sum(self.m[field][k] for k in range(n + 1)
                              if kind_of(field, k) == "agree"))

    def weigh(self, a, b):
        levels, swapped, lone = self.compared(a, b)
        bits = [0] * len(FIELDS)
        stratum = household_of(levels, swapped, lone)
        if self.household is not None and stratum is not None:
            field_bits, key_bits = self.household[stratum]
            capped = set()
            for field, n in enumerate(levels):
                # A stratum of unrelated first names does not weigh them.
                if kind_of(field, n) == "missing" or (field == FIRST and stratum in (0, 2)):
                    continue
                bits[field] = key_bits if field == key_of(stratum) else field_bits[field][n]
                capped.add(field)
            return levels, swapped, bits, sum(bits), capped, {"household"}
        users = log2_milli(max(self.n, 100))
        for field, n in enumerate(levels):
            u = TABLE[field][n][4]
            if u[0] == "holders":
                held = self.holders[u[1]][b if lone == 1 and field == FAMILY else a]
                if swapped and u[1] in OTHER_POSITION:
                    held = max(held, self.holders[OTHER_POSITION[u[1]]][b])
                bits[field] = self.up_to(field, n) + users - log2_milli(max(held, 1))
            elif u[0] == "sample":
                chance = log2_milli(self.chance[field][n] + 1) - log2_milli(self.pairs + 1)
                bits[field] = log2_share(self.m[field][n]) - chance
                if kind_of(field, n) == "against":
                    bits[field] = min(bits[field], 0)
            if agrees(field, n):
                bits[field] = max(bits[field], 0)
        capped, rules = set(), set()

        def cut(field, most, rule):
            if bits[field] > most:
                bits[field] = most
                capped.add(field)
                rules.add(rule)
        # A whole name held by four or more weighs as one value.
        if TABLE[FIRST][levels[FIRST]][0] in ("same", "folded") and \
                TABLE[FAMILY][levels[FAMILY]][0] in ("same", "folded"):
            held = self.holders["WholeName"][a]
            if held >= 4:
                whole = self.up_to(FIRST, levels[FIRST]) + self.up_to(FAMILY, levels[FAMILY]) + \
                    users - log2_milli(held)
                cut(FAMILY, whole - bits[FIRST], "whole name")
        password = TABLE[PASSWORD][levels[PASSWORD]][0]
        if agrees(PASSWORD, levels[PASSWORD]) and password not in ("same", "case") and \
                (self.users[a].password_is_own_name or self.users[b].password_is_own_name):
            cut(PASSWORD, 0, "own names")
        return levels, swapped, bits, sum(bits), capped, rules

    def candidates(self):
        """Each user with at most 64 of the later users it shares a value
        with: its ways in are its values held by 2 to 200 users (32 for
        the report's Soundex keys; an all-but value by any number), rarest
        first, in the features' order where as many hold them; each way's
        later holders in the order of their records."""
        holders_of = {}
        for feature in WAYS:
            users = {}
            for user, v in enumerate(self.values):
                if v[feature] is not None:
                    users.setdefault(v[feature], []).append(user)
            holders_of[feature] = users
        pairs = []
        for a in range(self.n):
            ways = []
            for feature in WAYS:
                value = self.values[a][feature]
                if value is None:
                    continue
                users = holders_of[feature][value]
                if len(users) < 2 or users[-1] == a:
                    continue
                most = MOST_SHARING_SOUND if feature in ("check 2", "check 3", "check 4") \
                    else MOST_SHARING
                if feature in OPENING and len(users) > most:
                    continue
                ways.append((len(users), feature))
            ways.sort(key=lambda way: way[0])
            met, compared = set(), 0
            for _, feature in ways:
                if compared > 64:
                    break
                users = holders_of[feature][self.values[a][feature]]
                for b in users[users.index(a) + 1:]:
                    if b in met:
                        continue
                    if compared == 64:
                        compared += 1
                        break
                    met.add(b)
                    compared += 1
                    pairs.append((a, b))
        return pairs

    def first_round_chances(self, kept):
        """Each stratum's chance of a twin in its first round, in 4096ths:
        the twins expected from the pairs whose first names agree at the
        stratum's key (each by its chance as the model stands), over the
        stratum's pairs."""
        at_key = {PHONE: 0, FAMILY: 0}
        in_stratum = [0] * len(HOUSEHOLDS)
        for a, b in kept:
            levels, swapped, lone = self.compared(a, b)
            stratum = household_of(levels, swapped, lone)
            if stratum is not None:
                in_stratum[stratum] += 1
            elif not swapped and agrees(FIRST, levels[FIRST]):
                chance = chance_4096(self.weigh(a, b)[3] + self.prior_odds)
                if agrees(PHONE, levels[PHONE]):
                    at_key[PHONE] += chance
                elif TABLE[FAMILY][levels[FAMILY]][0] in ("same", "folded"):
                    at_key[FAMILY] += chance
        chances = []
        for stratum in range(len(HOUSEHOLDS)):
            if stratum in (0, 2):  # unrelated first names against agreeing ones
                entry = sum(row[3] for row in TABLE[FIRST] if row[1] == "differ")
                other = sum(row[3] for row in TABLE[FIRST] if row[1] == "agree")
            else:  # a generation against the other birthdates
                entry = sum(row[3] for row in TABLE[BIRTHDATE] if row[1] == "against")
                other = sum(row[3] for row in TABLE[BIRTHDATE]
                            if row[1] not in ("against", "missing"))
            if in_stratum[stratum] == 0 or other == 0:
                chances.append(0)
                continue
            expected = at_key[key_of(stratum)] * entry // other
            chances.append(min(expected // in_stratum[stratum], 4096 * 9 // 10))
        return chances

    def stratum_weights(self, stratum, tally, first_round):
        """A stratum's bits per field and level, and its key's bits."""
        twin, other, twins, pairs = tally

        def blended(field, counts, prior, strength):
            levels = [n for n in range(len(TABLE[field])) if kind_of(field, n) != "missing"]
            counted = sum(counts[n] for n in levels)
            prior_total = sum(prior[n] for n in levels)
            pseudo = strength * 4096
            shares = [0] * len(TABLE[field])
            if prior_total == 0:
                return shares
            for n in levels:
                prior_pairs = pseudo * prior[n] // prior_total
                shares[n] = max((counts[n] + prior_pairs) * 1000000 // max(counted + pseudo, 1),
                                1)
            return shares
        field_bits = []
        for field in range(len(FIELDS)):
            row = [0] * len(TABLE[field])
            if field != key_of(stratum):
                m = blended(field, twin[field], self.m[field], 10)
                # Random pairs' chances, half of them spread evenly over the
                # levels: a level rare among random pairs may not be among a
                # stratum's.
                chances = [c + 1 for c in self.chance[field]]
                levels = [n for n in range(len(chances)) if kind_of(field, n) != "missing"]
                even = sum(chances[n] for n in levels) // max(len(levels), 1)
                u = blended(field, other[field], [c + even for c in chances], 10)
                row = [0 if u[n] == 0 else log2_milli(m[n]) - log2_milli(u[n])
                       for n in range(len(row))]
            field_bits.append(row)
        key_bits = log2_milli(twins + 10 * first_round + 1) - \
            log2_milli(pairs - twins + 10 * (4096 - first_round) + 1) - self.prior_odds
        return field_bits, key_bits

    def stratum_tally(self, stratum, members, fixed):
        """One round's tally of a stratum: (twin, other) per field and level,
        the twins and the pairs, in 4096ths."""
        twin = [[0] * len(TABLE[field]) for field in range(len(FIELDS))]
        other = [[0] * len(TABLE[field]) for field in range(len(FIELDS))]
        twins = pairs = 0
        for a, b in members:
            levels, _, _, total, _, _ = self.weigh(a, b)
            c = fixed if fixed is not None else chance_4096(total + self.prior_odds)
            for field, n in enumerate(levels):
                if field == key_of(stratum) or kind_of(field, n) == "missing":
                    continue
                twin[field][n] += c
                other[field][n] += 4096 - c
            twins += c
            pairs += 4096
        return twin, other, twins, pairs

    def estimate(self, kept, rounds=6):
        """Rounds of the EM over the kept pairs outside the household strata,
        each with up to twenty rounds of every stratum over its own, which
        stop where the stratum's weights no longer change."""
        first_rounds = self.first_round_chances(kept)
        members = [[] for _ in HOUSEHOLDS]
        rest = []
        for a, b in kept:
            stratum = household_of(*self.compared(a, b))
            (rest if stratum is None else members[stratum]).append((a, b))
        if self.household is None:
            self.household = [([[0] * len(TABLE[f]) for f in range(len(FIELDS))], 0)
                              for _ in HOUSEHOLDS]
        for round_number in range(rounds):
            tally = [[0] * len(TABLE[field]) for field in range(len(FIELDS))]
            twin_pairs = 0
            for a, b in rest:
                levels, _, bits, total, _, _ = self.weigh(a, b)
                for field, n in enumerate(levels):
                    if kind_of(field, n) != "missing":
                        tally[field][n] += chance_4096(total - bits[field] + self.prior_odds)
                twin_pairs += chance_4096(total + self.prior_odds)
            prior_pairs = 40 * 4096
            m = []
            for field in range(len(FIELDS)):
                pairs = sum(tally[field])
                row = []
                for n, prior in enumerate(PRIOR[field]):
                    if prior == 0:
                        row.append(0)
                        continue
                    share = (tally[field][n] * 1000000 + prior_pairs * prior +
                             (pairs + prior_pairs) // 2) // (pairs + prior_pairs)
                    row.append(min(max(share, max(prior // 4, 1)), prior * 4))
                m.append(row)
            self.m = m
            tallies = []
            for stratum in range(len(HOUSEHOLDS)):
                for inner in range(20):
                    fixed = first_rounds[stratum] if round_number == 0 and inner == 0 else None
                    stratum_tally = self.stratum_tally(stratum, members[stratum], fixed)
                    before = self.household[stratum]
                    self.household[stratum] = self.stratum_weights(stratum, stratum_tally,
                                                                   first_rounds[stratum])
                    if self.household[stratum] == before:
                        break
                tallies.append(stratum_tally)
                twin_pairs += stratum_tally[2]
            self.twin_pairs = twin_pairs
            self.prior_odds = log2_prior_odds(self.twin_pairs, self.n)
            for stratum in range(len(HOUSEHOLDS)):
                self.household[stratum] = self.stratum_weights(stratum, tallies[stratum],
                                                               first_rounds[stratum])
        self.set_threshold()

    def count_as_people(self, kept):
        """Holders of a value counted as people: the users that pairs at or
        above the threshold join count once."""
        parent = list(range(self.n))

        def root(user):
            while parent[user] != user:
                user = parent[user]
            return user
        for a, b in kept:
            if self.weigh(a, b)[3] >= self.threshold:
                x, y = root(a), root(b)
                if x != y:
                    parent[max(x, y)] = min(x, y)
        for feature in self.holders:
            people = {}
            for user, v in enumerate(self.values):
                if v[feature] is not None:
                    people.setdefault(v[feature], set()).add(root(user))
            self.holders[feature] = [0 if v[feature] is None else len(people[v[feature]])
                                     for v in self.values]

    def probability(self, total):
        return chance_10000(total + self.prior_odds)

    def listed(self, below_too):
        # Kept at first down to 8 bits below the prior model's floor, and
        # below that the first 65536 households' pairs at one phone.
        kept, below = [], 0
        for p in self.candidates():
            if self.weigh(*p)[3] >= self.floor - 8000:
                kept.append(p)
            elif household_of(*self.compared(*p)) in (0, 1) and below < 65536:
                below += 1
                kept.append(p)
        self.estimate(kept)
        self.count_as_people(kept)
        self.estimate(kept, rounds=3)
        kept = [p for p in kept if self.weigh(*p)[3] >= self.floor]
        total = {p: self.weigh(*p)[3] for p in kept}

        def stronger(p):
            return (-total[p], p[0], p[1])
        above = sorted((p for p in kept if total[p] >= self.threshold), key=stronger)
        below = sorted((p for p in kept if total[p] < self.threshold), key=stronger)
        group_of = {}
        for a, b in above:  # components, numbered by their best pair
            ga, gb = group_of.get(a), group_of.get(b)
            if ga is None and gb is None:
                group_of[a] = group_of[b] = object()
            elif ga is None:
                group_of[a] = gb
            elif gb is None:
                group_of[b] = ga
            elif ga is not gb:
                for user, g in list(group_of.items()):
                    if g is gb:
                        group_of[user] = ga
        number = {}
        for a, b in above:
            number.setdefault(id(group_of[a]), len(number) + 1)
        group = {user: number[id(g)] for user, g in group_of.items()}
        members = {}
        for user, g in group.items():
            members.setdefault(g, []).append(user)

        def whole(g):
            return g is not None and 3 <= len(members[g]) <= 4

        def entry(a, b):
            levels, swapped, bits, tot, capped, rules = self.weigh(a, b)
            g = group.get(a) if group.get(a) is not None and group.get(a) == group.get(b) else None
            status = "above" if tot >= self.threshold else ("implied" if whole(g) else "below")
            return dict(a=a, b=b, levels=levels, swapped=swapped, bits=bits, total=tot, group=g,
                        status=status, capped=capped, rules=rules,
                        probability=self.probability(tot))
        out = []
        for g in range(1, len(number) + 1):
            if whole(g):
                pairs = sorted(combinations(sorted(members[g]), 2),
                               key=lambda p: (-self.weigh(*p)[3], p[0], p[1]))
            else:
                pairs = [p for p in above if group[p[0]] == g]
            out += [entry(a, b) for a, b in pairs]
        shown_below = [p for p in below if not (group.get(p[0]) is not None and
                                                group.get(p[0]) == group.get(p[1]) and
                                                whole(group.get(p[0])))]
        # Every pair a group of three or four shows is counted by its status.
        grouped = [entry(a, b) for a, b in
                   {p for g in number.values() if whole(g)
                    for p in combinations(sorted(members[g]), 2)} | set(above)]
        counts = dict(above=sum(p["status"] == "above" for p in grouped),
                      implied=sum(p["status"] == "implied" for p in grouped),
                      below=len(shown_below), groups=len(number))
        if below_too:
            out += [entry(a, b) for a, b in shown_below]
        return out, counts


# --- Layout -------------------------------------------------------------------

def bits_text(milli):
    tenths = (abs(milli) + 50) // 100
    return ("-" if milli < 0 and tenths else "") + "%d.%d" % (tenths // 10, tenths % 10)


def signed(milli):
    text = bits_text(milli)
    return text if text.startswith("-") or text == "0.0" else "+" + text


def list_date(day):
    if day == -1:
        return ""
    if not 0 <= day <= 3068036:
        return "--"
    d, m, y = split_day(day)
    return "%02d-%02d-%04d" % (m, d, y)


def short_name(name):
    text = trim(name)
    if len(text) > 24 and b" " in text:
        text = text[:1] + b"." + text[text.index(b" "):]
    return text[:24].ljust(24)


def user_columns(user, record):
    name = user.name[:37]
    # The phone in a column of its longest, 12, so that the dates line up.
    line = "%5d %s %s  %s" % (record, utf8(short_name(name)), utf8(user.phone_stored[:12]).ljust(12),
                              list_date(user.birthdate))
    return line.rstrip(" ")


def cell(pair, field):
    label = TABLE[field][pair["levels"][field]][0]
    bits = signed(pair["bits"][field])
    mark = "*" if field in pair["capped"] else ""
    return FIELDS[field].ljust(13) + label + " " * (17 - len(label) - len(bits)) + bits + mark


def probability_text(ten_thousandths):
    return "%d.%04d" % (ten_thousandths // 10000, ten_thousandths % 10000)


RULES = [
    ("household", ["* a household's pair: one phone or one family name, and unrelated first",
                   "  names, or born 20 years or more apart, or a Sr and a Jr; each field adds",
                   "  what it says among this file's pairs of that kind."]),
    ("own names", ["* capped: a password is its user's own name, which the names count",
                   "  already, so where the two agree in part they add nothing."]),
    ("whole name", ["* capped: the whole name is commoner than its words apart say, so the two",
                    "  names add what the whole name's holders say."]),
]


def plural(count, one, many):
    return "%d %s" % (count, one if count == 1 else many)


def text_list(model, below_too):
    listed, counts = model.listed(below_too)
    t = bits_text(model.threshold)
    twins = (model.twin_pairs + 2048) // 4096
    estimate = "no twin pairs." if twins == 0 else "%s, 1 user in %d." % (
        plural(twins, "twin pair", "twin pairs"), max(model.n // twins, 1))
    lines = ["Likely twins, strongest first: pairs whose probability of being one person",
             "registered twice is 0.90 or more, which takes %s bits or more." % t,
             "Estimated from the file's pairs: " + estimate,
             "Per field: how far the two agree, and the bits that added.",
             "%d users compared; listed: %s in %s." % (
                 model.n, plural(counts["above"] + counts["implied"], "pair", "pairs"),
                 plural(counts["groups"], "group", "groups"))]
    if below_too:
        lines.append(plural(counts["below"], "pair", "pairs") +
                     " below the threshold follow the groups.")
    lines += ["A group is the users that such pairs join, likely one person; a group of",
              "three or four shows all its pairs, those below the threshold too.",
              "* marks a weight a rule set; the rules are named below the list.",
              "\"implied\" marks a pair below the threshold shown in its group.", ""]
    notes = {"above": "", "implied": ", implied", "below": ", below"}
    for rank, p in enumerate(listed, 1):
        group = ", group %d" % p["group"] if p["group"] else ""
        lines.append("Pair %d%s: probability %s, %s bits%s" % (
            rank, group, probability_text(p["probability"]), bits_text(p["total"]),
            notes[p["status"]]))
        left = [cell(p, FIRST), cell(p, FAMILY), "names swapped" if p["swapped"] else ""]
        for row, field in enumerate((PHONE, BIRTHDATE, PASSWORD)):
            lines.append("  " + left[row].ljust(34) + cell(p, field))
        for user in (p["a"], p["b"]):
            lines.append("  " + user_columns(model.users[user], user + 1))
        lines.append("")
    used = set().union(*(p["rules"] for p in listed)) if listed else set()
    for rule, text in RULES:
        if rule in used:
            lines += text
    lines.append("%s at or above the threshold of %s bits." %
                 (plural(counts["above"], "pair", "pairs"), t))
    lines.append("%s below it are shown in their groups." % plural(counts["implied"], "pair", "pairs"))
    lines.append("%s below it, down to %s bits, %s" % (
        plural(counts["below"], "pair", "pairs"), bits_text(model.floor),
        "follow the groups." if below_too else "were left out; --all shows them."))
    # Every pair down to the floor waits for a verdict (no crowds here).
    awaiting = len(model.listed(True)[0])
    lines.append("%s for the operator's verdict (--review)." % plural(awaiting, "pair waits", "pairs wait"))
    return "".join(line + "\n" for line in lines)


def cell_text(text):
    return "'" + text if text[:1] in ("=", "+", "-", "@", '"') else text


def iso(day):
    if not 0 <= day <= 3068036:
        return ""
    d, m, y = split_day(day)
    return "%04d-%02d-%02d" % (y, m, d)


def tsv_list(model, below_too):
    listed, _ = model.listed(below_too)
    head = ["rank", "status", "group", "weight", "probability", "record_1", "record_2"]
    for field in FIELDS:
        name = field.replace(" ", "_")
        head += [name + "_level", name + "_bits"]
    head += ["names_swapped", "name_1", "phone_1", "birthdate_1", "name_2", "phone_2", "birthdate_2"]
    lines = ["\t".join(head)]
    for rank, p in enumerate(listed, 1):
        row = [str(rank), p["status"], str(p["group"] or ""), bits_text(p["total"]),
               probability_text(p["probability"]), str(p["a"] + 1), str(p["b"] + 1)]
        for field in range(len(FIELDS)):
            row += [TABLE[field][p["levels"][field]][0], bits_text(p["bits"][field])]
        row.append("yes" if p["swapped"] else "no")
        for user in (model.users[p["a"]], model.users[p["b"]]):
            row += [cell_text(utf8(trim(user.name[:68]))), cell_text(utf8(user.phone_stored[:12])),
                    iso(user.birthdate)]
        lines.append("\t".join(row))
    return "".join(line + "\n" for line in lines)


def main():
    path, form = sys.argv[1], sys.argv[2]
    below_too = "--all" in sys.argv[3:]
    data = open(path, "rb").read()
    users = [User(data[k * RECORD:(k + 1) * RECORD]) for k in range(1, len(data) // RECORD)]
    model = Model(users)
    out = text_list(model, below_too) if form == "text" else tsv_list(model, below_too)
    sys.stdout.buffer.write(out.encode("utf-8"))


if __name__ == "__main__":
    main()
