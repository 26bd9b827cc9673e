// One file of an export, written beside its target and put in its place
// only when it is complete: an export that fails half-way leaves the file a
// user chose as it was, and no partial page behind.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <wx/string.h>

class ExportFile {
 public:
  // Opens target + ".$$$" for writing (created or truncated); isOpen() tells
  // whether that worked.
  explicit ExportFile(const wxString& target);
  // Removes the staged file unless it was committed.
  ~ExportFile();
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  bool isOpen() const { return fd >= 0; }
  const wxString& target() const { return targetPath; }
  // Appends the bytes; a failed write is remembered and fails commit().
  void write(std::string_view bytes);
  // Appends what `fill` appends to the string it is given, about `expected`
  // bytes: the file's own buffer, so the bytes are not copied on their way.
  template <class Fill>
  void writeWith(size_t expected, Fill&& fill) {
    if (fd < 0) return;
    if (buffer.size() + expected > kWriteChunk) flushBuffer();
    fill(buffer);
    if (buffer.size() >= kWriteChunk) flushBuffer();
  }
  // Closes the staged file and renames it over the target (which keeps its
  // permissions). False, with the staged file removed and the target
  // untouched, when any write or step failed.
  bool commit();
  // Removes the staged file; the target stays as it was.
  void discard();

 private:
  // Pages are written in pieces this large: one system call for many nodes.
  static constexpr size_t kWriteChunk = 1 << 20;
  // What a buffer holds before it grows: a piece and what a fill may add.
  static constexpr size_t kBufferRoom = kWriteChunk + kWriteChunk / 8;
  // Writes whole pieces on a thread of its own, in order, so that the page
  // goes on being made while the last piece is written.
  class Background;

  // Hands the collected bytes on to be written (to the thread once the
  // file has more than one piece); the buffer is empty afterwards.
  void flushBuffer();
  // Waits until every piece handed on is written, and stops the thread;
  // a failed write then counts.
  void finishBackground();
  // Puts the staged file in place of an existing target; false (nothing
  // changed) when there is none or the two cannot be exchanged.
  bool replaceExisting();

  wxString targetPath, stagedPath;
  int fd = -1;
  std::string buffer;  // bytes not yet written
  std::unique_ptr<Background> background;
  bool failed = false;
};

// Creates the file `path` anew for writing and returns its descriptor, -1
// on failure. An entry already there that is no folder (a file, or a link,
// which is never followed) is removed first; an entry that appears in
// between fails the open. So an export writes only inside its folder, even
// where a link was planted under one of its names (a shared folder).
int createExportFile(const wxString& path);

// Test seam (null in the program): when set, called before the staged file
// of `target` is renamed over it; returning false fails the rename.
extern bool (*testSeamExportRename)(const wxString& target);
