# Which system the program under test was built for, sourced by the tests.
# The Windows build runs under wine (TREEWEFT_TEST_SYSTEM=windows), where a
# few checks cannot hold; each says why it is skipped.

# skip_on_windows WHAT REASON: true, after saying so, when testing the
# Windows build.
skip_on_windows() {
  [ "${TREEWEFT_TEST_SYSTEM:-}" = windows ] || return 1
  echo "Skipped on Windows: $1: $2"
}
