// The stored-object viewer over a document saved in a scratch folder: import,
// preview, export (bytes copied or converted, the file time set), rename and
// remove as the user reaches them, sorting, the chooser's modal use, and the
// viewer closing with its document. Peers: cmp, file, stat and sqlite3.
#include "ui/dialogs/objectviewer.h"

#include <wx/filename.h>

#include "core/dateutil.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/filechooser.h"
#include "testsupport/window/guitest.h"
#include "testsupport/window/messagebox.h"
#include "ui/dialogs/gettextdialog.h"

namespace {

using guitest::realClick;

// The rename question, answered with a new name.
class EnterName : public wxExpectModalBase<GetTextDialog> {
 public:
  // The hook below is const, so the text the dialog offered is handed out through the pointer.
  // Null means the test does not want it.
  explicit EnterName(const wxString& name, wxString* shown = nullptr) : name(name), shown(shown) {}

 protected:
  // Called in place of showing the dialog. The returned value becomes the result of ShowModal, so
  // onRename goes on as if the user had confirmed.
  int OnInvoked(GetTextDialog* dialog) const override {
    if (shown) *shown = dialog->getTextValue();
    dialog->textCtrl->SetValue(name);
    return kResultOk;
  }

 private:
  wxString name;
  wxString* shown;
};

// Gives each test a document already saved to disk, so that sqlite3 can read it from outside, and
// a picture with known pixels and a known file time.
class ObjectViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document.initNew();
    document.fileName = wxString::FromUTF8(folder.file("notes.vesk"));
    ASSERT_TRUE(document.saveAll());
    // A 4 by 3 picture whose file was last changed at a known time.
    wxImage image(4, 3);
    // The products reach 180 and 160 at most, so they fit a colour byte.
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 3; ++y) image.SetRGB(x, y, 60 * x, 80 * y, 200);
    png = wxString::FromUTF8(folder.file("pic.png"));
    ASSERT_TRUE(image.SaveFile(png, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(parseUtcTimeText("2020-05-06 07:08:09", fileTime));
    // Set after saving, since writing the picture would replace the time. The import test follows
    // this time into the object and out to the exported files.
    ASSERT_TRUE(wxFileName(png).SetTimes(nullptr, &fileTime, nullptr));
  }
  // Runs before the fixture's members are destroyed, so no viewer is left holding a pointer to the
  // document when it goes.
  void TearDown() override { destroyTopLevelWindows(); }

  ObjectViewer* openViewer() {
    // On the heap, because a modeless viewer destroys itself when it closes.
    auto* viewer = new ObjectViewer(nullptr, wxDefaultPosition, wxSize(500, 250), &document);
    viewer->Show();
    // Simulated clicks need a window that is really on the screen, so the helper waits for that
    // and then lets pending events settle.
    EXPECT_TRUE(pumpUntil([&] { return viewer->IsShownOnScreen(); }));
    guitest::pump(100);
    return viewer;
  }
  // Sends the command the context menu would send, without opening the menu, whose own loop would
  // block the test.
  static void menu(ObjectViewer* viewer, int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    viewer->GetEventHandler()->ProcessEvent(command);
  }
  // A real click on the row, as the user selects it.
  static void clickRow(ObjectViewer* viewer, long row) {
    wxRect rect;
    ASSERT_TRUE(viewer->list->GetItemRect(row, rect));
    // Aims 20 pixels in from the left edge at half the row's height, well inside the row.
    realClick(viewer->list, rect.GetPosition() + wxPoint(20, rect.height / 2));
  }
  // Asks through the same method the list uses for drawing, so it sees what the user would see.
  std::string cell(ObjectViewer* viewer, long row, int column) {
    return viewer->list->OnGetItemText(row, column).utf8_string();
  }
  std::string sqlite(const std::string& sql) {
    // A separate process reads the file, so a change shows up only after saveAll.
    return runCommand({"sqlite3", "-batch", folder.file("notes.vesk"), sql}).out;
  }

  // Members are destroyed in reverse order, so the document goes before the folder that holds its
  // file and before the stores.
  guitest::ScopedStores stores;
  ScratchFolder folder{"objects"};
  Database document{nullptr};
  wxString png;
  wxDateTime fileTime;
};

