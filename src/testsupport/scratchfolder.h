// Test support: a fresh folder of the test's own, removed with everything in
// it when the object goes (unless QUENVEL_KEEP_TEST_FOLDERS is set, to look
// at what a failing test left).
#pragma once

#include <string>

#include <wx/string.h>

class ScratchFolder {
 public:
  // A new folder "quenvel-NAME-XXXXXX" under the system's temporary folder.
  explicit ScratchFolder(const std::string& name = "test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder's path, without a "/" at the end; empty when it could not be made.
  const std::string& path() const { return path_; }
  wxString wxPath() const { return wxString::FromUTF8(path_); }
  // The path of `name` (which may hold "/") inside the folder, in the
  // string type of the name.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string file(const char* name) const { return path_ + "/" + name; }
  wxString file(const wxString& name) const { return wxPath() + "/" + name; }
  // Writes the bytes to `name`, making the folders on the way.
  void write(const std::string& name, const std::string& bytes) const;
  // The bytes of `name`; empty when it cannot be read.
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};
