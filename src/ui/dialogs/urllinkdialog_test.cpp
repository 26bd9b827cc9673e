// The link dialog as the user works it: its modes, the addresses it shows
// and gives back, the choosers, and the ways it ends.
#include "ui/dialogs/urllinkdialog.h"

#include "core/scopedglobal.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/clipboard.h"
#include "testsupport/window/filechooser.h"
#include "testsupport/window/guitest.h"
#include "testsupport/window/program.h"
#include "ui/model/dialoglayout.h"
#include "ui/dialogs/selectnodedialog.h"

namespace {

using guitest::realClick;
using guitest::runModal;

// The point counts from the window's own top-left corner, so a button of 80 by 24 pixels gives
// (40, 12).
wxPoint middle(wxWindow* w) { return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); }

// The node picker, answered with the first hit of a search for the text.
class PickNode : public wxExpectModalBase<SelectNodeDialog> {
 public:
  explicit PickNode(const wxString& search) : search(search) {}

 protected:
  // Runs in place of the picker's modal loop, and its return value becomes the result of
  // ShowModal(). The search goes through the button so that the dialog's own handler fills the
  // list. Without a hit there is no row 0 to select, so the picker is answered with Cancel.
  int OnInvoked(SelectNodeDialog* dialog) const override {
    dialog->searchText->SetValue(search);
    guitest::clickButton(dialog, SelectNodeDialog::idSearch);
    if (dialog->resultList->GetItemCount() == 0) return kResultCancel;
    dialog->resultList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    return kResultOk;
  }

 private:
  wxString search;
};

class UrlLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This must come before a test builds its dialog, because the constructor already looks at the
    // clipboard.
    clearClipboard();  // a link left on the clipboard would fill an empty dialog
    document.initNew();
    // Gives node 2 the caption that PickNode("Chapter") searches for. The expected address "2" and
    // shown text "Chapter One" in ChosenFilesFoldersAndNodes rest on this line.
    document.getNode(2)->setAttr(Key::cap, "Chapter One");
    // The name is set before saveAll() because relative addresses need a saved document. Its
    // folder is then the scratch folder, so files written there get short addresses such as
    // "pics/pic.PNG".
    document.fileName = wxString::FromUTF8(folder.path() + "/notes.vesk");
    ASSERT_TRUE(document.saveAll());
  }
  void show(UrlLinkDialog& dialog) {
    // Shown modeless, so the test body keeps control and can click and read the boxes. A failed
    // ASSERT here leaves only this helper; the calling test runs on.
    dialog.Show();
    ASSERT_TRUE(pumpUntil([&] { return dialog.IsShownOnScreen(); }));
    guitest::pump(100);
  }
  void click(UrlLinkDialog& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    realClick(button, middle(button));
  }
  // The address and anchor rows, the paste button: shown or not.
  static std::string rows(UrlLinkDialog& dialog) {
    // IsShown() reads each control's own flag. The three modes give "U-P" for 1, "-A-" for 2 and
    // "UAP" for 3.
    std::string shown;
    shown += dialog.urlBox->IsShown() ? 'U' : '-';
    shown += dialog.anchorBox->IsShown() ? 'A' : '-';
    shown += dialog.FindWindow(UrlLinkDialog::kIdPaste)->IsShown() ? 'P' : '-';
    return shown;
  }

  // Members are destroyed in reverse order: the document goes first, then the folder that holds
  // its file, and the stores last.
  guitest::ScopedStores stores;
  ScratchFolder folder{"urllink"};
  Database document{nullptr};
};

