// The image dialog: the addresses it shows and gives back, the detail rows,
// the choosers (a file, a stored object through the viewer, a style class).
#include "ui/dialogs/imagelinkdialog.h"

#include "core/scopedglobal.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/filechooser.h"
#include "testsupport/window/guitest.h"
#include "ui/model/dialoglayout.h"
#include "ui/controls/clickablelabel.h"
#include "ui/controls/imagebutton.h"
#include "ui/dialogs/objectviewer.h"

namespace {

using guitest::realClick;
using guitest::runModal;

wxPoint middle(wxWindow* w) { return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); }

// The stored-object chooser, answered with the row of that object.
class PickObject : public wxExpectModalBase<ObjectViewer> {
 public:
  explicit PickObject(int32_t id) : id(id) {}

 protected:
  int OnInvoked(ObjectViewer* viewer) const override {
    EXPECT_EQ(viewer->GetSize(), wxSize(500, 250));
    for (long row = 0; row < long(viewer->list->rowCount()); ++row)
      if (viewer->list->rowId(row) == id) {
        viewer->list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        return kResultOk;
      }
    return kResultCancel;
  }

 private:
  int32_t id;
};

class ImageLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ImageLinkDialog::showDetails = false;
    document.initNew();
    document.serial = 9;
    document.fileName = wxString::FromUTF8(folder.path() + "/sub/notes.vesk");
    folder.write("sub/keep", "");
    ASSERT_TRUE(document.saveAll());
  }
  static ImageLinkValues values(const wxString& url) {
    ImageLinkValues v;
    v.url = url;
    return v;
  }
  void show(wxDialog& dialog) {
    dialog.Show();
    ASSERT_TRUE(pumpUntil([&] { return dialog.IsShownOnScreen(); }));
    guitest::pump(100);
  }
  void click(wxDialog& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    realClick(button, middle(button));
  }

  guitest::ScopedStores stores;
  ScratchFolder folder{"imagelink"};
  Database document{nullptr};
};

TEST_F(ImageLinkTest, AddressesInAndOut) {
  struct Case {
    const char *stored, *shown;
    bool relative;
    const char* result;
  } cases[] = {
      {"/file/~./img/a.png?dbid=7", "/file/../img/a.png", true, "/file/~./img/a.png?dbid=9"},
      {"/file//home/u/a.png?dbid=7", "/file//home/u/a.png", false, "/file//home/u/a.png"},
      {"http://example.org/chart.png?w=2&h=3", "http://example.org/chart.png?w=2&h=3", false,
       "http://example.org/chart.png?w=2&h=3"},
      {"12.png", "12.png", false, "12.png"},
  };
  for (const Case& c : cases) {
    ImageLinkValues given = values(c.stored);
    given.align = 1;
    given.width = "20";
    given.height = "30";
    given.cssClass = "framed";
    given.alt = "an alt";
    ImageLinkDialog dialog(nullptr, given, &document);
    EXPECT_EQ(dialog.urlBox->GetValue(), c.shown) << c.stored;
    EXPECT_EQ(dialog.relativeBox->GetValue(), c.relative) << c.stored;
    EXPECT_EQ(dialog.relativeForm(), c.relative) << c.stored;
    EXPECT_EQ(runModal(dialog, [&] { click(dialog, kIdOk); }), kResultOk);
    const ImageLinkValues back = dialog.getValues();
    EXPECT_EQ(back.url, c.result) << c.stored;
    EXPECT_EQ(back.align, 1);
    EXPECT_EQ(back.width + "," + back.height, "20,30");
    EXPECT_EQ(back.cssClass, "framed");
    EXPECT_EQ(back.alt, "an alt");
  }
  // Unticked, the relative address becomes absolute, without the query.
  ImageLinkDialog dialog(nullptr, values("/file/~./img/a.png?dbid=7"), &document);
  show(dialog);
  realClick(dialog.relativeBox, wxPoint(8, dialog.relativeBox->GetSize().y / 2));
  ASSERT_TRUE(pumpUntil([&] { return !dialog.relativeBox->GetValue(); }));
  EXPECT_EQ(dialog.getValues().url, wxString::FromUTF8("/file/" + folder.path() + "/img/a.png"));
}

