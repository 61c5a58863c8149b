# The operator's part of README.md, for the installed documentation: the
# title and introduction, then every section from "Using it on a host" up to
# the building of the Windows version; nothing about building or developing.
#
# Made for a terminal: plain text within 80 columns. Headings are
# underlined, paragraphs and list items wrapped at 78, a table's rows become
# the first cell and the rest wrapped beside it, and code and examples stay
# as they are; Markdown's marks (`code`, **bold**, [text](link)) are taken
# off. Widths are counted in bytes, so a line of UTF-8 is never wider.
BEGIN { width = 78 }

/^## Quick start/ { intro_done = 1 }
/^## Using it on a host/ { operating = 1 }
/^## Windows/ { operating = 0 }
!(!intro_done || operating) { next }

# Markdown's inline marks.
function plain(text) {
  gsub(/`/, "", text)
  gsub(/\*\*/, "", text)
  while (match(text, /\[[^]]*\]\([^)]*\)/)) {
    link = substr(text, RSTART, RLENGTH)
    split(link, parts, /\]\(/)
    label = substr(parts[1], 2)
    target = substr(parts[2], 1, length(parts[2]) - 1)
    text = substr(text, 1, RSTART - 1) label " (" target ")" substr(text, RSTART + RLENGTH)
  }
  return text
}

# Prints `text` wrapped: the first line begins with `first`, the others with
# `rest` blanks.
function wrap(text, first, rest,    words, count, n, line, pad) {
  count = split(text, words, / +/)
  line = first
  pad = sprintf("%" rest "s", "")
  started = 0
  for (n = 1; n <= count; ++n) {
    if (words[n] == "") continue
    if (started && length(line) + 1 + length(words[n]) > width) {
      print line
      line = pad words[n]
    } else {
      line = line (started ? " " : "") words[n]
    }
    started = 1
  }
  if (started) print line
}

# What a paragraph or list item gathered, printed.
function flush() {
  if (pending != "") wrap(plain(pending), pending_first, pending_rest)
  pending = ""
}

function gather(text, first, rest) {
  flush()
  pending = text
  pending_first = first
  pending_rest = rest
}

/^```/ { flush(); fenced = !fenced; next }
fenced { print; next }

/^$/ { flush(); print; next }

/^#+ / {
  flush()
  level = index($0, " ") - 1
  title = plain(substr($0, level + 2))
  print title
  if (level <= 2) {
    rule = sprintf("%" length(title) "s", "")
    gsub(/ /, level == 1 ? "=" : "-", rule)
    print rule
  }
  next
}

# A table: its separator row left out, each other row its first cell and the
# rest beside it, after a blank.
/^\|/ {
  flush()
  if ($0 ~ /^\|[-| :]+\|$/) next
  count = split($0, cells, /\|/)
  head = cells[2]
  gsub(/^ +| +$/, "", head)
  rest = ""
  for (n = 3; n < count; ++n) {
    cell = cells[n]
    gsub(/^ +| +$/, "", cell)
    rest = rest (rest == "" ? "" : "; ") cell
  }
  head = plain(head)
  first = "  " head
  if (length(first) < 14) first = sprintf("%-14s", first)
  else first = first " "
  wrap(plain(rest), first, 14)
  next
}

# Code and examples, indented four blanks, as they stand.
/^    / && pending == "" { print; next }

# A list item, and the lines that carry it on.
/^ *- / {
  match($0, /^ *- /)
  gather(substr($0, RLENGTH + 1), substr($0, 1, RLENGTH), RLENGTH)
  next
}

{
  line = $0
  sub(/^ +/, "", line)
  if (pending == "") gather(line, "", 0)
  else pending = pending " " line
}

END { flush() }
