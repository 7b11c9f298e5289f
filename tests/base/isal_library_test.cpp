// ISA-L is loaded by its soname when the first picture is compressed; a
// library that is missing, or is not ISA-L, is named in the failure.
#include "base/isal_library.h"

#include <gtest/gtest.h>

#include <string>

namespace qn {
namespace {

TEST(IsalLibrary, LoadsTheBuildsLibraryAndNamesOneThatWillNotServe) {
  const Expected<IsalFunctions> loaded = load_isal(isal_library_file);
  ASSERT_TRUE(loaded) << loaded.failure().message;
  EXPECT_EQ(loaded->deflate_init, isal_functions().deflate_init);
  EXPECT_EQ(loaded->deflate, isal_functions().deflate);

  const struct {
    const char* file;
    const char* message_start;
  } refused[] = {
      {"libisal-that-is-not-there.so.2", "the compressor libisal-that-is-not-there.so.2 cannot be loaded: "},
      {"libm.so.6", "the compressor libm.so.6 has no isal_deflate_init or isal_deflate"},
  };
  for (const auto& [file, message_start] : refused) {
    SCOPED_TRACE(file);
    const Expected<IsalFunctions> failed = load_isal(file);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.failure().message.starts_with(message_start)) << failed.failure().message;
  }
}

}  // namespace
}  // namespace qn