TEST_F(ObjectViewerTest, ImportPreviewExportRenameAndRemove) {
  ObjectViewer* viewer = openViewer();
  EXPECT_EQ(viewer->list->GetItemCount(), 0);
  EXPECT_FALSE(viewer->selectButton->IsEnabled()) << "the modeless viewer selects nothing";
  wxTEST_DIALOG({ guitest::clickButton(viewer, ObjectViewer::kIdImport); }, ChooseFile(png));
  ASSERT_EQ(viewer->list->GetItemCount(), 1);
  Node* object = viewer->list->rowNode(0);
  ASSERT_NE(object, nullptr);
  // Copied now, because the id is still needed at the end, when the object has been deleted.
  const int32_t id = object->id;
  EXPECT_EQ(object->getAttr(Key::m), "image/png");
  EXPECT_EQ(object->getAttr(Key::fname), "pic.png");
  EXPECT_EQ(object->getAttr(Key::mtime), "2020-05-06 07:08:09");
  EXPECT_EQ(cell(viewer, 0, 0), std::to_string(id) + ".png");
  // The attribute holds UTC, but the cell shows local time, so the expected text is formatted in
  // the local zone.
  EXPECT_EQ(cell(viewer, 0, 3), fileTime.Format("%Y-%m-%d %H:%M:%S", wxDateTime::Local).utf8_string());
  // The picture size stays unknown until the row is selected and its body decoded.
  EXPECT_EQ(cell(viewer, 0, 5), "--");
  clickRow(viewer, 0);
  ASSERT_TRUE(pumpUntil([&] { return cell(viewer, 0, 5) == "W4 H3"; })) << cell(viewer, 0, 5);
  EXPECT_TRUE(viewer->preview->bitmap.IsOk());

  // Export: the same type copies the bytes, another image type converts, a
  // type that holds no image is refused.
  const std::string same = folder.file("out.png"), jpeg = folder.file("out.jpg"),
                    text = folder.file("out.txt");
  wxTEST_DIALOG({ menu(viewer, ObjectViewer::kIdExport); }, ChooseFile(wxString::FromUTF8(same)));
  // cmp exits with 0 only when both files are byte for byte the same, which proves a copy and not
  // a second encoding.
  EXPECT_EQ(runCommand({"cmp", png.utf8_string(), same}).exitCode, 0);
  // The format prints the modification time in seconds since the epoch, followed by a newline.
  EXPECT_EQ(runCommand({"stat", "-c", "%Y", same}).out, std::to_string(fileTime.GetTicks()) + "\n");
  wxTEST_DIALOG({ menu(viewer, ObjectViewer::kIdExport); }, ChooseFile(wxString::FromUTF8(jpeg)));
  // The file command judges by content, so a PNG merely named out.jpg would not pass.
  EXPECT_NE(runCommand({"file", "-b", jpeg}).out.find("JPEG image data"), std::string::npos);
  EXPECT_EQ(runCommand({"stat", "-c", "%Y", jpeg}).out, std::to_string(fileTime.GetTicks()) + "\n");
  wxString message;
  // Gives the message a known text, so that the check below can tell this error from another.
  stores.texts.set("obj.typeErr", "no image in that type");
  wxTEST_DIALOG({ menu(viewer, ObjectViewer::kIdExport); }, ChooseFile(wxString::FromUTF8(text)),
                wxExpectModal<MyMessage>(kResultOk, &message));
  EXPECT_EQ(message, "no image in that type");
  EXPECT_FALSE(wxFileExists(wxString::FromUTF8(text)));

  wxString shown;
  wxTEST_DIALOG({ menu(viewer, ObjectViewer::kIdRename); }, EnterName("kitten.png", &shown));
  EXPECT_EQ(shown, "pic.png");
  EXPECT_EQ(cell(viewer, 0, 1), "kitten.png");
  // The object already had a specific type, so the rename leaves it alone.
  EXPECT_EQ(object->getAttr(Key::m), "image/png");
  ASSERT_TRUE(document.saveAll());
  EXPECT_EQ(sqlite("select id from block where type = 2"), std::to_string(id) + "\n");

  std::vector<int32_t> told;
  viewer->objectsRemoving = [&](const std::vector<int32_t>& ids) { told = ids; };
  // Declined first, to show that the question comes before any deletion. The same command is then
  // confirmed.
  wxTEST_DIALOG({ menu(viewer, ObjectViewer::kIdRemove); }, wxExpectModal<MyMessage>(kResultNo));
  EXPECT_EQ(viewer->list->GetItemCount(), 1) << "No keeps the object";
  wxTEST_DIALOG({ menu(viewer, ObjectViewer::kIdRemove); }, wxExpectModal<MyMessage>(kResultYes));
  EXPECT_EQ(told, std::vector<int32_t>{id});
  EXPECT_EQ(viewer->list->GetItemCount(), 0);
  EXPECT_EQ(document.getNode(id), nullptr);
  ASSERT_TRUE(document.saveAll());
  EXPECT_EQ(sqlite("select count(*) from block where type = 2"), "0\n");
}

