#!/usr/bin/env python3
"""An independent model of `twinsift --pairs`, from the documented rules alone.

    pair_model.py USERFILE.DAT text|tsv [--all]

Written apart from the program's code, from what README and the manual say
the pair list does: the fields' levels, the weights log2(m/u) in integer
thousandths of a bit, the file's own m learnt from its likely twins, the
threshold, the groups and the layout. The end-to-end test compares the
program's list for the shipped sample with this model's, kept in
tests/e2e/expected/; CTest runs the model again to see that the kept files
still follow from it.
"""
import sys
from itertools import combinations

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


# Folded letters: plain capitals for letters with or without accents.
FOLD_80 = "CUEAAAACEEEIIIAAEAAOOOUUYOU.....AIOUNN"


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


def family_word(data):
    words = words_of(data)
    long_words = [w for w in words if letters(w) >= 2]
    return long_words[-1] if long_words else (words[-1] if words else b"")


def split_name(name):
    text = trim(name)
    comma = text.find(b",")
    if comma >= 0:
        family = family_word(text[:comma])
        after = words_of(text[comma + 1:])
        if family and after:
            return after[0], family
    words = words_of(text)
    if len(words) < 2:
        return (words[0] if words else b""), b""
    return words[0], family_word(text)


class Word:
    def __init__(self, word):
        word = word.rstrip(b",")
        self.stored = word[:24]
        self.folded = bytes(fold(c) for c in word if fold(c))[:24]
        self.sound = soundex_key(self.folded) if self.folded else 0
        self.missing = not self.folded


class User:
    def __init__(self, record):
        def text(offset):
            return record[offset + 1:offset + 1 + min(record[offset], RECORD - offset - 1)]
        self.name = text(4)
        self.password_stored = text(73)
        self.phone_stored = text(88)
        self.birthdate = int.from_bytes(record[224:228], "little", signed=True)
        first, family = split_name(self.name)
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
        self.check_keys = [phone_key(self.phone_stored), self.birthdate,
                           soundex_key(trim(self.password_stored)), soundex_key(trim(self.name)),
                           soundex_key(last_word(self.name))]


EMPTY_CHECK_KEYS = [0, -1, 48000, 48000, 48000]

# --- Levels -----------------------------------------------------------------

LEVELS = ["same", "same text", "same number", "folded", "case", "short form", "one edit",
          "last seven", "one digit", "near", "sound", "different", "missing"]
L = {name: n for n, name in enumerate(LEVELS)}
FIELDS = ["first name", "family name", "phone", "birthdate", "password"]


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


def name_level(a, b):
    if a.missing or b.missing:
        return L["missing"]
    if a.stored == b.stored:
        return L["same"]
    if a.folded == b.folded:
        return L["folded"]
    if short_form(a.folded, b.folded) or short_form(b.folded, a.folded):
        return L["short form"]
    if one_edit(a.folded, b.folded):
        return L["one edit"]
    if a.sound == b.sound:
        return L["sound"]
    return L["different"]


def phone_level(a, b):
    if a.phone_missing or b.phone_missing:
        return L["missing"]
    if a.phone == b.phone:
        return L["same text"]
    x, y = a.digits, b.digits
    if x == y or (len(x) < len(y) and a.phone_cut and y.startswith(x)) or \
            (len(y) < len(x) and b.phone_cut and x.startswith(y)):
        return L["same number"]
    if x[-7:] == y[-7:]:
        return L["last seven"]
    if change_or_swap(x, y) if len(x) == len(y) else change_or_swap(x[-7:], y[-7:]):
        return L["one digit"]
    return L["different"]


def date_level(a, b):
    if a.date is None or b.date is None:
        return L["missing"]
    if a.birthdate == b.birthdate:
        return L["same"]
    (d1, m1, y1), (d2, m2, y2) = a.date, b.date
    near = abs(a.birthdate - b.birthdate) == 1 or \
        (d1 == d2 and m1 == m2 and abs(y1 - y2) in (1, 100)) or \
        (y1 == y2 and d1 == m2 and m1 == d2) or change_or_swap(a.date_digits, b.date_digits)
    return L["near"] if near else L["different"]


def password_level(a, b):
    if not a.password or not b.password:
        return L["missing"]
    if a.password == b.password:
        return L["same"]
    x, y = a.password_upper, b.password_upper
    if x == y:
        return L["case"]
    if one_edit(x, y) or two_more(x, y) or two_more(y, x):
        return L["near"]
    if a.password_sound == b.password_sound:
        return L["sound"]
    return L["different"]


def agrees(level):
    return level not in (L["different"], L["missing"])


def compare(a, b):
    levels = [name_level(a.first, b.first), name_level(a.family, b.family)]
    swapped = False
    if not (agrees(levels[0]) and agrees(levels[1])):
        first = name_level(a.first, b.family)
        family = name_level(a.family, b.first) if agrees(first) else L["different"]
        if agrees(family):
            levels, swapped = [first, family], True
    return levels + [phone_level(a, b), date_level(a, b), password_level(a, b)], swapped


