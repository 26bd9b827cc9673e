/*
 * Shows a document's stored objects in a virtual list beside an image preview, and imports,
 * exports, renames and removes them. Rows hold only ids, so cells, previews and commands look the
 * node up again through ObjectList each time, under the store lock. Selecting a row sends its node
 * to the preview, and the picture size found there goes back into the row. Open viewers register
 * themselves, so that a closing document can shut its own and cut them off from it. Writing an
 * object to disk is a free function that needs no window.
 */
#include "ui/dialogs/objectviewer.h"

#include <algorithm>
#include <optional>

#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/statline.h>
#include <wx/wfstream.h>

#include "core/dateutil.h"
#include "core/inipropsimple.h"
#include "core/mime.h"
#include "store/database.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"
#include "ui/dialogs/gettextdialog.h"
#include "ui/dialogs/messagebox.h"
#include "ui/model/objectrows.h"

namespace {

const wxString imageWildcard =
    "Image files (*.jpg *.bmp *.gif *.png *.ico)|*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.ico";

// The constructor adds each viewer and the destructor takes it out, so the entries are viewers
// that still exist, including ones waiting for their deferred deletion.
std::vector<ObjectViewer*>& openViewers() {
  static std::vector<ObjectViewer*> viewers;
  return viewers;
}

// Reads the attributes without locking, so the caller must hold the store lock, as fieldsOf and
// getSelection do.
ObjectFields fieldsOfNode(Node* node) {
  ObjectFields f;
  f.id = node->id;
  f.fileName = node->getAttr(Key::fname);
  f.mimeType = node->getAttr(Key::m);
  f.fileTime = node->getAttr(Key::mtime);
  f.created = node->getAttr(Key::c);
  f.size = node->getULong(Key::sz);
  return f;
}

// The object's body decoded as an image of any type the decoders know;
// the body is released again.
wxImage decodeBody(Node* node) {
  wxImage image;
  // Held until the end: bytes refers to the node's own storage and the memory stream reads it
  // without a copy, so the body must stay in place until LoadFile is done. The image owns its
  // pixels and outlives releaseBody.
  DocumentStoreGuard lock;
  const std::string& bytes = node->body();
  if (!bytes.empty()) {
    wxLogNull quiet;  // a body that is no image is an answer, not an error
    wxMemoryInputStream in(bytes.data(), bytes.size());
    image.LoadFile(in, wxBITMAP_TYPE_ANY);
  }
  node->releaseBody();
  return image;
}

}  // namespace

// ---------------------------------------------------------------- ImagePanel

ImagePanel::ImagePanel(wxWindow* parent, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
  SetMinSize(size);
  // wxAutoBufferedPaintDC requires this style. The system then no longer erases the background, so
  // onPaint has to clear it.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &ImagePanel::onPaint, this);
}

// Returns the picture's own size, taken before scaling, while the bitmap is cut down to the panel.
// A null node or an undecodable body returns early and leaves the bitmap as it was.
wxSize ImagePanel::setPreview(Node* node) {
  if (!node) return wxSize(-1, -1);
  wxImage image = decodeBody(node);
  if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return wxSize(-1, -1);
  const int w = image.GetWidth(), h = image.GetHeight();
  // A panel not laid out yet (no client area) counts as one pixel each way.
  const wxSize client = GetClientSize();
  const double cw = std::max(client.x, 1), ch = std::max(client.y, 1);
  // The larger ratio decides, so both sides fit and the proportions hold. A 300 by 200 picture in
  // a 150 by 150 panel has ratios 2 and 1.33, so it becomes 150 by 100. A factor of 1 or less
  // means it already fits, and it is not enlarged.
  const double f = std::max(w / cw, h / ch);
  // The lower bound of 1 matters for very flat pictures: 1500 by 4 in a panel 150 wide has factor
  // 10, and 4 / 10 would truncate to a height of 0.
  if (f > 1) image.Rescale(std::max(int(w / f), 1), std::max(int(h / f), 1), wxIMAGE_QUALITY_NORMAL);
  bitmap = wxBitmap(image);
  Refresh();
  return wxSize(w, h);
}

void ImagePanel::onPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  if (!bitmap.IsOk()) return;
  const wxSize client = GetClientSize();
  // Half of the space left on each side: a 150 by 100 bitmap in a 150 by 150 panel is drawn at (0,
  // 25).
  dc.DrawBitmap(bitmap, (client.x - bitmap.GetWidth()) / 2, (client.y - bitmap.GetHeight()) / 2, true);
}

// ---------------------------------------------------------------- ObjectList

