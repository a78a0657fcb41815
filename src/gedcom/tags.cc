// GEDCOM tag tables. (placeholder, to be written)
#include "gedcom.h"

namespace treeweft {

const tag gedcom_tags[] = {{"", 0, {""}}};
const int16_t gedcom_tags_size = 0;
const tag gedcom_special[] = {{"", 0, {""}}};
const int16_t gedcom_special_size = 0;
const tag gedcom_other[] = {{"", 0, {""}}};
const int16_t gedcom_other_size = 0;
const int16_t default_language = 0;

int mystrcmp(const void*, const void*) { return 0; }
const tag* findtag(const char*, const tag*, int) { return nullptr; }
const tag* validate_tags_table(const tag*, int) { return nullptr; }
void validate_tags_tables() {}

}  // namespace treeweft
