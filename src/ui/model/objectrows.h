// The stored-object viewer's rows without a window: the texts of its six
// columns, the order a column click sorts them in, and what an export does
// with an object's bytes.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "core/mime.h"

// What a row shows of one stored object, read from its header.
struct ObjectFields {
  int32_t id = 0;
  wxString fileName;  // "fname"
  wxString mimeType;  // "m"
  wxString fileTime;  // "mtime", UTC in the stored time form; may be empty
  wxString created;   // "c", UTC
  uint32_t size = 0;  // "sz"
};

enum ObjectColumn { kColumnId, kColumnName, kColumnType, kColumnTime, kColumnBytes, kColumnSize };
constexpr int kObjectColumns = 6;

// "%d.%s": the id, a dot and the image extension of the type (empty for a
// type that is no known image): the address pages use for the object.
wxString objectReference(int32_t id, const wxString& mimeType);
// The stored UTC time in local time, in the same form; a text that does not
// parse is shown as it stands.
wxString localTimeOf(const wxString& utcText);
// The text of a cell; `sizeText` is the row's preview size ("--" before one).
wxString objectCellText(const ObjectFields& fields, int column, const wxString& sizeText);
// "W%d H%d".
wxString previewSizeText(int width, int height);

// The rows in the order a click on `column` sorts them (ascending): by id,
// file name, type, creation time (also where column 3 shows the file time),
// byte count; texts compared code unit by code unit. Column 5 and any other
// keep the order. Returns indexes into `rows`.
std::vector<size_t> sortedRowOrder(const std::vector<ObjectFields>& rows, int column);

// How an object is written to a file whose name gives `targetMime`: its bytes
// as they are when the types (or their image kinds, none counting as one
// kind) agree; otherwise the bytes decoded as an image and written as
// `targetImage` (Invalid: the target cannot hold an image: "obj.typeErr").
struct ExportPlan {
  bool copyBytes = false;
  ImageBitmapType targetImage = ImageBitmapType::Invalid;
};
ExportPlan exportPlanFor(const wxString& targetMime, const wxString& objectMime);
