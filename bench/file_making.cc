// Ways of making the files of a site, side by side in one run: every file
// of SITE (same folders, names and sizes) is made in a fresh folder under
// WORK by each way and each number of threads, timed, and removed again.
//   file_making SITE WORK [THREADS ...] [WAY ...]   (default 1 8, every way)
// Prints "WAY THREADS SECONDS" a line. The ways:
//   plain         open(path, O_CREAT | O_TRUNC), write, close: the floor
//   unnamed-path  open(folder, O_TMPFILE), write, linkat(fd, "", path),
//                 close, each by its path from the working folder
//   unnamed-at    the same relative to the file's folder, opened once a batch
//   uring         unnamed-at's calls through io_uring, a batch at a time: the
//                 unnamed opens in one submission, then each file's write,
//                 linkat and close linked in a second
//   uring-rename  one submission a batch: each file opened under a temporary
//                 name into a fixed slot, written, renamed without replacing
//                 and closed, linked
// Threads take batches of at most 64 files of one folder, the batches of
// the folders interleaved so that threads work in different folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "write_all.h"

#if __has_include(<liburing.h>)
#include <liburing.h>
#define HAVE_URING 1
#endif

namespace fs = std::filesystem;

namespace {

struct file_entry {
  std::string name;  // within its folder
  size_t size;
};

struct folder_entry {
  std::string path;  // within the site, "" for the site itself
  std::vector<file_entry> files;
};

struct batch {
  const folder_entry* folder;
  size_t first, end;
};

constexpr size_t files_per_batch = 64;

std::vector<char> bytes;  // what every file holds the start of

[[noreturn]] void fail(const std::string& what) {
  perror(what.c_str());
  std::exit(1);
}

std::string in_folder(const folder_entry& d, const std::string& name) {
  return d.path.empty() ? name : d.path + "/" + name;
}

// The batch's folder, opened.
int open_folder(const batch& b) {
  const char* path = b.folder->path.empty() ? "." : b.folder->path.c_str();
  int dir = open(path, O_DIRECTORY | O_RDONLY | O_CLOEXEC);
  if (dir < 0)
    fail(b.folder->path);
  return dir;
}

void plain(const batch& b) {
  for (size_t i = b.first; i < b.end; ++i) {
    const file_entry& f = b.folder->files[i];
    const std::string path = in_folder(*b.folder, f.name);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || !write_all(fd, bytes.data(), f.size) || close(fd) != 0)
      fail(path);
  }
}

void unnamed_path(const batch& b) {
  const std::string folder = b.folder->path.empty() ? "." : b.folder->path;
  for (size_t i = b.first; i < b.end; ++i) {
    const file_entry& f = b.folder->files[i];
    const std::string path = in_folder(*b.folder, f.name);
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0 || !write_all(fd, bytes.data(), f.size) ||
        linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0 || close(fd) != 0)
      fail(path);
  }
}

void unnamed_at(const batch& b) {
  const int dir = open_folder(b);
  for (size_t i = b.first; i < b.end; ++i) {
    const file_entry& f = b.folder->files[i];
    int fd = openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0 || !write_all(fd, bytes.data(), f.size) ||
        linkat(fd, "", dir, f.name.c_str(), AT_EMPTY_PATH) != 0 || close(fd) != 0)
      fail(in_folder(*b.folder, f.name));
  }
  close(dir);
}

#ifdef HAVE_URING
// Each thread's ring, made on its first batch.
struct ring_of_thread {
  io_uring ring;
  bool made = false;
  ~ring_of_thread() {
    if (made)
      io_uring_queue_exit(&ring);
  }
};
thread_local ring_of_thread plain_ring, slots_ring;

io_uring& thread_ring(bool fixed_slots) {
  ring_of_thread& own_ring = fixed_slots ? slots_ring : plain_ring;
  if (!own_ring.made) {
    if (int e = io_uring_queue_init(4 * files_per_batch, &own_ring.ring, 0); e < 0) {
      errno = -e;
      fail("io_uring_queue_init");
    }
    own_ring.made = true;
    if (fixed_slots) {
      if (int e = io_uring_register_files_sparse(&own_ring.ring, files_per_batch); e < 0) {
        errno = -e;
        fail("io_uring_register_files_sparse");
      }
    }
  }
  return own_ring.ring;
}

io_uring_sqe* next_sqe(io_uring& ring) {
  io_uring_sqe* sqe = io_uring_get_sqe(&ring);
  if (!sqe)
    fail("io_uring_get_sqe");
  return sqe;
}

// Waits for `count` completions; every one must have succeeded.
void reap(io_uring& ring, unsigned count, const char* what, std::vector<int>* results) {
  for (unsigned k = 0; k < count; ++k) {
    io_uring_cqe* cqe;
    if (int e = io_uring_wait_cqe(&ring, &cqe); e < 0) {
      errno = -e;
      fail("io_uring_wait_cqe");
    }
    if (cqe->res < 0) {
      errno = -cqe->res;
      fail(what);
    }
    if (results)
      (*results)[io_uring_cqe_get_data64(cqe)] = cqe->res;
    io_uring_cqe_seen(&ring, cqe);
  }
}

