#!/usr/bin/env bash
# Writes the sample CSV files of this folder, one for each input encoding the
# library reads, into this folder or the folder given as argument. Needs bash,
# sed and iconv (all part of a Debian base system).
set -euo pipefail
cd "${1:-$(dirname "$0")}"

# sample FILE MARK ENCODING LINE_END: writes the byte-order mark MARK (printf
# escapes), then the UTF-8 lines of standard input in ENCODING, each ended by
# LINE_END (lf or crlf). The two characters \t in a line stand for a TAB.
sample() {
  local file=$1 mark=$2 encoding=$3 line_end=$4
  local ending=''
  [ "$line_end" = crlf ] && ending='\r'
  {
    printf "$mark"
    sed -e 's/\\t/\t/g' -e "s/\$/$ending/" | iconv -f UTF-8 -t "$encoding"
  } >"$file"
}

# UTF-8 with its mark, ";" between fields. "Umeå" ends in a + a combining
# ring (U+030A); the bicycle is outside the Basic Multilingual Plane.
sample cities-utf8.csv '\xEF\xBB\xBF' UTF-8 lf <<'CSV'
City;Country;Population;Note
Zürich;Switzerland;421878;"Banks; lakes; trams"
東京;Japan;13960000;"Called ""Edo"" until 1868"
Umeå;Sweden;130224;"Northern
Sweden"
São Paulo;Brazil;11451000;🚲 lanes
CSV

# UTF-16 little-endian with its mark, TAB between fields, CR LF line ends, as
# spreadsheet programs save "Unicode text".
sample orders-utf16le.csv '\xFF\xFE' UTF-16LE crlf <<'CSV'
Order\tCustomer\tItem\tAmount
1001\tMüller GmbH\t"Screws, 4 × 40 mm"\t12.50
1002\t"O'Brien ""The Boss"""\tCable\t7.99
1003\t株式会社テスト\t"Desk
(oak)"\t249.00
CSV

# UTF-16 big-endian with its mark, "|" between fields, CR LF line ends.
sample tasks-utf16be.csv '\xFE\xFF' UTF-16BE crlf <<'CSV'
ID|Task|Owner|Done
1|"Write the ""README"""|Ana|yes
2|"Plan | budget"|Björn|no
3|"Call back:
ask about the invoice"|陈伟|no
CSV

# Windows-1252 (no mark), "," between fields, CR LF line ends.
sample prices-cp1252.csv '' WINDOWS-1252 crlf <<'CSV'
Product,Price,Note
Café crème,€ 2.80,"Hot, with ""foam"""
Crêpe,€ 4.50,"Sugar
or jam…"
Smørrebrød,€ 6.90,—
CSV
