/*
 * Makes a uniquely named folder with mkdtemp, writes and reads whole files in it by name, and
 * deletes the tree in the destructor; path_ stays empty if no folder could be made.
 */
#include "testsupport/scratchfolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

ScratchFolder::ScratchFolder(const std::string& name) {
  std::error_code error;
  std::string pattern =
      (std::filesystem::temp_directory_path(error) / ("quenvel-" + name + "-XXXXXX")).string();
  if (error) pattern = "/tmp/quenvel-" + name + "-XXXXXX";
  // mkdtemp fills in the six X in place, so the pattern is a real path only after it succeeds.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty() || std::getenv("QUENVEL_KEEP_TEST_FOLDERS")) return;
  std::error_code ignored;  // a test may have left a folder it cannot write
  // Deleting entries needs write and search rights on their folder, so the owner's are added
  // first.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path target = file(name);
  std::error_code ignored;
  std::filesystem::create_directories(target.parent_path(), ignored);
  std::ofstream(target, std::ios::binary) << bytes;
}

std::string ScratchFolder::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