void uring(const batch& b) {
  io_uring& ring = thread_ring(false);
  const int dir = open_folder(b);
  const size_t n = b.end - b.first;
  std::vector<int> fds(n, -1);
  for (size_t k = 0; k < n; ++k) {
    io_uring_sqe* sqe = next_sqe(ring);
    io_uring_prep_openat(sqe, dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    io_uring_sqe_set_data64(sqe, k);
  }
  io_uring_submit(&ring);
  reap(ring, static_cast<unsigned>(n), "uring openat", &fds);
  for (size_t k = 0; k < n; ++k) {
    const file_entry& f = b.folder->files[b.first + k];
    // The write of a page in one piece: a short write would fail the link.
    io_uring_sqe* sqe = next_sqe(ring);
    io_uring_prep_write(sqe, fds[k], bytes.data(), static_cast<unsigned>(f.size), 0);
    sqe->flags |= IOSQE_IO_HARDLINK;
    sqe = next_sqe(ring);
    io_uring_prep_linkat(sqe, fds[k], "", dir, f.name.c_str(), AT_EMPTY_PATH);
    sqe->flags |= IOSQE_IO_HARDLINK;
    sqe = next_sqe(ring);
    io_uring_prep_close(sqe, fds[k]);
  }
  io_uring_submit(&ring);
  reap(ring, static_cast<unsigned>(3 * n), "uring write/linkat/close", nullptr);
  close(dir);
}

void uring_rename(const batch& b) {
  io_uring& ring = thread_ring(true);
  const int dir = open_folder(b);
  const size_t n = b.end - b.first;
  std::vector<std::string> temporary(n);
  static std::atomic<unsigned long> serial{0};
  for (size_t k = 0; k < n; ++k) {
    const file_entry& f = b.folder->files[b.first + k];
    temporary[k] = ".tmp-" + std::to_string(serial++);
    const auto slot = static_cast<unsigned>(k);
    io_uring_sqe* sqe = next_sqe(ring);
    io_uring_prep_openat_direct(sqe, dir, temporary[k].c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666,
                                slot);
    sqe->flags |= IOSQE_IO_HARDLINK;
    sqe = next_sqe(ring);
    io_uring_prep_write(sqe, static_cast<int>(slot), bytes.data(), static_cast<unsigned>(f.size),
                        0);
    sqe->flags |= IOSQE_IO_HARDLINK | IOSQE_FIXED_FILE;
    sqe = next_sqe(ring);
    io_uring_prep_renameat(sqe, dir, temporary[k].c_str(), dir, f.name.c_str(), RENAME_NOREPLACE);
    sqe->flags |= IOSQE_IO_HARDLINK;
    sqe = next_sqe(ring);
    io_uring_prep_close_direct(sqe, slot);
  }
  io_uring_submit(&ring);
  reap(ring, static_cast<unsigned>(4 * n), "uring-rename", nullptr);
  close(dir);
}
#endif

struct way {
  const char* name;
  void (*make)(const batch&);
};

const way ways[] = {
    {"plain", plain}, {"unnamed-path", unnamed_path}, {"unnamed-at", unnamed_at},
#ifdef HAVE_URING
    {"uring", uring}, {"uring-rename", uring_rename},
#endif
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: file_making SITE WORK [THREADS ...]\n");
    return 1;
  }
  const fs::path site = fs::absolute(argv[1]), work = fs::absolute(argv[2]);
  std::vector<int> thread_counts;
  std::vector<std::string> chosen;
  for (int i = 3; i < argc; ++i) {
    if (std::isdigit(static_cast<unsigned char>(argv[i][0])))
      thread_counts.push_back(std::max(1, std::atoi(argv[i])));
    else
      chosen.push_back(argv[i]);
  }
  if (thread_counts.empty())
    thread_counts = {1, 8};

  std::map<std::string, folder_entry> by_path;
  by_path[""].path = "";
  size_t largest = 0;
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    const std::string relative = fs::relative(entry.path(), site).string();
    if (entry.is_directory()) {
      by_path[relative].path = relative;
    } else if (entry.is_regular_file()) {
      const std::string parent = fs::relative(entry.path().parent_path(), site).string();
      folder_entry& d = by_path[parent == "." ? "" : parent];
      d.files.push_back({entry.path().filename().string(), entry.file_size()});
      largest = std::max(largest, entry.file_size());
    }
  }
  bytes.assign(largest, 'x');
  std::vector<const folder_entry*> folders;  // parents before children
  for (const auto& [path, d] : by_path)
    folders.push_back(&d);
  std::vector<batch> batches;
  for (size_t round = 0;; ++round) {
    bool any = false;
    for (const folder_entry* d : folders) {
      const size_t first = round * files_per_batch;
      if (first < d->files.size()) {
        batches.push_back({d, first, std::min(first + files_per_batch, d->files.size())});
        any = true;
      }
    }
    if (!any)
      break;
  }

  fs::create_directories(work);
  for (const way& w : ways) {
    if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), w.name) == chosen.end())
      continue;
    for (int threads : thread_counts) {
      const fs::path target = work / (std::string(w.name) + "-" + std::to_string(threads));
      fs::remove_all(target);
      fs::create_directory(target);
      if (chdir(target.c_str()) != 0)
        fail(target.string());
      const auto start = std::chrono::steady_clock::now();
      for (const folder_entry* d : folders) {
        if (!d->path.empty())
          mkdir(d->path.c_str(), 0777);
      }
      std::atomic<size_t> next{0};
      auto run = [&] {
        for (size_t i; (i = next.fetch_add(1)) < batches.size();)
          w.make(batches[i]);
      };
      std::vector<std::thread> pool;
      for (int t = 1; t < threads; ++t)
        pool.emplace_back(run);
      run();
      for (std::thread& t : pool)
        t.join();
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      printf("%-13s %3d %8.3f\n", w.name, threads, took.count());
      fflush(stdout);
      if (chdir(work.c_str()) != 0)
        fail(work.string());
      fs::remove_all(target);
    }
  }
  return 0;
}
