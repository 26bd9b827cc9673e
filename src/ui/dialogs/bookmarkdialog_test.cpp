#include "ui/dialogs/bookmarkdialog.h"

#include <wx/filedlg.h>

#include "store/database.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/clipboard.h"
#include "testsupport/window/filechooser.h"
#include "testsupport/window/messagebox.h"

namespace {

using guitest::realClick;
using guitest::runModal;

wxPoint middle(wxWindow* w) { return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); }

// A document saved as /home/u/docs/notes.vesk (only its file name matters to
// the dialog) and labelled controls.
class BookmarkDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* key :
         {"url.RelAdr", "bm.Editbl", "exp.CharsetUTF8", "exp.CharsetDefault", "b.OK", "b.Cancel"})
      stores.texts.set(key, wxString("text of ") + key);
    document.fileName = "/home/u/docs/notes.vesk";
  }
  // Shows a dialog that is not run modally and waits until it is on screen.
  void show(BookmarkDialog& dialog) {
    dialog.Show();
    ASSERT_TRUE(guitest::pumpUntil([&] { return dialog.IsShownOnScreen(); }));
    guitest::pump(100);
  }
  // A real click on the box of a check box.
  void tick(wxCheckBox* box) { realClick(box, wxPoint(8, box->GetSize().y / 2)); }

  guitest::ScopedStores stores;
  Database document{nullptr};
};

TEST_F(BookmarkDialogTest, RelativeFileLinkSurvivesTheRoundTrip) {
  BookmarkDialog dialog(nullptr, "file:///~./notes/a.html", "Notes", false, "utf8", &document);
  EXPECT_EQ(dialog.urlBox->GetValue(), "file:///../notes/a.html");
  EXPECT_TRUE(dialog.relativeBox->GetValue());
  EXPECT_EQ(dialog.getLabel(), "Notes");
  wxString absolute, relativeAgain;
  int code = runModal(dialog, [&] {
    tick(dialog.relativeBox);  // off: the absolute path
    guitest::pumpUntil([&] { return !dialog.relativeBox->GetValue(); });
    absolute = dialog.urlBox->GetValue();
    tick(dialog.relativeBox);  // on again: back to the relative path
    guitest::pumpUntil([&] { return dialog.relativeBox->GetValue(); });
    relativeAgain = dialog.urlBox->GetValue();
    realClick(dialog.FindWindow(kIdOk), middle(dialog.FindWindow(kIdOk)));
  });
  EXPECT_EQ(code, kResultOk);
  EXPECT_EQ(absolute, "file:////home/u/notes/a.html");
  EXPECT_EQ(relativeAgain, "file:///../notes/a.html");
  EXPECT_EQ(dialog.getUrl(), "file:///~./notes/a.html");
}

TEST_F(BookmarkDialogTest, EscapeAndTheCloseBoxCancel) {
  BookmarkDialog escape(nullptr, "http://example.org/", "E", false, "", &document);
  EXPECT_EQ(runModal(escape, [&] { guitest::typeKey(escape.urlBox, WXK_ESCAPE); }), kResultCancel);
  BookmarkDialog closeBox(nullptr, "http://example.org/", "E", false, "", &document);
  EXPECT_EQ(runModal(closeBox, [&] { closeBox.Close(); }), kResultCancel);
}

TEST_F(BookmarkDialogTest, NothingConvertsForADocumentNeverSaved) {
  Database fresh(nullptr);
  fresh.initNew();
  BookmarkDialog dialog(nullptr, "file:///~./a.html", "", false, "", &fresh);
  EXPECT_TRUE(dialog.relativeBox->GetValue());
  show(dialog);
  tick(dialog.relativeBox);
  ASSERT_TRUE(guitest::pumpUntil([&] { return !dialog.relativeBox->GetValue(); }));
  EXPECT_EQ(dialog.urlBox->GetValue(), "file:///../a.html");
}

