#include "ui/model/objectrows.h"

#include <algorithm>

#include "core/dateutil.h"

wxString objectReference(int32_t id, const wxString& mimeType) {
  return wxString::Format("%d.", int(id)) + extensionForMime(mimeType);
}

wxString localTimeOf(const wxString& utcText) {
  wxDateTime when;
  if (!parseUtcTimeText(utcText, when)) return utcText;
  return when.Format(timestampFormat, wxDateTime::Local);
}

wxString objectCellText(const ObjectFields& fields, int column, const wxString& sizeText) {
  switch (column) {
    case kColumnId: return objectReference(fields.id, fields.mimeType);
    case kColumnName: return fields.fileName;
    case kColumnType: return fields.mimeType;
    case kColumnTime: return localTimeOf(fields.fileTime.empty() ? fields.created : fields.fileTime);
    case kColumnBytes: return wxString::Format("%lu", static_cast<unsigned long>(fields.size));
    case kColumnSize: return sizeText;
    default: return wxString();
  }
}

wxString previewSizeText(int width, int height) { return wxString::Format("W%d H%d", width, height); }

std::vector<size_t> sortedRowOrder(const std::vector<ObjectFields>& rows, int column) {
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto by = [&](auto key) {
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(rows[a]) < key(rows[b]); });
  };
  // Texts compare code unit by code unit (wxString's operator<).
  switch (column) {
    case kColumnId: by([](const ObjectFields& f) { return f.id; }); break;
    case kColumnName: by([](const ObjectFields& f) -> const wxString& { return f.fileName; }); break;
    case kColumnType: by([](const ObjectFields& f) -> const wxString& { return f.mimeType; }); break;
    case kColumnTime: by([](const ObjectFields& f) -> const wxString& { return f.created; }); break;
    case kColumnBytes: by([](const ObjectFields& f) { return f.size; }); break;
    default: break;
  }
  return order;
}

ExportPlan exportPlanFor(const wxString& targetMime, const wxString& objectMime) {
  ExportPlan plan;
  plan.targetImage = bitmapTypeForMime(targetMime);
  plan.copyBytes = targetMime == objectMime || plan.targetImage == bitmapTypeForMime(objectMime);
  return plan;
}