# --- Values and their holders -------------------------------------------------

def values(u):
    """The values a user may share, by feature, None for none."""
    whole = None
    if u.first.folded or u.family.folded:
        whole = tuple(sorted([u.first.folded, u.family.folded]))
    phone = None if u.phone_missing else u
    v = {
        "first stored": None if u.first.missing else u.first.stored,
        "first folded": u.first.folded or None,
        "first sound": None if u.first.missing else u.first.sound,
        "family stored": None if u.family.missing else u.family.stored,
        "family folded": u.family.folded or None,
        "family sound": None if u.family.missing else u.family.sound,
        "phone text": phone and u.phone,
        "phone number": phone and u.digits,
        "last seven": phone and u.digits[-7:],
        "birthdate": None if u.birthdate == -1 else u.birthdate,
        "password": u.password or None,
        "password upper": u.password_upper or None,
        "password sound": u.password_sound if u.password else None,
        "whole name": whole,
    }
    for check in range(5):
        key = u.check_keys[check]
        v["check %d" % check] = None if key == EMPTY_CHECK_KEYS[check] else key
    return v


OPENING = ["phone number", "last seven", "whole name", "password", "birthdate"] + \
    ["check %d" % n for n in range(5)]

VALUE_FEATURE = {
    (0, L["same"]): "first stored", (0, L["folded"]): "first folded", (0, L["sound"]): "first sound",
    (1, L["same"]): "family stored", (1, L["folded"]): "family folded",
    (1, L["sound"]): "family sound",
    (2, L["same text"]): "phone text", (2, L["same number"]): "phone number",
    (2, L["last seven"]): "last seven",
    (3, L["same"]): "birthdate",
    (4, L["same"]): "password", (4, L["case"]): "password upper", (4, L["sound"]): "password sound",
}
OTHER_POSITION = {"first stored": "family stored", "first folded": "family folded",
                  "first sound": "family sound", "family stored": "first stored",
                  "family folded": "first folded", "family sound": "first sound"}

