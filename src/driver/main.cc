// treeweft: GEDCOM to a static, cross-linked HTML site.
#include "driver.h"

int main(int argc, char** argv) {
  treeweft::run(argc, argv);
}