TEST_F(ImageLinkTest, AnEmbeddedImageKeepsItsAddress) {
  ImageLinkDialog dialog(nullptr, values("data:image/png;base64,iVBORw0KGgo="), &document);
  EXPECT_FALSE(dialog.urlBox->IsEnabled());
  EXPECT_FALSE(static_cast<ImageButton*>(dialog.FindWindow(ImageLinkDialog::kIdBrowseFile))->isActive());
  EXPECT_FALSE(static_cast<ImageButton*>(dialog.FindWindow(ImageLinkDialog::kIdChooseImported))->isActive());
  EXPECT_TRUE(dialog.altBox->IsEnabled());
  EXPECT_EQ(dialog.getValues().url, "data:image/png;base64,iVBORw0KGgo=");
}

TEST_F(ImageLinkTest, TheDetailRowsOpenAsTheLastDialogLeftThem) {
  stores.texts.set("img.More", "more");
  stores.texts.set("img.Less", "less");
  {
    ImageLinkDialog first(nullptr, values(""), &document);
    show(first);
    EXPECT_EQ(first.detailsLabel->GetLabel(), "more");
    EXPECT_FALSE(first.altBox->IsShown());
    realClick(first.detailsLabel, wxPoint(3, 3));
    ASSERT_TRUE(pumpUntil([&] { return first.altBox->IsShown(); }));
    EXPECT_EQ(first.detailsLabel->GetLabel(), "less");
  }
  ImageLinkDialog second(nullptr, values(""), &document);
  show(second);
  EXPECT_TRUE(second.altBox->IsShown());
  EXPECT_EQ(second.detailsLabel->GetLabel(), "less");
}

TEST_F(ImageLinkTest, ChosenFilesAndStoredObjectsFillTheAltOnlyWhenEmpty) {
  folder.write("sub/pics/cat.png", "");
  const wxString cat = wxString::FromUTF8(folder.file("sub/pics/cat.png"));
  Node* object = document.newObject("image/png");
  object->setAttr(Key::fname, "dog.png");
  ImageLinkDialog dialog(nullptr, values(""), &document);
  show(dialog);
  dialog.relativeBox->SetValue(true);
  wxTEST_DIALOG({ click(dialog, ImageLinkDialog::kIdBrowseFile); }, ChooseFile(cat));
  EXPECT_EQ(dialog.urlBox->GetValue(), "/file/pics/cat.png");
  EXPECT_EQ(dialog.altBox->GetValue(), "cat.png");
  EXPECT_EQ(dialog.getValues().url, "/file/pics/cat.png?dbid=9");
  wxTEST_DIALOG({ click(dialog, ImageLinkDialog::kIdChooseImported); }, PickObject(object->id));
  EXPECT_EQ(dialog.urlBox->GetValue(), wxString::Format("%d.png", int(object->id)));
  EXPECT_EQ(dialog.altBox->GetValue(), "cat.png") << "an alternative text is kept";
  EXPECT_EQ(dialog.getValues().url, wxString::Format("%d.png", int(object->id)));
  dialog.altBox->Clear();
  wxTEST_DIALOG({ click(dialog, ImageLinkDialog::kIdChooseImported); }, PickObject(object->id));
  EXPECT_EQ(dialog.altBox->GetValue(), "dog.png");
}

TEST_F(ImageLinkTest, AChangedStyleSheetIsReportedEvenWhenCancelled) {
  int asked = 0;
  ScopedGlobal<ImageLinkDialog::ClassChooser> chooser(ImageLinkDialog::classChooser(),
                                                      [&](wxWindow*, Database* doc) {
                                                        EXPECT_EQ(doc, &document);
                                                        ++asked;
                                                        ImageLinkDialog::ClassChoice choice;
                                                        choice.chosen = asked == 1;
                                                        choice.cssClass = "chosen";
                                                        choice.stylesChanged = asked == 1;
                                                        return choice;
                                                      });
  stores.texts.set("img.Class", "Class:");
  ImageLinkDialog::showDetails = true;
  ImageLinkDialog dialog(nullptr, values("12.png"), &document);
  const int code = runModal(dialog, [&] {
    click(dialog, ImageLinkDialog::kIdChooseClass);
    pumpUntil([&] { return asked == 1; });
    // The label's event again (a second real click this soon would count as a double click).
    guitest::clickButton(&dialog, ImageLinkDialog::kIdChooseClass);
    click(dialog, kIdCancel);
  });
  EXPECT_EQ(code, kResultCancel);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(dialog.classBox->GetValue(), "chosen");
  EXPECT_TRUE(dialog.stylesChanged) << "a later chooser that changed nothing does not hide the change";
}

}  // namespace
