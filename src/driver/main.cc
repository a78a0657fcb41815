// treeweft: GEDCOM to a static, cross-linked HTML site.
#include "driver.h"
#include "platform.h"

int main(int argc, char** argv) {
  treeweft::use_binary_standard_streams();
  treeweft::run(argc, treeweft::utf8_arguments(argc, argv));
}
