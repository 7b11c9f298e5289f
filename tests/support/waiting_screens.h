#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "support/fake_host.h"
#include "support/screen_rows.h"

namespace qn::testing {

// Keeps in `seen` every text screen as it stands while an entry waits on `host`.
inline void keep_waiting_screens(FakeHost& host, std::vector<WaitingScreen>& seen) {
  host.on_entry = [&seen](const Screen& waiting) { seen.push_back(capture_text_screen(waiting)); };
}

// The rows of a kept screen from `first_row` on, text and colours, against
// the ones expected; a difference is reported by its row number.
inline void expect_rows(const WaitingScreen& seen, int first_row, std::span<const std::string_view> text,
                        std::span<const std::string_view> colours) {
  ASSERT_EQ(text.size(), colours.size());
  ASSERT_GE(first_row, 1);
  ASSERT_LE(first_row - 1 + static_cast<int>(text.size()), Screen::text_rows);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t row = static_cast<std::size_t>(first_row - 1) + i;
    EXPECT_EQ(seen.text[row], text[i]) << "text of row " << row + 1;
    EXPECT_EQ(seen.colours[row], colours[i]) << "colours of row " << row + 1;
  }
}

}  // namespace qn::testing
