#include "ui/controls/imagearchive.h"

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "core/folders.h"

ImageArchive::ImageArchive(const wxString& path) {
  auto stream = std::make_unique<wxFFileInputStream>(path, "rb");
  if (!stream->IsOk()) return;
  file = std::move(stream);
  zip = std::make_unique<wxZipInputStream>(*file);
  while (wxZipEntry* entry = zip->GetNextEntry()) {
    zip->CloseEntry();
    entries[entry->GetInternalName()].reset(entry);
  }
}

// The zip stream refers to the file stream, so it goes first.
ImageArchive::~ImageArchive() {
  entries.clear();
  zip.reset();
  file.reset();
}

namespace {

wxBitmapType imageTypeOf(const wxString& name) {
  if (name.rfind(".bmp") != wxString::npos) return wxBITMAP_TYPE_BMP;
  if (name.rfind(".png") != wxString::npos) return wxBITMAP_TYPE_PNG;
  return wxBITMAP_TYPE_ANY;
}

}  // namespace

wxBitmap ImageArchive::getBitmap(const wxString& name) {
  auto found = entries.find(name);
  if (found == entries.end() || !zip->OpenEntry(*found->second)) return wxBitmap();
  // Decoded from memory: detecting the type needs a seekable stream.
  wxMemoryOutputStream data;
  zip->Read(data);
  zip->CloseEntry();
  wxMemoryInputStream in(data);
  wxBitmapType type = imageTypeOf(name);
  wxImage image;
  if (!image.LoadFile(in, type)) return wxBitmap();
  wxBitmap bitmap(image);
  if (type == wxBITMAP_TYPE_BMP) bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
  return bitmap;
}

wxString toolbarArchivePath() { return dataFolder + "toolbar.zip"; }
