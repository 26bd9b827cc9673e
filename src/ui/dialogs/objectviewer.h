// The stored-object viewer: the stored objects of one open document in a
// sortable list of six columns, the selected one previewed as an image, and
// import, export, rename and remove. Modeless (the main window's command,
// which destroys it when it closes) or modal (the image dialog's chooser,
// ending with 4 when an object was chosen and 16 when it was closed).
//
// Rows keep node ids, never node pointers: an object removed meanwhile is
// looked up again and skipped. Every reach into the document happens under
// the document store lock. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/listctrl.h>
#include <wx/wx.h>

class Database;
class Node;
struct ObjectFields;

// What writing a stored object to a file came to.
enum class ExportOutcome { written, notWritten, typeError };
// Writes the object's body to `target`: its bytes as they are when the
// file's type and the object's agree (exportPlanFor), else decoded and saved
// in the file's image type; typeError (nothing written) when the file's type
// holds no image. A written file gets the object's file time ("mtime", else
// "c") as its modification time.
ExportOutcome exportObjectFile(Node* node, const wxString& target);

// The preview: the image drawn centred, scaled down to fit.
class ImagePanel : public wxPanel {
 public:
  ImagePanel(wxWindow* parent, const wxSize& size);
  // Decodes the object's body as an image (the body is released again);
  // shows it and returns its own size, or (-1, -1) when it is no image (the
  // previous preview stays).
  wxSize setPreview(Node* node);
  wxBitmap bitmap;

 private:
  void onPaint(wxPaintEvent& event);
};

struct ObjectRow {
  int32_t id = 0;
  wxString sizeText = "--";
};

class ObjectList : public wxListCtrl {
 public:
  // Lists every stored object of the document in id order.
  ObjectList(wxWindow* parent, wxWindowID id, Database* document);
  wxString OnGetItemText(long row, long column) const override;
  // Sorts ascending by the column (0-4; 5 does nothing), keeping the selection on its objects.
  void sortByColumn(int column);
  // The row's object; null when the row is past the end or its object is gone.
  Node* rowNode(long row) const;
  int32_t rowId(long row) const;
  void addRow(Node* node);
  // Removes the object from the document and its row from the list.
  void removeRow(long row);
  void setSizeText(long row, int width, int height);
  size_t rowCount() const { return rows.size(); }

  Database* document;
  std::vector<ObjectRow> rows;

 private:
  // The row's fields read from its node's header (under the lock); false when it is gone.
  bool fieldsOf(const ObjectRow& row, ObjectFields& fields) const;
};

class ObjectViewer : public wxDialog {
 public:
  enum : int {
    kIdList = 100,
    kIdSelect = 101,
    kIdImport = 103,
    kIdRename = 104,
    kIdExport = 105,
    kIdRemove = 106
  };

  ObjectViewer(wxWindow* parent, const wxPoint& position, const wxSize& size, Database* document);
  ~ObjectViewer() override;

  // The first selected row's reference ("12.png") and file name; false when none is selected.
  bool getSelection(wxString& url, wxString& name) const;
  std::vector<long> selectedRows() const;
  // Closes every viewer of the document: before the document closes.
  static void closeViewersOf(Database* document);

  // Told the ids of the objects about to be removed, so that pages showing
  // them let go of them first.
  std::function<void(const std::vector<int32_t>&)> objectsRemoving;

  Database* document;
  ObjectList* list;
  ImagePanel* preview;
  wxButton* selectButton;

 private:
  void closeViewer();
  void onContextMenu(wxListEvent& event);
  void onItemSelected(wxListEvent& event);
  void onItemActivated(wxListEvent& event);
  void onColumnClick(wxListEvent& event);
  void onRename(wxCommandEvent& event);
  void onExport(wxCommandEvent& event);
  void onRemove(wxCommandEvent& event);
  void onSelect(wxCommandEvent& event);
  void onImport(wxCommandEvent& event);
  void onCloseButton(wxCommandEvent& event);
  void onUpdateSelect(wxUpdateUIEvent& event);
  void onClose(wxCloseEvent& event);
  // Writes one object to a file the user names; false when the user cancelled.
  bool exportObject(long row);
  wxDECLARE_EVENT_TABLE();
};