ObjectList::ObjectList(wxWindow* parent, wxWindowID id, Database* document)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL),
      document(document) {
  // The position in this table is the column number that wx later passes to OnGetItemText and that
  // a header click passes to sortByColumn, so the order here must match the column constants.
  const struct {
    const char* key;
    int width;
    wxListColumnFormat align;
  } columns[kObjectColumns] = {
      {"obj.ID", 100, wxLIST_FORMAT_LEFT},      {"obj.orgname", 100, wxLIST_FORMAT_LEFT},
      {"obj.mimetype", 80, wxLIST_FORMAT_LEFT}, {"obj.datetime", 140, wxLIST_FORMAT_LEFT},
      {"obj.bytes", 70, wxLIST_FORMAT_RIGHT},   {"obj.size", 100, wxLIST_FORMAT_RIGHT}};
  for (int c = 0; c < kObjectColumns; ++c)
    AppendColumn(constantText(columns[c].key), columns[c].align, columns[c].width);
  if (document) {
    // One lock covers the whole walk, because nextObject takes no argument and goes on from a
    // position that the document keeps. A null or closed document gives an empty list.
    DocumentStoreGuard lock;
    if (document->isOpen())
      for (Node* node = document->firstObject(); node; node = document->nextObject())
        rows.push_back({node->id});
  }
  // A virtual list stores no texts. It knows only this count and asks OnGetItemText for the cells,
  // so the count must be set again whenever rows grows or shrinks.
  SetItemCount(long(rows.size()));
}

// Rows can outlive their objects, so an id that finds no node, or a node of another type, counts
// as gone and leaves fields untouched.
bool ObjectList::fieldsOf(const ObjectRow& row, ObjectFields& fields) const {
  if (!document) return false;
  DocumentStoreGuard lock;
  Node* node = document->isOpen() ? document->getNode(row.id) : nullptr;
  if (!node || node->type != kBlockObject) return false;
  fields = fieldsOfNode(node);
  return true;
}

// The list calls this for the cells it draws. The fields are read from the node each time, so a
// changed attribute shows after a plain refresh. Only the size text comes from the row, because it
// is known only after a preview. A vanished object gives blank cells.
wxString ObjectList::OnGetItemText(long row, long column) const {
  if (row < 0 || size_t(row) >= rows.size()) return wxString();
  ObjectFields fields;
  if (!fieldsOf(rows[size_t(row)], fields)) return wxString();
  return objectCellText(fields, int(column), rows[size_t(row)].sizeText);
}

void ObjectList::sortByColumn(int column) {
  // The picture size column lies beyond this range, as ObjectFields has no value for it, and a
  // click there leaves the order alone.
  if (column < kColumnId || column > kColumnBytes) return;
  // The control keeps its selection by row number, which the sort makes meaningless, so the
  // selection is remembered as ids before any row moves.
  std::vector<int32_t> selected;
  for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
       i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    selected.push_back(rowId(i));
  std::vector<ObjectFields> fields(rows.size());
  {
    // fieldsOf takes the same lock again inside the loop, so the guard must allow nesting. Holding
    // it here keeps the document unchanged between the first row and the last.
    DocumentStoreGuard lock;
    for (size_t i = 0; i < rows.size(); ++i)
      if (!fieldsOf(rows[i], fields[i])) fields[i].id = rows[i].id;  // a vanished object sorts by its id
  }
  Freeze();
  // Each entry is an old row number in its new place: an order of 1, 2, 0 puts the old row 1 first
  // and the old row 0 last.
  const std::vector<size_t> order = sortedRowOrder(fields, column);
  std::vector<ObjectRow> sorted;
  sorted.reserve(rows.size());
  for (size_t i : order) sorted.push_back(rows[i]);
  rows.swap(sorted);
  // The selection stays with its objects, not with the places they had.
  for (long i = 0; i < long(rows.size()); ++i) {
    const bool on = std::find(selected.begin(), selected.end(), rows[size_t(i)].id) != selected.end();
    SetItemState(i, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
  }
  Thaw();
  Refresh();
}

// An id of 0 means there is no such row, and rowNode, removeRow and onRemove test for it.
int32_t ObjectList::rowId(long row) const {
  return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)].id : 0;
}

// The lock ends with this call, so callers take it again to read the node. After a dialog has run
// they must ask for the node anew, since it may have been deleted meanwhile.
Node* ObjectList::rowNode(long row) const {
  const int32_t id = rowId(row);
  if (!id || !document) return nullptr;
  DocumentStoreGuard lock;
  Node* node = document->isOpen() ? document->getNode(id) : nullptr;
  return node && node->type == kBlockObject ? node : nullptr;
}

