# Prints, one a line and sorted, the option names (--word) and switches
# (/WORD:, /WORD) that a text on standard input mentions.
option_names() {
  sed 's/\\-/-/g; s/\\f[BIRP]//g' | grep -oE -- '(--[a-z][a-z-]*[a-z]|/[A-Z]{2,}:?)' | LC_ALL=C sort -u
}
