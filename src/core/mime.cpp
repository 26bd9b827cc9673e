#include "core/mime.h"

#include <mutex>

#include <wx/mimetype.h>

namespace {

struct ImageRow {
  const char* extension;
  const char* mimeType;
  ImageBitmapType type;
};

const ImageRow kImageTable[] = {
    {"jpg", "image/jpeg", ImageBitmapType::JPEG},      {"jpeg", "image/jpeg", ImageBitmapType::JPEG},
    {"bmp", "image/bmp", ImageBitmapType::BMP},        {"gif", "image/gif", ImageBitmapType::GIF},
    {"png", "image/png", ImageBitmapType::PNG},        {"ico", "image/x-icon", ImageBitmapType::ICO},
    {"jpg", "application/jpg", ImageBitmapType::JPEG}, {"jpeg", "application/jpg", ImageBitmapType::JPEG},
    {"gif", "application/gif", ImageBitmapType::GIF},  {"png", "application/png", ImageBitmapType::PNG},
};

// The types the program serves itself, independent of the system's registry.
const char* const kBuiltinTypes[][2] = {
    {"html", "text/html"}, {"css", "text/css"},        {"js", "text/javascript"}, {"png", "image/png"},
    {"gif", "image/gif"},  {"jpg", "image/jpeg"},      {"ico", "image/x-icon"},   {"svg", "image/svg+xml"},
    {"txt", "text/plain"}, {"pdf", "application/pdf"},
};

const char kOctetStream[] = "application/octet-stream";

// The registry is not thread-safe: every use goes through this lock.
std::mutex registryLock;
bool registryLoaded = false;

void loadRegistryLocked() {
  if (registryLoaded) return;
  wxTheMimeTypesManager->Initialize();
  registryLoaded = true;
}

wxString registryType(const wxString& extension) {
  std::lock_guard<std::mutex> guard(registryLock);
  loadRegistryLocked();
  wxFileType* fileType = wxTheMimeTypesManager->GetFileTypeFromExtension(extension);
  if (!fileType) return kOctetStream;
  wxString type;
  bool found = fileType->GetMimeType(&type) && !type.empty();
  delete fileType;
  return found ? type : wxString(kOctetStream);
}

}  // namespace

ImageBitmapType bitmapTypeForMime(const wxString& mimeType) {
  for (const ImageRow& row : kImageTable)
    if (mimeType == row.mimeType) return row.type;
  return ImageBitmapType::Invalid;
}

wxString extensionForMime(const wxString& mimeType) {
  for (const ImageRow& row : kImageTable)
    if (mimeType == row.mimeType) return row.extension;
  return wxString();
}

wxString mimeTypeOfFile(const wxString& fileName) {
  size_t dot = fileName.find_last_of('.');
  if (dot == wxString::npos || dot + 1 == fileName.length()) return kOctetStream;
  wxString extension = fileName.substr(dot + 1), type;
  for (const auto& row : kBuiltinTypes)
    if (extension == row[0]) type = row[1];
  if (type.empty()) type = registryType(extension);
  if (type == "application/jpg") return "image/jpeg";
  if (type == "application/gif") return "image/gif";
  if (type == "application/png") return "image/png";
  return type;
}

void initMimeTypes() {
  std::lock_guard<std::mutex> guard(registryLock);
  loadRegistryLocked();
}