// The row goes to the end whatever column the list was last sorted by, and stays there until the
// next sort.
void ObjectList::addRow(Node* node) {
  if (!node) return;
  rows.push_back({node->id});
  SetItemCount(long(rows.size()));
  Refresh();
}

void ObjectList::removeRow(long row) {
  const int32_t id = rowId(row);
  if (!id) return;
  {
    DocumentStoreGuard lock;
    // With no open document there is nothing to delete, but the row still goes.
    if (document && document->isOpen()) document->deleteNode(id);
  }
  rows.erase(rows.begin() + row);
  // The next row has just moved up into this place and would inherit the selected state. This runs
  // before the count shrinks, so the index is still valid even for the last row.
  SetItemState(row, 0, wxLIST_STATE_SELECTED);
  SetItemCount(long(rows.size()));
}

void ObjectList::setSizeText(long row, int width, int height) {
  if (row < 0 || size_t(row) >= rows.size()) return;
  // Kept in the row and not in the document, so it lasts as long as this list and moves with the
  // row when sorting.
  rows[size_t(row)].sizeText = previewSizeText(width, height);
  RefreshItem(row);
}

// ---------------------------------------------------------------- ObjectViewer

// clang-format off
wxBEGIN_EVENT_TABLE(ObjectViewer, wxDialog)
  EVT_LIST_ITEM_RIGHT_CLICK(ObjectViewer::kIdList, ObjectViewer::onContextMenu)
  EVT_LIST_ITEM_SELECTED(ObjectViewer::kIdList, ObjectViewer::onItemSelected)
  EVT_LIST_ITEM_ACTIVATED(ObjectViewer::kIdList, ObjectViewer::onItemActivated)
  EVT_LIST_COL_CLICK(ObjectViewer::kIdList, ObjectViewer::onColumnClick)
  EVT_MENU(ObjectViewer::kIdRename, ObjectViewer::onRename)
  EVT_MENU(ObjectViewer::kIdExport, ObjectViewer::onExport)
  EVT_MENU(ObjectViewer::kIdRemove, ObjectViewer::onRemove)
  EVT_BUTTON(ObjectViewer::kIdSelect, ObjectViewer::onSelect)
  EVT_BUTTON(ObjectViewer::kIdImport, ObjectViewer::onImport)
  EVT_BUTTON(wxID_CLOSE, ObjectViewer::onCloseButton)
  EVT_UPDATE_UI(ObjectViewer::kIdSelect, ObjectViewer::onUpdateSelect)
  EVT_CLOSE(ObjectViewer::onClose)
wxEND_EVENT_TABLE()
// clang-format on

ObjectViewer::ObjectViewer(wxWindow* parent, const wxPoint& position, const wxSize& size, Database* document)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), position, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER, "objectviewer"),
      document(document) {
  openViewers().push_back(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  list = new ObjectList(this, kIdList, document);
  preview = new ImagePanel(this, wxSize(150, 150));
  top->Add(list, 1, wxEXPAND);
  top->Add(preview, 0, wxALIGN_CENTER | wxALL, 5);
  sizer->Add(top, 1, wxEXPAND);
  sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdImport, constantText("obj.import")), 0, wxLEFT, 5);
  buttons->AddStretchSpacer(1);
  selectButton = new wxButton(this, kIdSelect, constantText("obj.Select"));
  buttons->Add(selectButton, 0, wxRIGHT, 5);
  buttons->Add(new wxButton(this, wxID_CLOSE, constantText("obj.close")), 0, wxRIGHT, 5);
  sizer->Add(buttons, 0, wxEXPAND | wxBOTTOM, 5);
  SetSizer(sizer);
  // Escape then acts as the close button and reaches closeViewer, so a modal viewer ends with
  // kResultCancel and not with the wx default code.
  SetEscapeId(wxID_CLOSE);
  Layout();
}

ObjectViewer::~ObjectViewer() {
  auto& viewers = openViewers();
  viewers.erase(std::remove(viewers.begin(), viewers.end(), this), viewers.end());
}

void ObjectViewer::closeViewersOf(Database* document) {
  // A copy, so that the loop does not depend on the registry, from which each viewer's destructor
  // erases an entry.
  const std::vector<ObjectViewer*> viewers = openViewers();
  for (ObjectViewer* viewer : viewers) {
    if (viewer->document != document) continue;
    // Destroy puts off deleting a dialog until idle time, so the viewer can still be repainted
    // after this call. That is why both document pointers are cleared next, and why they can be.
    viewer->closeViewer();
    viewer->document = nullptr;  // nothing of the closing document is read again
    viewer->list->document = nullptr;
  }
}

