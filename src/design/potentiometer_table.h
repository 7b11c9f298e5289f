#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qn {

// What a search of the potentiometer table came to.
struct TableSearch {
  enum class Outcome {
    found,       // value holds the first record above R2, as single precision
    no_value,    // the file was read to its end and nothing lies above R2
    unreadable,  // problem says why: not a regular file, no permission, a read error, or
                 // "record N ..." for a record met that is no potentiometer value
  };
  Outcome outcome = Outcome::no_value;
  float value = 0;
  long long records = 0;  // records read before the search ended, the padded last one or the refused one included
  std::string problem;
};

// Why a record holding `stored` stands for no potentiometer, once rounded to
// single precision as the search takes it: "is not a finite number (inf)",
// "is not above 0 ohms (-5)" and the like; empty when it is a value.
std::string record_refusal(double stored);

// Called between the blocks a search reads, a few times a second at least
// while the search lasts: the place to give up on a long search, by throwing.
using BetweenBlocks = std::function<void()>;

// Searches an open table from where the descriptor stands (and leaves it there): records of 8
// bytes, each a little-endian double, in file order, for the first whose
// single-precision value is strictly above `r2_exact`. A record met on the way
// or at the end of it that is no potentiometer value (see record_refusal)
// ends the search unreadable, never used. A record partly past the end is
// padded with zero bytes, and the first record wholly past the end reads as 0,
// so a negative R2 always finds a value: neither is the file's own, and
// neither is refused. Reads in large blocks and never beyond the size the file
// had when the search began; the holes of a sparse file are not read, as
// their zero records are refused at the first. Only regular files are searched.
TableSearch search_open_table(int descriptor, float r2_exact, const BetweenBlocks& between_blocks = {});

// Opens the table at `path` (created empty first when `create` is set and it
// is not there yet), searches it and closes it. Opening never blocks: a FIFO
// or a device is refused, not read.
TableSearch search_potentiometer_table(const std::filesystem::path& path, bool create, float r2_exact,
                                       const BetweenBlocks& between_blocks = {});

}  // namespace qn

namespace qn {

// The most records a table may hold: far more than any series of
// potentiometers, little enough to list. The table command writes none
// larger and shows none larger.
inline constexpr std::size_t most_table_values = 1 << 20;

// The table file's bytes for `values`: each an 8-byte little-endian double, in order.
std::string encode_table(const std::vector<double>& values);

// The records those bytes hold, as the search reads them: a last record cut
// short is padded with zero bytes.
std::vector<double> decode_table(std::string_view bytes);

// Every record of a table, for showing it: read as the search reads them
// (a last record cut short is padded with zero bytes), from a regular file
// only, and at most `max_records` of them.
struct TableContents {
  bool readable = true;
  std::string problem;  // why it cannot be read, when not readable
  std::vector<double> values;
  bool last_padded = false;  // the file's size is not a whole number of records
  bool too_long = false;     // more than max_records records: none are given
  unsigned long long size_bytes = 0;
};

TableContents read_potentiometer_table(const std::filesystem::path& path, std::size_t max_records);

}  // namespace qn
