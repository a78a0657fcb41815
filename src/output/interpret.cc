// Template interpreter. (placeholder, to be written)
#include "interpret.h"

namespace treeweft {

interpreter_state interp;

void interpret(FILE*) {}
void command(FILE*) {}
void set_variable(const char*, int16_t) {}
int16_t get_variable(const char*) { return 0; }
void skip_white_space() {}
void output_error(const char*) {}

}  // namespace treeweft