// Reads the list's selection and not a stored result, so the caller of a modal viewer can ask
// after ShowModal has returned, while the dialog object still exists. It also returns false when
// the selected object is gone.
bool ObjectViewer::getSelection(wxString& url, wxString& name) const {
  const std::vector<long> selected = selectedRows();
  if (selected.empty()) return false;
  ObjectFields fields;
  Node* node = list->rowNode(selected.front());
  if (!node) return false;
  {
    DocumentStoreGuard lock;
    fields = fieldsOfNode(node);
  }
  url = objectReference(fields.id, fields.mimeType);
  name = fields.fileName;
  return true;
}

// The rows come in ascending order, which onRemove relies on when it walks them backwards.
std::vector<long> ObjectViewer::selectedRows() const {
  std::vector<long> rows;
  for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
       i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(i);
  return rows;
}

// A modal viewer belongs to the code that called ShowModal, so it only ends its loop. A modeless
// one has no such owner and destroys itself.
void ObjectViewer::closeViewer() {
  if (IsModal())
    EndModal(kResultCancel);
  else
    Destroy();
}

void ObjectViewer::onClose(wxCloseEvent&) { closeViewer(); }

void ObjectViewer::onCloseButton(wxCommandEvent&) { closeViewer(); }

void ObjectViewer::onContextMenu(wxListEvent&) {
  wxMenu menu;
  menu.Append(kIdRename, constantText("obj.rename"));
  menu.Append(kIdExport, constantText("obj.export"));
  menu.Append(kIdRemove, constantText("obj.remove"));
  // PopupMenu returns only when the menu is dismissed, so the menu can live on the stack. The
  // chosen item arrives as a menu command in this dialog's event table.
  PopupMenu(&menu, ScreenToClient(wxGetMousePosition()));
}

void ObjectViewer::onItemSelected(wxListEvent& event) {
  const long row = event.GetIndex();
  // A row whose object is gone passes null, which gives (-1, -1), and the row's size text is set
  // from that as well.
  const wxSize size = preview->setPreview(list->rowNode(row));
  list->setSizeText(row, size.x, size.y);
}

void ObjectViewer::onItemActivated(wxListEvent&) {
  if (IsModal()) EndModal(kResultOk);
}

void ObjectViewer::onColumnClick(wxListEvent& event) { list->sortByColumn(event.GetColumn()); }

void ObjectViewer::onSelect(wxCommandEvent&) {
  if (IsModal())
    EndModal(kResultOk);
  else
    selectButton->Enable(false);
}

// Decided on each UI update, because the constructor cannot know whether Show or ShowModal will
// follow.
void ObjectViewer::onUpdateSelect(wxUpdateUIEvent& event) { event.Enable(IsModal()); }