// An anchor without an address opens in mode 2 with Unlink disabled, while an address alone opens
// in mode 1. The second dialog is then switched once around the whole cycle.
TEST_F(UrlLinkTest, ModesFollowTheLinkAndTheSwitchCyclesThem) {
  {
    UrlLinkDialog anchorOnly(nullptr, "", "top", "", &document, nullptr);
    show(anchorOnly);
    EXPECT_EQ(anchorOnly.mode, 2);
    EXPECT_EQ(rows(anchorOnly), "-A-");
    EXPECT_EQ(wxWindow::FindFocus(), anchorOnly.anchorBox);
    EXPECT_EQ(anchorOnly.getUrl(), "");
    EXPECT_EQ(anchorOnly.getAnchor(), "top");
    EXPECT_FALSE(anchorOnly.FindWindow(UrlLinkDialog::kIdUnlink)->IsEnabled());
  }
  UrlLinkDialog dialog(nullptr, "http://a.org/", "", "", &document, nullptr);
  show(dialog);
  EXPECT_EQ(dialog.mode, 1);
  EXPECT_EQ(rows(dialog), "U-P");
  // Filled while the anchor row is hidden, to show that a hidden box keeps its text through the
  // switches and that getAnchor() goes by the mode.
  dialog.anchorBox->SetValue("part");
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    click(dialog, UrlLinkDialog::kIdSwitch);
    // Starting from mode 1, the loop expects 2, 3 and 1 again: for i = 1, (1 + 1) % 3 + 1 = 3, and
    // for i = 2, 3 % 3 + 1 = 1.
    const int expected = (i + 1) % 3 + 1;
    ASSERT_TRUE(pumpUntil([&] { return dialog.mode == expected; })) << i;
    seen.push_back(rows(dialog) + " " + dialog.getUrl().utf8_string() + " " +
                   dialog.getAnchor().utf8_string());
  }
  // A part that the mode leaves out is an empty string between the joining spaces. This explains
  // the two spaces in "-A-  part" and the space at the end of the last entry.
  EXPECT_EQ(seen, (std::vector<std::string>{"-A-  part", "UAP http://a.org/ part", "U-P http://a.org/ "}));
}

TEST_F(UrlLinkTest, AnAddressLeftAloneComesBackAsItCame) {
  // Each address would be at risk if it were decoded and encoded again. %FF is not valid UTF-8,
  // the lower-case digits of %e2%82%ac could return in upper case, "~./" is shown as "../", and
  // "+" could be taken for a space.
  const char* addresses[] = {"/file/~./pics/a%20b.png", "http://a.org/caf%C3%A9?q=a+b&r=%FF#frag",
                             "mailto:me@a.org", "http://a.org/%e2%82%ac", "12"};
  for (const char* address : addresses) {
    UrlLinkDialog dialog(nullptr, address, "", "", &document, nullptr);
    const int code = runModal(dialog, [&] { click(dialog, kIdOk); });
    EXPECT_EQ(code, kResultOk);
    EXPECT_EQ(dialog.getUrl(), address);
  }
  UrlLinkDialog decoded(nullptr, "/file/~./pics/a%20b.png", "", "", &document, nullptr);
  // Read before the dialog is shown, so the constructor alone has decoded the address: "~./"
  // became "../" and "%20" a space. It has also ticked the relative box.
  EXPECT_EQ(decoded.urlBox->GetValue(), "/file/../pics/a b.png");
  EXPECT_TRUE(decoded.relativeBox->GetValue());
  // Typed into: encoded again, "+", "#" and "@" kept.
  show(decoded);
  // The simulator sends keys to whichever window has the focus, so the dialog must be on screen
  // and the box focused first. With everything selected, the typed text replaces the old address
  // instead of adding to it.
  decoded.urlBox->SetFocus();
  decoded.urlBox->SelectAll();
  wxUIActionSimulator().Text("http://me@a.org/x y?a+b#c");
  ASSERT_TRUE(pumpUntil([&] { return decoded.urlBox->GetValue() == "http://me@a.org/x y?a+b#c"; }));
  // Only the space differs from what was typed; it became "%20".
  EXPECT_EQ(decoded.getUrl(), "http://me@a.org/x%20y?a+b#c");
}

TEST_F(UrlLinkTest, UnlinkEndsWithItsOwnCode) {
  UrlLinkDialog dialog(nullptr, "http://a.org/", "", "Link", &document, nullptr);
  EXPECT_TRUE(dialog.FindWindow(UrlLinkDialog::kIdUnlink)->IsEnabled());
  EXPECT_EQ(runModal(dialog, [&] { click(dialog, UrlLinkDialog::kIdUnlink); }), UrlLinkDialog::kResultUnlink);
  UrlLinkDialog cancel(nullptr, "http://a.org/", "", "", &document, nullptr);
  // Escape must give the Cancel result, distinct from the Unlink code above.
  EXPECT_EQ(runModal(cancel, [&] { guitest::typeKey(cancel.urlBox, WXK_ESCAPE); }), kResultCancel);
}

