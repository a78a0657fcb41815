// Writes a synthetic GEDCOM file of a given number of individuals to
// standard output: generations of families with children, events with dates
// and places, notes with continuation lines and source citations, roughly
// about 220 bytes per individual, the same bytes for the same arguments.
//   generate_gedcom INDIVIDUALS [SEED]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* const given_names[] = {"John",  "Mary",  "William", "Anne",  "Robert", "Elizabeth",
                                   "Hugh",  "Sarah", "Thomas",  "Jane",  "James",  "Margaret",
                                   "Henry", "Alice", "George",  "Emily", "Edward", "Catherine"};
const char* const surnames[] = {"Smith",   "Jones",  "Taylor",     "Brown",  "Williams", "Wilson",
                                "Johnson", "Davies", "Robinson",   "Wright", "Thompson", "Evans",
                                "Walker",  "White",  "Roberts",    "Green",  "Hall",     "Wood",
                                "Jackson", "Clarke", "de la Tour", "Lee",    "Martin",   "Cooper"};
const char* const places[] = {"Boston, Massachusetts", "York, England",    "Dublin, Ireland",
                              "Quebec, Canada",        "Hamburg, Germany", "Lyon, France"};
const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

uint64_t state = 1;
unsigned next_random(unsigned bound) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<unsigned>((state >> 33) % bound);
}

template <typename T, size_t N>
const char* pick(T (&table)[N]) {
  return table[next_random(N)];
}

struct person {
  long famc = 0;  // family in which this person is a child, 0 for none
  long fams = 0;  // family in which this person is a spouse, 0 for none
  bool male = false;
  int surname = 0;
  int birth_year = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: generate_gedcom INDIVIDUALS [SEED [PICTURE_EVERY]]\n");
    return 1;
  }
  long count = atol(argv[1]);
  if (argc > 2)
    state = strtoull(argv[2], nullptr, 10);
  // Every so many people (0: none) have a portrait, written as an exporter
  // on Windows writes it: pNNN.jpg in the folder of bench/media.sh.
  const long picture_every = argc > 3 ? atol(argv[3]) : 0;
  if (count < 1)
    count = 1;

  // Couples of one generation have children in the next: individual i's
  // parents are the couple formed by two earlier individuals.
  std::vector<person> people(static_cast<size_t>(count) + 1);
  struct family {
    long husband, wife;
    std::vector<long> children;
  };
  std::vector<family> families(1);
  const long founders = count < 20 ? count : 20;
  for (long i = 1; i <= count; ++i) {
    person& p = people[static_cast<size_t>(i)];
    p.male = i % 2 == 1;
    p.surname = static_cast<int>(next_random(sizeof surnames / sizeof *surnames));
    p.birth_year = 1700;
    if (i > founders && families.size() > 1) {
      // Attach to a recent family so the tree grows generation by generation.
      long f = static_cast<long>(families.size()) - 1 - next_random(families.size() > 8 ? 8 : 1);
      if (f < 1)
        f = 1;
      family& fam = families[static_cast<size_t>(f)];
      if (fam.children.size() < 6) {
        fam.children.push_back(i);
        p.famc = f;
        p.surname = people[static_cast<size_t>(fam.husband)].surname;
        p.birth_year = people[static_cast<size_t>(fam.husband)].birth_year + 20 +
                       static_cast<int>(next_random(15));
      }
    }
    // Every second person marries the one before it.
    if (i % 2 == 0 && people[static_cast<size_t>(i - 1)].fams == 0) {
      families.push_back({i - 1, i, {}});
      long f = static_cast<long>(families.size()) - 1;
      people[static_cast<size_t>(i - 1)].fams = f;
      p.fams = f;
    }
  }

  printf("0 HEAD\n1 SOUR BENCH\n1 GEDC\n2 VERS 5.5\n2 FORM LINEAGE-LINKED\n1 CHAR ASCII\n");
  printf("0 @S1@ SOUR\n1 TITL Parish registers\n1 AUTH A. Clerk\n");
  for (long i = 1; i <= count; ++i) {
    const person& p = people[static_cast<size_t>(i)];
    printf("0 @I%ld@ INDI\n", i);
    printf("1 NAME %s /%s/\n", pick(given_names), surnames[p.surname]);
    printf("1 SEX %c\n", p.male ? 'M' : 'F');
    printf("1 BIRT\n2 DATE %u %s %d\n2 PLAC %s\n", 1 + next_random(28), pick(months), p.birth_year,
           pick(places));
    if (next_random(3) != 0) {
      printf("1 DEAT\n2 DATE %d\n", p.birth_year + 40 + static_cast<int>(next_random(50)));
    }
    if (next_random(4) == 0) {
      printf("1 NOTE Remembered in the family as a careful keeper of letters\n");
      printf("2 CONT and of the accounts of the farm.\n");
    }
    if (next_random(3) == 0)
      printf("1 SOUR @S1@\n");
    if (picture_every > 0 && i % picture_every == 0)
      printf(
          "1 OBJE\n2 FILE C:\\Users\\Bench\\Pictures\\P%ld.JPG\n3 FORM jpg\n"
          "3 TITL Portrait of I%ld\n",
          i, i);
    if (p.famc)
      printf("1 FAMC @F%ld@\n", p.famc);
    if (p.fams)
      printf("1 FAMS @F%ld@\n", p.fams);
  }
  for (size_t f = 1; f < families.size(); ++f) {
    const family& fam = families[f];
    printf("0 @F%zu@ FAM\n1 HUSB @I%ld@\n1 WIFE @I%ld@\n", f, fam.husband, fam.wife);
    printf("1 MARR\n2 DATE %d\n", people[static_cast<size_t>(fam.husband)].birth_year + 22);
    for (long c : fam.children)
      printf("1 CHIL @I%ld@\n", c);
  }
  printf("0 TRLR\n");
  return 0;
}
