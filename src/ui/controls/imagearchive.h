// The images of a zip archive ("toolbar.zip" in the data folder), decoded by
// entry name. Each window or builder opens its own archive as a local object
// while it builds its controls; nothing is cached between archives.
#pragma once

#include <wx/wx.h>

#include <map>
#include <memory>

#include <wx/bitmap.h>
#include <wx/string.h>

class wxFFileInputStream;
class wxZipInputStream;
class wxZipEntry;

class ImageArchive {
 public:
  // Opens the zip file at `path` and indexes its entries by name (exact,
  // case-sensitive; a later entry of the same name replaces an earlier one).
  // Never fails: an archive that cannot be opened is empty.
  explicit ImageArchive(const wxString& path);
  ~ImageArchive();
  ImageArchive(const ImageArchive&) = delete;
  ImageArchive& operator=(const ImageArchive&) = delete;

  // The decoded image of the entry, or an invalid bitmap when there is no
  // such entry or its data cannot be read or decoded. A name containing
  // ".bmp" decodes as BMP with white as the transparent colour; ".png" as
  // PNG; anything else by its data. Calls are strictly sequential.
  wxBitmap getBitmap(const wxString& name);

  // The number of distinct entry names.
  size_t entryCount() const { return entries.size(); }

 private:
  std::unique_ptr<wxFFileInputStream> file;
  std::unique_ptr<wxZipInputStream> zip;
  std::map<wxString, std::unique_ptr<wxZipEntry>> entries;
};

// The program's archive: dataFolder + "toolbar.zip".
wxString toolbarArchivePath();
