# Tests that cannot hold for the Windows build under wine, each with the
# reason it prints when skipped there.
set(windows_skip_e2e.terminal_hints_test
    "needs a pseudo-terminal made by script(1); a Windows console is told by the console API")
set(windows_skip_e2e.hostile_output_test
    "needs ulimit -f, /dev/full and a folder that root may not write to, which Windows has not")
set(windows_skip_e2e.interrupted_runs_test
    "stops runs with POSIX signals, which reach the wine stand-in and not the Windows program")
set(windows_skip_docs.man_pages "checks the manual pages with groff, which the Linux build does")
set(windows_skip_browser.modern_site
    "needs chromium and node for the pages, which the Linux build's run of it covers")

# Unit test files that need what only POSIX systems have, left out of the
# Windows build (files named *_posix_test.cc are left out too).
set(windows_posix_only_tests
    # symbolic links, permission bits, unnamed files and file-size limits
    output/file_writer_test.cc
    # Linux's CPU affinity and cgroup quotas
    driver/threads_test.cc)

# Unit tests left out of the Windows build by name, each for its reason.
set(windows_skipped_unit_tests
    # symbolic links, which Windows makes only with a privilege
    TemplateAnalysis.IncludesOfFilesTheRunWrites
    IncludeFiles.WhatTheRunCreatesAfterAListingWasReadIsIncluded
    # /dev/full, a device that Windows has not
    Run.FailingStandardOutputEndsWithStatus1)
