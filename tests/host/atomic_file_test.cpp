#include "host/snapshot/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

std::string content_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every entry of a directory: name to "link -> target", "fifo" or the file's content.
std::map<std::string, std::string> listing(const fs::path& directory) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      entries[name] = "link -> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_fifo()) {
      entries[name] = "fifo";
    } else {
      entries[name] = content_of(entry.path());
    }
  }
  return entries;
}

struct PlantedCase {
  const char* name;
  // Plants something in the directory before the write (`elsewhere` holds the victim).
  std::function<void(const fs::path& directory, const fs::path& victim)> plant;
  bool written;  // the write succeeds and out.png holds the new content
  const char* message_part;
};

TEST(AtomicFile, WhatIsPlantedBesideTheFileIsNeverFollowed) {
  const PlantedCase cases[] = {
      {"a link at the name a temporary used to have",
       [](const fs::path& directory, const fs::path& victim) {
         fs::create_symlink(victim, directory / (".out.png." + std::to_string(::getpid()) + ".tmp"));
       },
       true, ""},
      {"a link at the file itself is replaced, not written through",
       [](const fs::path& directory, const fs::path& victim) { fs::create_symlink(victim, directory / "out.png"); },
       true, ""},
      {"a dangling link at the file itself",
       [](const fs::path& directory, const fs::path&) {
         fs::create_symlink(directory / "nowhere", directory / "out.png");
       },
       true, ""},
      {"a FIFO at the file is refused",
       [](const fs::path& directory, const fs::path&) { ASSERT_EQ(::mkfifo((directory / "out.png").c_str(), 0600), 0); },
       false, "not a regular file"},
      {"a directory at the file is refused",
       [](const fs::path& directory, const fs::path&) { fs::create_directory(directory / "out.png"); }, false,
       "Is a directory"},
  };
  for (const PlantedCase& planted : cases) {
    SCOPED_TRACE(planted.name);
    testing::TemporaryDirectory directory;
    testing::TemporaryDirectory elsewhere;
    const fs::path victim = elsewhere.path() / "victim";
    std::ofstream(victim) << "precious";
    planted.plant(directory.path(), victim);
    auto expected = listing(directory.path());

    const fs::path out = directory.path() / "out.png";
    try {
      write_file_atomically(out, "new content");
      EXPECT_TRUE(planted.written) << "no error";
      expected["out.png"] = "new content";
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out)));
    } catch (const std::runtime_error& error) {
      EXPECT_FALSE(planted.written) << error.what();
      EXPECT_NE(std::string(error.what()).find(planted.message_part), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(out.string()), std::string::npos) << error.what();
    }
    // Nothing else changed: no temporary left, the victim untouched.
    EXPECT_EQ(listing(directory.path()), expected);
    EXPECT_EQ(listing(elsewhere.path()), (std::map<std::string, std::string>{{"victim", "precious"}}));
  }
}

TEST(AtomicFile, TheWriterGetsANewFileBesideTheTarget) {
  testing::TemporaryDirectory directory;
  const fs::path out = directory.path() / "table.dat";
  std::ofstream(out) << "old";
  write_file_atomically(out, [&](std::FILE* file) {
    struct stat status {};
    ASSERT_EQ(::fstat(::fileno(file), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_size, 0);
    EXPECT_EQ(status.st_nlink, 1u);
    const fs::path open_as = fs::read_symlink("/proc/self/fd/" + std::to_string(::fileno(file)));
    EXPECT_EQ(open_as.parent_path(), directory.path());
    EXPECT_NE(open_as, out);
    // The old content stays readable until the new one is complete.
    EXPECT_EQ(content_of(out), "old");
    std::fputs("new", file);
  });
  EXPECT_EQ(listing(directory.path()), (std::map<std::string, std::string>{{"table.dat", "new"}}));
}

TEST(AtomicFile, AWriterThatFailsLeavesTheOldFileAndNoTemporary) {
  testing::TemporaryDirectory directory;
  const fs::path out = directory.path() / "0001.png";
  std::ofstream(out) << "old";
  EXPECT_THROW(write_file_atomically(out,
                                     [](std::FILE* file) {
                                       std::fputs("half", file);
                                       throw std::runtime_error("the picture is malformed");
                                     }),
               std::runtime_error);
  EXPECT_EQ(listing(directory.path()), (std::map<std::string, std::string>{{"0001.png", "old"}}));

  const fs::path missing = directory.path() / "no such directory" / "0001.png";
  try {
    write_file_atomically(missing, "x");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace qn