TEST_F(BookmarkDialogTest, EditButtonShowsAndHidesTheFileOptions) {
  {
    BookmarkDialog dialog(nullptr, "file:///../a.html", "A", true, "cp1252", &document);
    EXPECT_TRUE(dialog.editableBox->GetValue());
    EXPECT_EQ(dialog.charsetList->GetSelection(), 1);
    show(dialog);
    EXPECT_TRUE(dialog.editableBox->IsShown());
    EXPECT_TRUE(dialog.charsetList->IsShown());
    wxWindow* edit = dialog.FindWindow(BookmarkDialog::kIdToggleEdit);
    realClick(edit, middle(edit));
    ASSERT_TRUE(guitest::pumpUntil([&] { return !dialog.editableBox->IsShown(); }));
    EXPECT_FALSE(dialog.charsetList->IsShown());
    realClick(edit, middle(edit));
    ASSERT_TRUE(guitest::pumpUntil([&] { return dialog.editableBox->IsShown(); }));
    EXPECT_TRUE(dialog.charsetList->IsShown());
  }
  BookmarkDialog plain(nullptr, "http://example.org/", "E", false, "utf8", &document);
  EXPECT_EQ(plain.charsetList->GetSelection(), 0);
  show(plain);
  EXPECT_FALSE(plain.editableBox->IsShown());
  EXPECT_FALSE(plain.charsetList->IsShown());
}

TEST_F(BookmarkDialogTest, OnlyAFileLinkComesBackEditable) {
  BookmarkDialog dialog(nullptr, "file:///../a.html", "A", true, "utf8", &document);
  int code = runModal(dialog, [&] {
    dialog.urlBox->SetFocus();
    dialog.urlBox->SelectAll();
    wxUIActionSimulator sim;
    sim.Text("http://example.org/");
    guitest::pumpUntil([&] { return dialog.urlBox->GetValue() == "http://example.org/"; });
    guitest::typeKey(dialog.urlBox, WXK_RETURN);
    if (dialog.IsModal()) realClick(dialog.FindWindow(kIdOk), middle(dialog.FindWindow(kIdOk)));
  });
  EXPECT_EQ(code, kResultOk);
  EXPECT_TRUE(dialog.editableBox->GetValue());
  EXPECT_EQ(dialog.getUrl(), "http://example.org/");
  EXPECT_FALSE(dialog.editableBox->GetValue());
}

// An address typed as the standard URL of a file names that absolute path,
// as it does everywhere else: it comes back in the stored form of the path,
// and the relative box makes it relative to the document's folder. An
// address the dialog itself showed stays as it is.
TEST_F(BookmarkDialogTest, TypedStandardFileUrlNamesItsAbsolutePath) {
  auto typeInto = [](BookmarkDialog& dialog, const char* text) {
    dialog.urlBox->SetFocus();
    dialog.urlBox->SelectAll();
    wxUIActionSimulator sim;
    sim.Text(text);
    return guitest::pumpUntil([&] { return dialog.urlBox->GetValue() == text; }, 10000);
  };
  BookmarkDialog typed(nullptr, "", "x", false, "", &document);
  int code = runModal(typed, [&] {
    EXPECT_TRUE(typeInto(typed, "file:///home/u/a.pdf"));
    realClick(typed.FindWindow(kIdOk), middle(typed.FindWindow(kIdOk)));
  });
  EXPECT_EQ(code, kResultOk);
  EXPECT_EQ(typed.getUrl(), "file:////home/u/a.pdf");

  BookmarkDialog relative(nullptr, "", "x", false, "", &document);
  wxString shown;
  code = runModal(relative, [&] {
    EXPECT_TRUE(typeInto(relative, "file:///home/u/docs/pics/a.png"));
    tick(relative.relativeBox);
    guitest::pumpUntil([&] { return relative.relativeBox->GetValue(); });
    shown = relative.urlBox->GetValue();
    realClick(relative.FindWindow(kIdOk), middle(relative.FindWindow(kIdOk)));
  });
  EXPECT_EQ(code, kResultOk);
  EXPECT_EQ(shown, "file:///pics/a.png");
  EXPECT_EQ(relative.getUrl(), "file:///pics/a.png") << "made relative by the dialog, kept relative";

  // The node's own relative link, shown and confirmed untouched.
  BookmarkDialog untouched(nullptr, "file:///pics/a.png", "x", false, "", &document);
  EXPECT_EQ(untouched.getUrl(), "file:///pics/a.png");
}