void ObjectViewer::onImport(wxCommandEvent&) {
  if (!document || !document->isOpen()) return;
  wxFileDialog chooser(this, constantText("s.EnterFilename"), wxString(), wxString(),
                       imageWildcard + "|All files (*.*)|*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (chooser.ShowModal() != wxID_OK || chooser.GetPath().empty()) return;
  const wxString path = chooser.GetPath();
  Node* node;
  {
    DocumentStoreGuard lock;
    if (!document->isOpen()) return;
    // The object starts without a type. Only the file time is set below, and setBodyFromFile
    // supplies the type and the file name.
    node = document->newObject(wxString());
    if (!node) return;
    // A file that cannot be read leaves no empty object behind.
    if (!node->setBodyFromFile(path)) {
      document->deleteNode(node->id);
      wxLogError("%s", path);
      return;
    }
    // Kept as UTC text, in the form exportObjectFile parses to give the written file its old time
    // back.
    wxDateTime modified;
    if (wxFileName(path).GetTimes(nullptr, &modified, nullptr))
      node->setAttr(Key::mtime, utcTimeText(modified));
  }
  list->addRow(node);
}

ExportOutcome exportObjectFile(Node* node, const wxString& target) {
  if (!node) return ExportOutcome::notWritten;
  wxString mimeType, fileTime;
  {
    DocumentStoreGuard lock;
    mimeType = node->getAttr(Key::m);
    fileTime = node->getAttr(Key::mtime);
    if (fileTime.empty()) fileTime = node->getAttr(Key::c);
  }
  // The target's type comes from the name the user gave. A PNG object saved as out.png is copied,
  // as out.jpg it is converted, and as out.txt it is refused.
  const ExportPlan plan = exportPlanFor(mimeTypeOfFile(target), mimeType);
  bool written = false;
  if (plan.copyBytes) {
    DocumentStoreGuard lock;
    const std::string& bytes = node->body();
    wxFile out;
    // Each step runs only if the one before succeeded, and a short write or a failed close counts
    // as failure too. The body is released in either case.
    written =
        out.Create(target, true) && out.Write(bytes.data(), bytes.size()) == bytes.size() && out.Close();
    node->releaseBody();
  } else {
    const wxImage image = decodeBody(node);
    // Tested before the target type, so a body that is no image gives notWritten, and typeError is
    // left for a real image with an unsuitable target.
    if (!image.IsOk()) return ExportOutcome::notWritten;
    if (plan.targetImage == ImageBitmapType::Invalid) return ExportOutcome::typeError;
    written = image.SaveFile(target, static_cast<wxBitmapType>(int(plan.targetImage)));
  }
  if (!written) return ExportOutcome::notWritten;
  wxDateTime when;
  // An object without a readable time leaves the file with the time of writing.
  if (parseUtcTimeText(fileTime, when)) wxFileName(target).SetTimes(nullptr, &when, nullptr);
  return ExportOutcome::written;
}

bool ObjectViewer::exportObject(long row) {
  Node* node = list->rowNode(row);
  // True lets onExport go on with the next row. Only a cancelled chooser stops the run.
  if (!node) return true;
  wxString fileName;
  {
    DocumentStoreGuard lock;
    fileName = node->getAttr(Key::fname);
  }
  wxFileDialog chooser(this, constantText("s.EnterFilename"), wxString(), fileName, imageWildcard,
                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (chooser.ShowModal() != wxID_OK || chooser.GetPath().empty()) return false;
  // Optional, so that the busy cursor can be ended before the message box needs an answer.
  std::optional<wxBusyCursor> busy;
  busy.emplace();
  // The object may have gone while the chooser was open.
  if (exportObjectFile(list->rowNode(row), chooser.GetPath()) == ExportOutcome::typeError) {
    busy.reset();
    myMessageBox(constantText("obj.typeErr"), constantText("s.Title"), kStyleOk | kStyleError, this);
  }
  return true;
}

void ObjectViewer::onExport(wxCommandEvent&) {
  if (!document || !document->isOpen()) return;
  // The rows are exported one after another, each with its own chooser, and cancelling one skips
  // all that remain.
  for (long row : selectedRows())
    if (!exportObject(row)) break;
}

void ObjectViewer::onRename(wxCommandEvent&) {
  const std::vector<long> selected = selectedRows();
  if (selected.empty()) return;
  const long row = selected.front();
  Node* node = list->rowNode(row);
  if (!node) return;
  wxString old;
  {
    DocumentStoreGuard lock;
    old = node->getAttr(Key::fname);
  }
  GetTextDialog ask(this, constantText("s.EnterFilename"), constantText("s.Title"), old);
  if (ask.ShowModal() != kResultOk) return;
  const wxString name = ask.getTextValue();
  if (name.empty() || name == old) return;
  // Looked up again, because the object may have gone while the question was open.
  node = list->rowNode(row);
  if (!node) return;
  {
    DocumentStoreGuard lock;
    node->setAttr(Key::fname, name);
    // Only the generic type gives way to the one the new name suggests. An object already typed
    // image/png stays so even when it is renamed to cat.gif.
    if (node->getAttr(Key::m) == "application/octet-stream") node->setAttr(Key::m, mimeTypeOfFile(name));
  }
  list->Refresh();
}

void ObjectViewer::onRemove(wxCommandEvent&) {
  const std::vector<long> selected = selectedRows();
  if (selected.empty()) return;
  if (myMessageBox(constantText("obj.removeOK?"), constantText("s.Title"),
                   kStyleYes | kStyleNo | kStyleQuestion, this) != kResultYes)
    return;
  // Collected before anything is deleted, since the listener needs the ids while the objects still
  // exist.
  std::vector<int32_t> ids;
  for (long row : selected)
    if (int32_t id = list->rowId(row)) ids.push_back(id);
  if (objectsRemoving) objectsRemoving(ids);
  list->Freeze();
  // From the last row to the first, because each removal moves the later rows up. With rows 1 and
  // 3 selected, removing 1 first would turn the old row 4 into row 3 and delete the wrong object.
  for (auto row = selected.rbegin(); row != selected.rend(); ++row) list->removeRow(*row);
  list->Thaw();
  list->Refresh();
}
