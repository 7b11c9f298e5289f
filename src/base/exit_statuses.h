#pragma once
#include <span>
#include <string_view>

namespace qn {

// Every status the program and its commands end with, and what each covers.
// The lists in the help texts, the manual page and the documents are held to
// this table by a test, so that a status added here is documented and none
// documented is unknown here.
namespace exit_status {
inline constexpr int ok = 0;
inline constexpr int path_not_found = 1;
inline constexpr int usage = 2;
inline constexpr int keys_ran_out = 3;
// An output file could not be written: a snapshot, the picture, the plot,
// the netlist, the map or the table; the file stays as it was.
inline constexpr int output_not_written = 4;
inline constexpr int checks_failed = 5;     // designed, and at least one check fails
inline constexpr int table_unusable = 6;    // the potentiometer table gives no value or cannot be read
inline constexpr int simulator_failed = 7;  // the simulator could not run; the rest of the output is complete
inline constexpr int output_failed = 8;     // standard output could not be written
// Anything else that stopped the run (no memory left, a display that failed).
inline constexpr int internal_failure = 70;
inline constexpr int break_key = 130;
}  // namespace exit_status

struct KnownExitStatus {
  int status = 0;
  std::string_view covers;
};

inline constexpr KnownExitStatus known_exit_statuses[] = {
    {exit_status::ok, "done: the program quit from its menu; a command did what it was asked and no check fails"},
    {exit_status::path_not_found, "Path not found: drive C: has no KALDORIN directory"},
    {exit_status::usage, "a bad command line, key script, key file, value or output place; nothing runs or is written"},
    {exit_status::keys_ran_out, "a headless run's key script ran out while an entry waited for a key"},
    {exit_status::output_not_written,
     "an output file (a snapshot, the picture, the plot, the netlist, the table) could not be written"},
    {exit_status::checks_failed, "designed, and at least one check fails; a table shown is unfit"},
    {exit_status::table_unusable, "the potentiometer table gives no value or cannot be read"},
    {exit_status::simulator_failed, "the simulator could not run; the rest of the output is complete"},
    {exit_status::output_failed, "standard output could not be written"},
    {exit_status::internal_failure, "a failure of the program itself: no memory left, a display that failed"},
    {129, "SIGHUP: the terminal hung up"},
    {exit_status::break_key, "Ctrl-C or Ctrl-Break, closing the window, SIGINT"},
    {143, "SIGTERM"},
};

}  // namespace qn
