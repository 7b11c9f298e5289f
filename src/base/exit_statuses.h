#pragma once
#include <span>
#include <string_view>

namespace qn {

// Every status the program and its commands end with, and what each covers.
// The lists in the help texts, the manual page and the documents are held to
// this table by a test, so that a status added here is documented and none
// documented is unknown here.
struct KnownExitStatus {
  int status = 0;
  std::string_view covers;
};

inline constexpr KnownExitStatus known_exit_statuses[] = {
    {0, "done: the program quit from its menu; a command did what it was asked and no check fails"},
    {1, "Path not found: drive C: has no KALDORIN directory"},
    {2, "a bad command line, key script, key file, value or output place; nothing runs or is written"},
    {3, "a headless run's key script ran out while an entry waited for a key"},
    {4, "an output file (a snapshot, the picture, the plot, the netlist, the table) could not be written"},
    {5, "designed, and at least one check fails; a table shown is unfit"},
    {6, "the potentiometer table gives no value or cannot be read"},
    {7, "the simulator could not run; the rest of the output is complete"},
    {8, "standard output could not be written"},
    {70, "a failure of the program itself: no memory left, a display that failed"},
    {129, "SIGHUP: the terminal hung up"},
    {130, "Ctrl-C or Ctrl-Break, closing the window, SIGINT"},
    {143, "SIGTERM"},
};

}  // namespace qn
