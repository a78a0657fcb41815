// What the fuzz targets share: the input as a stream and quiet diagnostics
// (a fresh program state for each input is reset_run_state).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace treeweft::fuzz {

/// Sends the program's messages to /dev/null, so that the fuzzer's own
/// report stays readable; TREEWEFT_FUZZ_VERBOSE=1 keeps them.
void quiet_messages();

/// The n bytes at data as a stream to read from; close it with fclose.
/// `storage` must outlive the stream.
FILE* open_bytes(const uint8_t* data, size_t n, std::string& storage);

/// Reads the bytes as one GEDCOM input named "fuzz.ged" after the nodes
/// already read, or, with reader.on_record set, record by record as the
/// driver reads (the last record handed on too).
void read_bytes(const uint8_t* data, size_t n);

}  // namespace treeweft::fuzz
