// Reading one input in shares: the text cut at lines that start a record,
// each share read by a thread of its own, and the reports of all shares
// printed in input order, as one reading of the whole text prints them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gedcom.h"
#include "line_reading.h"
#include "work_shares.h"

namespace treeweft {

namespace {

bool ends_line(const char* p, const char* end) {
  return p == end || *p == '\n' || *p == '\r' || *p == '\0';
}

// Whether the line at p, which starts with "0 ", is a level-0 line that the
// reader takes: one with a tag after the blanks and after an identifier
// between "@"s. Such a line starts a record wherever it stands.
bool starts_record(const char* p, const char* end) {
  p += 2;
  while (!ends_line(p, end) && *p == ' ')
    ++p;
  if (ends_line(p, end))
    return false;
  if (*p != '@')
    return true;
  for (++p; !ends_line(p, end) && *p != '@';)
    ++p;
  if (ends_line(p, end))
    return false;
  for (++p; !ends_line(p, end) && *p == ' ';)
    ++p;
  return !ends_line(p, end);
}

// The first position at or after from (at least 1) where a record starts
// after a line feed; size when there is none.
size_t next_record_start(const char* text, size_t size, size_t from) {
  for (size_t at = from - 1; at < size;) {
    const auto* lf = static_cast<const char*>(std::memchr(text + at, '\n', size - at));
    if (!lf)
      break;
    const char* p = lf + 1;
    if (p + 1 < text + size && p[0] == '0' && p[1] == ' ' && starts_record(p, text + size))
      return static_cast<size_t>(p - text);
    at = static_cast<size_t>(p - text);
  }
  return size;
}

}  // namespace

std::vector<size_t> record_share_starts(const input_text& in, int threads) {
  std::vector<size_t> starts{0};
  const size_t size = in.bytes.empty() ? 0 : in.bytes.size() - 1;  // the NUL left out
  const size_t least = std::max<size_t>(reader.least_share_bytes, 1);
  if (threads <= 1 || !reader.on_record || size / least <= 1)
    return starts;
  const size_t shares = std::min(static_cast<size_t>(threads), size / least);
  for (size_t i = 1; i < shares; ++i) {
    const size_t at =
        next_record_start(in.bytes.data(), size, std::max(size / shares * i, starts.back() + 1));
    if (at >= size)
      break;
    starts.push_back(at);
  }
  return starts;
}

void read_loaded_records_in_shares(input_text& in, const std::vector<size_t>& starts,
                                   void (*begin_share)(int share)) {
  char* text = in.bytes.data();
  char* end = text + in.bytes.size() - 1;
  const size_t n = starts.size();
  auto share_end = [&](size_t i) { return i + 1 < n ? text + starts[i + 1] : end; };
  std::vector<line_reading> shares(n);
  std::vector<std::string> held(n);
  if (reader.share_nodes.size() + 1 < n)
    reader.share_nodes.resize(n - 1);

  // Line numbers go on from the lines of the shares before.
  run_in_shares(n, static_cast<int>(n), [&](int share, size_t, size_t) {
    auto i = static_cast<size_t>(share);
    shares[i].lines = count_lines(text + starts[i], share_end(i));
  });
  long lineno = reader.current_lineno;
  for (line_reading& r : shares) {
    const long lines = r.lines;
    r.lines = 0;
    r.lineno = lineno;
    lineno += lines;
  }

  // The first share goes on with the record the input before left open;
  // each other starts at a record and ends where the next share's starts,
  // so its last record is complete.
  run_in_shares(n, static_cast<int>(n), [&](int share, size_t, size_t) {
    auto i = static_cast<size_t>(share);
    line_reading& r = shares[i];
    node own_head;
    r.held = &held[i];
    r.input_end = i + 1 == n;
    if (i == 0) {
      r.nodes = &reader.nodes;
      r.head = &reader.head;
      r.open_record = reader.open_record;
    } else {
      r.nodes = &reader.share_nodes[i - 1];
      r.head = &own_head;
    }
    begin_share(share);
    char* pos = text + starts[i];
    read_lines(r, &pos, share_end(i), r.open_record ? r.open_record : r.head, 0);
    if (!r.input_end && r.open_record && !r.fatal) {
      reader.on_record(r.open_record);
      r.open_record = nullptr;
    }
    begin_share(-1);
  });

  for (size_t i = 0; i < n; ++i) {
    fputs(held[i].c_str(), stderr);
    if (shares[i].fatal)
      exit(1);
    reader.gedcom_lines += shares[i].lines;
    reader.records_read += shares[i].records;
    reader.input_failed = reader.input_failed || shares[i].input_failed;
  }
  reader.current_lineno = shares.back().lineno;
  reader.open_record = shares.back().open_record;
  // The open record's nodes stay where the next input's first share makes
  // its own.
  if (n > 1)
    std::swap(reader.nodes, reader.share_nodes[n - 2]);
}

}  // namespace treeweft