TEST_F(ObjectViewerTest, RenamingAnUntypedObjectGivesItTheNewNamesType) {
  // Made before the viewer opens, because the list reads the document's objects only once, in its
  // constructor.
  Node* object = document.newObject("application/octet-stream");
  object->setAttr(Key::fname, "blob");
  ObjectViewer* viewer = openViewer();
  clickRow(viewer, 0);
  // The object has no picture to decode, so the preview reports -1 each way. Waiting for this text
  // also ensures that the click has selected the row, which the rename needs.
  ASSERT_TRUE(pumpUntil([&] { return cell(viewer, 0, 5) == "W-1 H-1"; })) << "no image: no size";
  wxTEST_DIALOG({ menu(viewer, ObjectViewer::kIdRename); }, EnterName(""));
  EXPECT_EQ(object->getAttr(Key::fname), "blob") << "an empty name changes nothing";
  wxTEST_DIALOG({ menu(viewer, ObjectViewer::kIdRename); }, EnterName("photo.png"));
  EXPECT_EQ(object->getAttr(Key::fname), "photo.png");
  EXPECT_EQ(object->getAttr(Key::m), "image/png");
}

TEST_F(ObjectViewerTest, SortingKeepsTheSelectionOnItsObjects) {
  // The values are chosen so that sorting rules show. The sizes 900, 10000 and 80 would come out
  // as 10000, 80, 900 if compared as text, and B.gif comes before a.jpg only when case counts.
  struct Made {
    const char *name, *mime, *created;
    uint32_t size;
  } made[] = {{"b.png", "image/png", "2024-03-01 00:00:00", 900},
              {"B.gif", "image/gif", "2024-01-01 00:00:00", 10000},
              {"a.jpg", "image/jpeg", "2024-02-01 00:00:00", 80}};
  std::vector<int32_t> ids;
  for (const Made& m : made) {
    Node* object = document.newObject(m.mime);
    object->setAttr(Key::fname, m.name);
    object->setAttr(Key::c, m.created);
    object->setAttr(Key::sz, wxString::Format("%u", m.size));
    ids.push_back(object->id);
  }
  ObjectViewer* viewer = openViewer();
  viewer->list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // a.jpg
  auto order = [&] {
    std::vector<int32_t> rows;
    for (long r = 0; r < long(viewer->list->rowCount()); ++r) rows.push_back(viewer->list->rowId(r));
    return rows;
  };
  // The cases run in this order on one list. Column 5 expects the result of column 4 again,
  // because a click there changes nothing, and column 0 last brings back the order of creation.
  struct Case {
    int column;
    std::vector<int32_t> rows;
  } cases[] = {{1, {ids[1], ids[2], ids[0]}},
               {3, {ids[1], ids[2], ids[0]}},
               {4, {ids[2], ids[0], ids[1]}},
               {5, {ids[2], ids[0], ids[1]}},
               {0, {ids[0], ids[1], ids[2]}}};
  for (const Case& c : cases) {
    wxListEvent click(wxEVT_LIST_COL_CLICK, ObjectViewer::kIdList);
    click.m_col = c.column;
    click.SetEventObject(viewer->list);
    // Goes through the event handler, so it travels from the list to the dialog's event table as a
    // header click does.
    viewer->list->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(order(), c.rows) << c.column;
    std::vector<long> selected = viewer->selectedRows();
    ASSERT_EQ(selected.size(), 1u);
    // The selected row number changes from case to case, but it must keep pointing at a.jpg.
    EXPECT_EQ(viewer->list->rowId(selected[0]), ids[2]) << c.column;
  }
  // An object removed elsewhere is skipped, never read.
  document.deleteNode(ids[1]);
  EXPECT_EQ(cell(viewer, 1, 1), "");
  EXPECT_EQ(viewer->list->rowNode(1), nullptr);
  wxListEvent click(wxEVT_LIST_COL_CLICK, ObjectViewer::kIdList);
  click.m_col = 1;
  // Sorting must also get through a row whose object is gone, which then has nothing but its id to
  // sort by.
  viewer->list->GetEventHandler()->ProcessEvent(click);
}