TEST_F(BookmarkDialogTest, ClipboardFillsAnEmptyDialogAndThePasteButton) {
  {
    // Opened empty while another program offers a web address: the dialog is
    // not on screen yet, so only the address is filled.
    ClipboardOffer offer("https://example.org/page", "");
    ASSERT_TRUE(offer.ready);
    BookmarkDialog dialog(nullptr, "", "", false, "", &document);
    EXPECT_EQ(dialog.urlBox->GetValue(), "https://example.org/page");
    EXPECT_EQ(dialog.getLabel(), "");
  }
  // The paste button with copied HTML on the clipboard: the first link's
  // address, and its text without tags in the label box on screen.
  ClipboardOffer offer(
      "<p>See <a class=\"x\" href=\"http://a.example/\">Some <b>bold</b> text</a> and "
      "<a href=\"http://b.example/\">B</a></p>",
      "text/html");
  ASSERT_TRUE(offer.ready);
  BookmarkDialog dialog(nullptr, "old", "old label", false, "", &document);
  show(dialog);
  wxWindow* paste = dialog.FindWindow(BookmarkDialog::kIdPaste);
  realClick(paste, middle(paste));
  ASSERT_TRUE(guitest::pumpUntil([&] { return dialog.urlBox->GetValue() == "http://a.example/"; }))
      << dialog.urlBox->GetValue();
  EXPECT_EQ(dialog.getLabel(), "Some bold text");
  // The clear button empties both.
  wxWindow* clear = dialog.FindWindow(BookmarkDialog::kIdClear);
  realClick(clear, middle(clear));
  ASSERT_TRUE(guitest::pumpUntil([&] { return dialog.urlBox->IsEmpty(); }));
  EXPECT_EQ(dialog.getLabel(), "");
}

TEST_F(BookmarkDialogTest, ScriptLinksOnTheClipboardAreNotTaken) {
  ClipboardOffer offer("<a href=\"javascript:alert(1)\">Click</a>", "text/html");
  ASSERT_TRUE(offer.ready);
  BookmarkDialog dialog(nullptr, "", "", false, "", &document);
  EXPECT_EQ(dialog.urlBox->GetValue(), "");
  show(dialog);
  wxWindow* paste = dialog.FindWindow(BookmarkDialog::kIdPaste);
  realClick(paste, middle(paste));
  guitest::pump(300);
  EXPECT_EQ(dialog.urlBox->GetValue(), "");
}

TEST_F(BookmarkDialogTest, ChosenFileBecomesARelativeOrAbsoluteLink) {
  // The file chooser gives back only a file that exists.
  ScratchFolder folder("bookmark");
  const std::string root = folder.path(), page = root + "/sub/page.html";
  folder.write("sub/page.html", "");
  ASSERT_TRUE(wxFileExists(page));
  document.fileName = root + "/notes.vesk";
  struct Case {
    bool saved, relative;
    std::string url;
  } cases[] = {
      {true, true, "file:///sub/page.html"},
      {true, false, "file:///" + page},
      {false, true, "file:///" + page},  // a new document has no folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.saved) + std::to_string(c.relative));
    Database fresh(nullptr);
    if (!c.saved) fresh.initNew();
    BookmarkDialog dialog(nullptr, "", "x", false, "", c.saved ? &document : &fresh);
    dialog.relativeBox->SetValue(c.relative);
    show(dialog);
    wxWindow* browse = dialog.FindWindow(BookmarkDialog::kIdBrowseFile);
    ASSERT_NE(browse, nullptr);
    wxTEST_DIALOG(
        {
          realClick(browse, middle(browse));
          guitest::pumpUntil([&] { return dialog.getLabel() == "page.html"; });
        },
        ChooseFile(page));
    EXPECT_EQ(dialog.urlBox->GetValue(), wxString(c.url));
    EXPECT_EQ(dialog.getLabel(), "page.html");
  }
}

}  // namespace
