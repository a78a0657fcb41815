// The baseline a conversion is measured against: reads every file of a
// generated site into memory, then times writing the same files (same paths,
// same bytes) once each into a fresh directory.
//   write_baseline SITE_DIR TARGET_DIR
// Prints the seconds the writing took.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: write_baseline SITE_DIR TARGET_DIR\n");
    return 1;
  }
  const fs::path site = argv[1], target = argv[2];
  struct page {
    fs::path path;
    std::string bytes;
  };
  std::vector<page> pages;
  std::vector<fs::path> directories;
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    fs::path relative = fs::relative(entry.path(), site);
    if (entry.is_directory()) {
      directories.push_back(relative);
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      pages.push_back({relative, std::string(std::istreambuf_iterator<char>(in), {})});
    }
  }

  auto start = std::chrono::steady_clock::now();
  fs::create_directories(target);
  for (const auto& d : directories)
    fs::create_directory(target / d);
  for (const auto& p : pages) {
    FILE* f = fopen((target / p.path).c_str(), "w");
    if (!f) {
      perror(p.path.c_str());
      return 1;
    }
    fwrite(p.bytes.data(), 1, p.bytes.size(), f);
    fclose(f);
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  printf("%.3f\n", took.count());
  return 0;
}
