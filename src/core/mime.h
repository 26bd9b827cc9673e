// MIME types: the image table, file extensions, and the system's MIME registry.
#pragma once

#include <wx/string.h>

// Image file kinds by the values of the toolkit's wxBitmapType, so that the
// window layer converts with static_cast<wxBitmapType>(int(kind)).
enum class ImageBitmapType { Invalid = 0, BMP = 1, ICO = 3, GIF = 13, PNG = 15, JPEG = 17 };

// The bitmap type of the first image-table row with exactly this MIME type;
// Invalid when there is none.
ImageBitmapType bitmapTypeForMime(const wxString& mimeType);
// The extension of the first image-table row with this MIME type ("jpg" for
// "image/jpeg" and "application/jpg"); empty when there is none.
wxString extensionForMime(const wxString& mimeType);

// The MIME type for the extension after the last "." of the name, taken
// unchanged from the built-in table of the types the program serves, else from
// the system's registry; "application/octet-stream" when neither knows it.
// "application/jpg", "/gif" and "/png" come back as the "image/" types.
wxString mimeTypeOfFile(const wxString& fileName);

// Loads the system's MIME registry; called once on the main thread at
// start-up (lookups from any thread are serialised by a lock).
void initMimeTypes();
