# Checks of a written site shared by the end-to-end scripts (sourced).

# fail MESSAGE...: says what is wrong; the script ends with $status 1.
status=0
fail() {
  echo "$*"
  status=1
}

# repeated_ids DIR...: prints "FILE: id=..." for each id that a page under
# the folders holds more than once.
repeated_ids() {
  find "$@" -name '*.htm' -exec awk '
    FNR == 1 { delete seen }
    {
      line = $0
      while (match(line, / id="[^"]*"/)) {
        id = substr(line, RSTART, RLENGTH)
        if (seen[id]++ == 1) print FILENAME ":" id
        line = substr(line, RSTART + RLENGTH)
      }
    }' {} +
}
