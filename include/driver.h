// The driver: option scanning and the run sequence.
#pragma once

namespace treeweft {

/// Runs the whole translation for the command line and ends the process.
[[noreturn]] void run(int argc, char** argv);

}  // namespace treeweft
