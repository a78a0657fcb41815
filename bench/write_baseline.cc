// The floor a conversion is measured against: one thread writing exactly
// the files of a generated site (same paths, same sizes) with plain
// open/write/close and nothing else. The bytes are taken from the site and
// held in memory before the clock starts, so the timed part is only the
// directory creation and the writing.
//   write_baseline SITE_DIR TARGET_DIR
// Prints "SECONDS FILES BYTES".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "write_all.h"

namespace fs = std::filesystem;

namespace {

struct page {
  std::string path;  // relative to the site
  std::string bytes;
};

bool write_all(int fd, const std::string& bytes) {
  return ::write_all(fd, bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: write_baseline SITE_DIR TARGET_DIR\n");
    return 1;
  }
  const fs::path site = argv[1], target = argv[2];
  std::vector<page> pages;
  std::vector<std::string> directories;
  unsigned long long total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    std::string relative = fs::relative(entry.path(), site).string();
    if (entry.is_directory()) {
      directories.push_back(relative);
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      pages.push_back({relative, std::string(std::istreambuf_iterator<char>(in), {})});
      total += pages.back().bytes.size();
    }
  }
  if (chdir(target.c_str()) != 0 && (mkdir(target.c_str(), 0777) != 0 || chdir(target.c_str()))) {
    perror(target.c_str());
    return 1;
  }

  auto start = std::chrono::steady_clock::now();
  for (const auto& d : directories)
    mkdir(d.c_str(), 0777);
  for (const auto& p : pages) {
    int fd = open(p.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || !write_all(fd, p.bytes) || close(fd) != 0) {
      perror(p.path.c_str());
      return 1;
    }
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  printf("%.3f %zu %llu\n", took.count(), pages.size(), total);
  return 0;
}