TEST_F(ObjectViewerTest, TheModalChooserEndsWithTheChosenRow) {
  Node* object = document.newObject("image/png");
  object->setAttr(Key::fname, "dog.png");
  // On the stack, which works because a modal viewer ends its loop and does not destroy itself.
  ObjectViewer viewer(nullptr, wxDefaultPosition, wxSize(500, 250), &document);
  bool enabledWhileModal = false;
  const int code = guitest::runModal(viewer, [&] {
    pumpUntil([&] { return viewer.selectButton->IsEnabled(); });
    // Read inside the modal loop, because the button is enabled only while that runs.
    enabledWhileModal = viewer.selectButton->IsEnabled();
    wxRect rect;
    viewer.list->GetItemRect(0, rect);
    wxUIActionSimulator sim;
    // The simulator works in screen coordinates, while the row's rectangle is relative to the
    // list.
    sim.MouseMove(viewer.list->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
    guitest::pump(80);
    sim.MouseDblClick();
  });
  EXPECT_TRUE(enabledWhileModal);
  EXPECT_EQ(code, kResultOk);
  wxString url, name;
  // The first click of the double click selected the row, and the selection can still be read
  // after the loop has ended.
  ASSERT_TRUE(viewer.getSelection(url, name));
  EXPECT_EQ(url, wxString::Format("%d.png", int(object->id)));
  EXPECT_EQ(name, "dog.png");
  ObjectViewer closed(nullptr, wxDefaultPosition, wxSize(500, 250), &document);
  // Closing takes the other way out of a modal viewer, and its result must differ from that of a
  // choice.
  EXPECT_EQ(guitest::runModal(closed, [&] { closed.Close(); }), kResultCancel);
}

TEST_F(ObjectViewerTest, ViewersCloseWithTheirDocument) {
  ObjectViewer* viewer = openViewer();
  Database other(nullptr);
  // Another document's closing must leave this viewer open.
  ObjectViewer::closeViewersOf(&other);
  settle();
  EXPECT_TRUE(viewer->IsShown());
  ObjectViewer::closeViewersOf(&document);
  // The window is deleted only once events are processed, so the test polls the top-level windows
  // until no viewer remains and does not touch the pointer again.
  EXPECT_TRUE(pumpUntil([&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (dynamic_cast<ObjectViewer*>(w)) return false;
    return true;
  }));
}

TEST_F(ObjectViewerTest, APreviewPanelWithoutAreaIsSafe) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "zero");
  ImagePanel* panel = new ImagePanel(frame, wxSize(0, 0));
  panel->SetSize(0, 0);
  Node* object = document.newObject(wxString());
  ASSERT_TRUE(object->setBodyFromFile(png));
  // With no client area each side counts as 1, so the factor is 4 and the drawn bitmap shrinks to
  // 1 by 1. The returned size is still that of the picture.
  EXPECT_EQ(panel->setPreview(object), wxSize(4, 3));
  EXPECT_TRUE(panel->bitmap.IsOk());
  EXPECT_EQ(panel->setPreview(nullptr), wxSize(-1, -1));
  frame->Destroy();
}

}  // namespace