PRIOR = [
    {"same": 820, "folded": 50, "short form": 40, "one edit": 30, "sound": 10, "different": 50},
    {"same": 850, "folded": 50, "short form": 10, "one edit": 40, "sound": 10, "different": 40},
    {"same text": 550, "same number": 250, "last seven": 20, "one digit": 60, "different": 120},
    {"same": 850, "near": 110, "different": 40},
    {"same": 520, "case": 80, "near": 150, "sound": 30, "different": 220},
]
PRIOR = [[row.get(level, 0) for level in LEVELS] for row in PRIOR]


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
        self.chance = [[0] * len(LEVELS) for _ in FIELDS]
        pairs = list(combinations(range(self.n), 2))
        assert len(pairs) <= 32768, "the model enumerates every pair; the sample is small"
        for a, b in pairs:
            for field, level in enumerate(compare(users[a], users[b])[0]):
                self.chance[field][level] += 1
        self.pairs = len(pairs)
        pairs_per_twin = max(20 * (max(self.n, 2) - 1) // 2, 1)
        self.threshold = log2_milli(9) + log2_milli(pairs_per_twin)
        self.floor = self.threshold - 12000
        self.m = PRIOR

    def log2_share(self, thousandths):
        return log2_milli(max(thousandths, 1)) - log2_milli(1000)

    def weigh(self, a, b):
        levels, swapped = compare(self.users[a], self.users[b])
        bits = [0] * 5
        for field, level in enumerate(levels):
            if level == L["missing"]:
                continue
            feature = VALUE_FEATURE.get((field, level))
            if feature:
                held = self.holders[feature][a]
                if swapped and field < 2:
                    held = max(held, self.holders[OTHER_POSITION[feature]][b])
                m = sum(self.m[field][:level + 1])
                bits[field] = self.log2_share(m) - (log2_milli(max(held, 1)) - log2_milli(self.n))
            else:
                chance = log2_milli(self.chance[field][level] + 1) - log2_milli(self.pairs + 1)
                bits[field] = self.log2_share(self.m[field][level]) - chance
        first = levels[0]
        household = agrees(levels[2]) and not swapped and (
            first == L["different"] or
            (first in (L["one edit"], L["sound"]) and levels[3] == L["different"]))
        self.capped = set()
        if household:
            for field in (2, 4):
                if bits[field] > 1000:
                    bits[field] = 1000
                    self.capped.add(field)
        return levels, swapped, bits, sum(bits)

    def candidates(self):
        met = set()
        for a in range(self.n):
            for feature in OPENING:
                held = self.holders[feature][a]
                if not 2 <= held <= 250:
                    continue
                for b in range(a + 1, self.n):
                    if self.values[b][feature] == self.values[a][feature]:
                        met.add((a, b))
        return sorted(met)

    def learn(self, kept):
        tally = [[0] * len(LEVELS) for _ in FIELDS]
        for a, b in kept:
            levels, _, bits, total = self.weigh(a, b)
            for field, level in enumerate(levels):
                if level != L["missing"] and total - bits[field] >= self.threshold:
                    tally[field][level] += 1
        m = []
        for field in range(5):
            n = sum(tally[field])
            m.append([0 if PRIOR[field][level] == 0 else
                      max((tally[field][level] * 1000 + 40 * PRIOR[field][level] + (n + 40) // 2)
                          // (n + 40), 1) for level in range(len(LEVELS))])
        self.m = m
        return [(a, b) for a, b in kept if self.weigh(a, b)[3] >= self.floor]

    def listed(self, below_too):
        kept = [(a, b) for a, b in self.candidates() if self.weigh(a, b)[3] >= self.floor]
        for _ in range(3):
            kept = self.learn(kept)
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
            levels, swapped, bits, tot = self.weigh(a, b)
            g = group.get(a) if group.get(a) is not None and group.get(a) == group.get(b) else None
            status = "above" if tot >= self.threshold else ("implied" if whole(g) else "below")
            return dict(a=a, b=b, levels=levels, swapped=swapped, bits=bits, total=tot, group=g,
                        status=status, capped=set(self.capped))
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
    line = "%5d %s %s  %s" % (record, utf8(short_name(name)), utf8(user.phone_stored[:12]),
                              list_date(user.birthdate))
    return line.rstrip(" ")


def cell(pair, field):
    level = LEVELS[pair["levels"][field]]
    bits = signed(pair["bits"][field])
    mark = "*" if field in pair["capped"] else ""
    return FIELDS[field].ljust(13) + level + " " * (17 - len(level) - len(bits)) + bits + mark


def plural(count, one, many):
    return "%d %s" % (count, one if count == 1 else many)


def text_list(model, below_too):
    listed, counts = model.listed(below_too)
    t = bits_text(model.threshold)
    lines = ["Likely twins, strongest first: pairs whose weights add up to %s bits or more." % t,
             "At that threshold a pair is a twin with a probability of 0.90, if 1 user in 20",
             "registered twice. Per field: how far the two agree, and the bits that added.",
             "%d users compared; listed: %s in %s." % (
                 model.n, plural(counts["above"] + counts["implied"], "pair", "pairs"),
                 plural(counts["groups"], "group", "groups"))]
    if below_too:
        lines.append(plural(counts["below"], "pair", "pairs") +
                     " below the threshold follow the groups.")
    lines += ["A group is the users that such pairs join, likely one person; a group of",
              "three or four shows all its pairs, those below the threshold too.", ""]
    notes = {"above": "", "implied": ", below the threshold, in the group",
             "below": ", below the threshold"}
    for rank, p in enumerate(listed, 1):
        group = ", group %d" % p["group"] if p["group"] else ""
        lines.append("Pair %d%s: %s bits%s" % (rank, group, bits_text(p["total"]), notes[p["status"]]))
        left = [cell(p, 0), cell(p, 1), "names swapped" if p["swapped"] else ""]
        for row, field in enumerate((2, 3, 4)):
            lines.append("  " + left[row].ljust(34) + cell(p, field))
        for user in (p["a"], p["b"]):
            lines.append("  " + user_columns(model.users[user], user + 1))
        lines.append("")
    if any(p["capped"] for p in listed):
        lines += ["* capped: the phones agree and the first names differ, as in a household,",
                  "  so the phone and the password add at most 1.0 bit each."]
    lines.append("%s at or above the threshold of %s bits." %
                 (plural(counts["above"], "pair", "pairs"), t))
    lines.append("%s below it are shown in their groups." % plural(counts["implied"], "pair", "pairs"))
    lines.append("%s below it, down to %s bits, %s" % (
        plural(counts["below"], "pair", "pairs"), bits_text(model.floor),
        "follow the groups." if below_too else "were left out; --all shows them."))
    return "".join(line + "\n" for line in lines)


def cell_text(text):
    return "'" + text if text[:1] in ("=", "+", "-", "@") else text


def iso(day):
    if not 0 <= day <= 3068036:
        return ""
    d, m, y = split_day(day)
    return "%04d-%02d-%02d" % (y, m, d)


def tsv_list(model, below_too):
    listed, _ = model.listed(below_too)
    head = ["rank", "status", "group", "weight", "record_1", "record_2"]
    for field in FIELDS:
        name = field.replace(" ", "_")
        head += [name + "_level", name + "_bits"]
    head += ["names_swapped", "name_1", "phone_1", "birthdate_1", "name_2", "phone_2", "birthdate_2"]
    lines = ["\t".join(head)]
    for rank, p in enumerate(listed, 1):
        row = [str(rank), p["status"], str(p["group"] or ""), bits_text(p["total"]),
               str(p["a"] + 1), str(p["b"] + 1)]
        for field in range(5):
            row += [LEVELS[p["levels"][field]], bits_text(p["bits"][field])]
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
