/*
 * Plays a given list of keys front to back, and throws ProgramEnd when a read finds none left.
 */
#include "host/headless/headless_host.h"

#include "screen/program_end.h"

namespace qn {

HeadlessHost::HeadlessHost(std::vector<Key> keys) : keys_(keys.begin(), keys.end()) {}

Key HeadlessHost::read_key() {
  if (keys_.empty()) throw ProgramEnd{exit_status::keys_ran_out};
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace qn