TEST_F(UrlLinkTest, ChosenFilesFoldersAndNodes) {
  folder.write("pics/pic.PNG", "");
  folder.write("report.pdf", "");
  folder.write("sub/keep", "");
  const wxString pic = wxString::FromUTF8(folder.file("pics/pic.PNG"));
  // The caller's shown text disables its box; a choice still replaces it.
  UrlLinkDialog dialog(nullptr, "", "", "given text", &document, nullptr);
  EXPECT_FALSE(dialog.shownTextBox->IsEnabled());
  show(dialog);
  wxTEST_DIALOG({ click(dialog, UrlLinkDialog::kIdBrowseFile); }, ChooseFile(pic));
  EXPECT_EQ(dialog.urlBox->GetValue(), "/file/" + pic) << "absolute while the relative box is unticked";
  EXPECT_EQ(dialog.getShownText(), "pic.PNG");
  // SetValue() sends no checkbox event, so the address stays as it is until the next file is
  // chosen.
  dialog.relativeBox->SetValue(true);
  wxTEST_DIALOG({ click(dialog, UrlLinkDialog::kIdBrowseFile); }, ChooseFile(pic));
  EXPECT_EQ(dialog.urlBox->GetValue(), "/file/pics/pic.PNG");
  EXPECT_EQ(dialog.getUrl(), "/file/pics/pic.PNG");
  wxTEST_DIALOG({ click(dialog, UrlLinkDialog::kIdBrowseFile); },
                ChooseFile(wxString::FromUTF8(folder.file("report.pdf"))));
  EXPECT_EQ(dialog.urlBox->GetValue(), "file:///report.pdf");
  {
    ScopedGlobal<std::function<wxString(wxWindow*)>> chooser(
        UrlLinkDialog::testSeamChooseFolder,
        [&](wxWindow*) { return wxString::FromUTF8(folder.file("sub")); });
    click(dialog, UrlLinkDialog::kIdBrowseFolder);
    ASSERT_TRUE(pumpUntil([&] { return dialog.urlBox->GetValue() == "file:///sub"; }));
  }
  EXPECT_EQ(dialog.urlBox->GetValue(), "file:///sub");
  EXPECT_EQ(dialog.getShownText(), "sub");
  wxTEST_DIALOG({ click(dialog, UrlLinkDialog::kIdBrowseNode); }, PickNode("Chapter"));
  EXPECT_EQ(dialog.urlBox->GetValue(), "2");
  EXPECT_EQ(dialog.getShownText(), "Chapter One");
  // Unticking the box makes the relative address absolute again.
  dialog.urlBox->SetValue("/file/pics/pic.PNG");
  // A real click is needed here, since it sends the event that converts the address. The x of 8
  // keeps the click near the left edge, where the check square is drawn.
  realClick(dialog.relativeBox, wxPoint(8, dialog.relativeBox->GetSize().y / 2));
  ASSERT_TRUE(pumpUntil([&] { return !dialog.relativeBox->GetValue(); }));
  EXPECT_EQ(dialog.urlBox->GetValue(), "/file/" + pic);
}

TEST_F(UrlLinkTest, AnEmptyDialogTakesALinkFromTheClipboard) {
  // The offer has to be on the clipboard before the dialog is built, because the address is taken
  // in the constructor.
  ClipboardOffer offer("https://example.org/page", "");
  ASSERT_TRUE(offer.ready);
  UrlLinkDialog dialog(nullptr, "", "", "", &document, nullptr);
  EXPECT_EQ(dialog.urlBox->GetValue(), "https://example.org/page");
  EXPECT_EQ(dialog.getShownText(), "") << "the dialog was not on screen: the text box counts as hidden";
}

}  // namespace
