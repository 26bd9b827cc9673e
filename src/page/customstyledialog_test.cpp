// The custom style dialogs with a recording browser for their preview: the
// class chooser's list and answer, the editor's sheets, edits, additions and
// deletions as the controls send them, what OK saves and Cancel drops, and
// the preview's address and post.
#include "page/customstyledialog.h"

#include <gtest/gtest.h>

#include <wx/testing.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "core/urlutil.h"
#include "store/database.h"
#include "store/node.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/dialoganswer.h"
#include "testsupport/window/pump.h"
#include "ui/model/dialoglayout.h"
#include "testsupport/window/fakewebcontrol.h"

namespace {

// Every test gets its own data folder with a master and an export sheet, an open document with a
// four-selector sheet, and recording browsers in the previews. A dialog must be made after SetUp,
// when the factory and both files are in place.
class StyleDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture only notes the pointers and deletes none of the browsers; the newest dialog's
    // browser is browsers.back().
    StyleEditPreviewPanel::testSeamBrowserFactory = [this](wxWindow* parent, wxWindowID id) {
      auto* browser = new FakeWebControl(parent, id);
      browsers.push_back(browser);
      return browser;
    };
    scratch.write("html/customstyles.css", "h1 {a:b}\n");
    scratch.write("html/export.css", "body {c:d}\n");
    document.initNew();
    // The ids, the element-bound class and the unsorted order are deliberate test data: the
    // chooser must leave out "p.c" and "#x", and the editor must list "#x" first although it is
    // written last.
    document.getStyleNode()->setBodyText(".note {color: red} .note:hover {x:y} p.c {a:b} #x {c:d}");
  }
  void TearDown() override {
    // The factory is static and captures this fixture, so leaving it set would let a later test
    // call into a destroyed object.
    StyleEditPreviewPanel::testSeamBrowserFactory = nullptr;
    settle();
  }

  // SetStringSelection sends no event, so the one a click would send is built by hand. A failed
  // ASSERT leaves only this helper; the test goes on.
  static void choose(wxListBox* list, const wxString& entry) {
    ASSERT_TRUE(list->SetStringSelection(entry)) << entry;
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetInt(list->GetSelection());
    event.SetString(entry);
    event.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(event);
  }
  // The entry is a position in the chooser, not a sheet number: without a document's sheet, entry
  // 1 is sheet 2.
  static void chooseSheet(CustomStylePanel* panel, int entry) {
    panel->setChooser->SetSelection(entry);
    wxCommandEvent event(wxEVT_CHOICE, CustomStylePanel::setChooserId);
    event.SetInt(entry);
    event.SetEventObject(panel->setChooser);
    panel->setChooser->GetEventHandler()->ProcessEvent(event);
  }
  // The user types into the declarations box.
  static void type(CustomStylePanel* panel, const wxString& text) {
    // SetValue leaves the box unmodified, as when the program fills it; MarkDirty sets the flag
    // that real typing would set.
    panel->preview->declarationsBox->SetValue(text);
    panel->preview->declarationsBox->MarkDirty();
  }
  // Takes the whole way through the controls: the add button shows the entry row with its prompt,
  // and Enter in the field must hide it again, whether or not the selector is accepted.
  static void addSelector(CustomStylePanel* panel, const wxString& selector) {
    pressButton(panel, CustomStylePanel::addId);
    EXPECT_TRUE(panel->entryRow->IsShown());
    EXPECT_EQ(panel->entryField->GetValue(), constantText("sty.EnterSelector"));
    panel->entryField->ChangeValue(selector);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, CustomStylePanel::entryId);
    enter.SetEventObject(panel->entryField);
    panel->entryField->GetEventHandler()->ProcessEvent(enter);
    EXPECT_FALSE(panel->entryRow->IsShown());
  }
  static std::vector<wxString> entries(wxListBox* list) {
    std::vector<wxString> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i));
    return out;
  }
  wxString documentSheet() { return document.getStyleNode()->bodyText(); }

  // The order of these members matters: dataSwap takes its path from scratch, so scratch must be
  // constructed first and is destroyed after it.
  ScratchFolder scratch{"styledialogs"};
  ScopedGlobal<wxString> dataSwap{dataFolder, scratch.wxPath() + "/"};
  ScopedGlobal<wxString> baseSwap{serverBaseUrl, "http://localhost:2345/"};
  Database document{nullptr};
  std::vector<FakeWebControl*> browsers;
};

TEST_F(StyleDialogs, ChooserListsTheClassesAndAnswersTheClassName) {
  CustomStyleDialog chooser(testFrame(), &document);
  EXPECT_EQ(entries(chooser.classList), (std::vector<wxString>{".note", ".note:hover"}));
  EXPECT_EQ(chooser.getSelectedClass(), "");
  EXPECT_EQ(chooser.preview->GetSelection(), 1) << "the browser page";
  choose(chooser.classList, ".note:hover");
  // ".note:hover" loses its dot and everything from the colon on, so both entries of this list
  // answer "note".
  EXPECT_EQ(chooser.getSelectedClass(), "note");
  EXPECT_EQ(chooser.preview->getText(), "x:y\n");
  EXPECT_TRUE(chooser.preview->declarationsBox->HasFlag(wxTE_READONLY));
  ASSERT_FALSE(browsers.empty());
  // The selector goes into the address with its colon escaped as %3A, while the dot stays as it
  // is.
  EXPECT_EQ(browsers.back()->calls.back(),
            "OpenURI http://localhost:2345/app/stylepreview?stylename=.note%3Ahover post text/plain");
}

TEST_F(StyleDialogs, EditorSavesOnlyTheChangedSheetsOnOk) {
  CustomStyleEditDialog editor(testFrame(), &document);
  CustomStylePanel* panel = editor.panel;
  EXPECT_EQ(panel->setChooser->GetCount(), 3u);
  // The list is sorted by character code: "#" comes before ".", and both before letters.
  EXPECT_EQ(entries(panel->selectorList), (std::vector<wxString>{"#x", ".note", ".note:hover", "p.c"}));
  EXPECT_EQ(panel->preview->getText(), constantText("sty.DeclarationsHelp"));

  // An edit is kept when another selector is chosen, and shows again.
  choose(panel->selectorList, ".note");
  EXPECT_EQ(panel->preview->getText(), "color: red\n");
  type(panel, "color: blue\nmargin: 0\n");
  // Leaving ".note" is what moves the typed text from the box into the style set; choosing it
  // again reads it back from there.
  choose(panel->selectorList, "p.c");
  EXPECT_EQ(panel->preview->getText(), "a:b\n");
  choose(panel->selectorList, ".note");
  EXPECT_EQ(panel->preview->getText(), "color: blue\nmargin: 0\n");

  // Added and deleted selectors; an empty one and an existing one add nothing.
  addSelector(panel, "h2 em");
  EXPECT_EQ(panel->selectorList->GetStringSelection(), "h2 em");
  // Typed without a final line end and followed by additions instead of a click in the list: the
  // edit must still be kept, as the saved "h2 em {font-style: normal; }" shows.
  type(panel, "font-style: normal");
  addSelector(panel, "");
  // Adding an existing selector only selects it; its declarations must not be emptied.
  addSelector(panel, "p.c");
  EXPECT_EQ(panel->selectorList->GetStringSelection(), "p.c");
  EXPECT_EQ(panel->preview->getText(), "a:b\n");
  choose(panel->selectorList, "#x");
  pressButton(panel, CustomStylePanel::deleteId);
  EXPECT_EQ(entries(panel->selectorList), (std::vector<wxString>{".note", ".note:hover", "h2 em", "p.c"}));
  type(panel, "typed after the deletion");  // belongs to no selector

  // The export sheet, changed too; the master sheet only looked at.
  chooseSheet(panel, 2);
  EXPECT_EQ(panel->currentSet, 2);
  EXPECT_EQ(entries(panel->selectorList), std::vector<wxString>{"body"});
  choose(panel->selectorList, "body");
  type(panel, "c:e");
  // Changing the sheet must first commit "c:e" to the export sheet, or the edit would be lost with
  // the box's text.
  chooseSheet(panel, 1);
  EXPECT_EQ(entries(panel->selectorList), std::vector<wxString>{"h1"});

  // wxTEST_DIALOG runs the answer in place of the modal loop. The button is pressed inside it
  // because the OK handler does the saving; the returned code alone would save nothing.
  wxTEST_DIALOG(editor.ShowModal(), DialogAnswer<CustomStyleEditDialog>([&](CustomStyleEditDialog* shown) {
                  pressButton(shown, kIdOk);
                  return kResultOk;
                }));
  EXPECT_TRUE(editor.documentStylesChanged);
  // A changed sheet is written as a whole in sorted order, each declaration followed by "; ", so
  // the untouched "p.c {a:b}" comes back as "p.c {a:b; }".
  EXPECT_EQ(
      documentSheet(),
      ".note {color: blue; margin: 0; }\n.note:hover {x:y; }\nh2 em {font-style: normal; }\np.c {a:b; }\n");
  EXPECT_EQ(scratch.read("html/export.css"), "body {c:e; }\n");
  // Rewriting would have turned this into "h1 {a:b; }", so the unchanged text proves that the file
  // was left alone.
  EXPECT_EQ(scratch.read("html/customstyles.css"), "h1 {a:b}\n") << "an unchanged sheet is not written";
}

TEST_F(StyleDialogs, PreviewShowsEditsBeforeTheyAreSavedAndCancelDropsThem) {
  CustomStyleEditDialog editor(testFrame(), &document);
  CustomStylePanel* panel = editor.panel;
  FakeWebControl* browser = browsers.back();
  choose(panel->selectorList, ".note");
  type(panel, "color: green");
  // Drops the calls made so far, so that the count below covers the page change alone.
  browser->calls.clear();
  // SetSelection sends the page-changing event, as a click on the tab does, and the typed text
  // must be in the style set before the preview is posted.
  panel->preview->SetSelection(1);
  ASSERT_EQ(browser->calls.size(), 1u);
  EXPECT_EQ(browser->calls[0],
            "OpenURI http://localhost:2345/app/stylepreview?stylename=.note post text/plain");
  // The recorded call shows the address and content type only, so the sheet is built here from set
  // 0, which must already hold the uncommitted-to-disk edit.
  EXPECT_NE(writeCustomStyles(*panel->styles, 0).Find(".note {color: green; }"), wxNOT_FOUND)
      << "the posted sheet";
  // A selector with blanks, non-ASCII letters and query characters.
  addSelector(panel, wxString::FromUTF8("h1 > .caf\xC3\xA9&x=1"));
  // A blank becomes %20, and the two UTF-8 bytes C3 A9 become %C3%A9. "&" and "=" must be escaped
  // too, or the server would read "x" as a second parameter.
  EXPECT_EQ(browser->calls.back(),
            "OpenURI http://localhost:2345/app/stylepreview?stylename=h1%20%3E%20.caf%C3%A9%26x%3D1 post "
            "text/plain");

  wxTEST_DIALOG(editor.ShowModal(), DialogAnswer<CustomStyleEditDialog>([&](CustomStyleEditDialog* shown) {
                  pressButton(shown, kIdCancel);
                  return kResultCancel;
                }));
  EXPECT_FALSE(editor.documentStylesChanged);
  EXPECT_EQ(documentSheet(), ".note {color: red} .note:hover {x:y} p.c {a:b} #x {c:d}");
}

// This database never gets initNew, so it counts as not open: the chooser offers two sheets and
// the panel starts on sheet 1.
TEST_F(StyleDialogs, WithoutADocumentTheMasterSheetIsEdited) {
  Database closed(nullptr);
  CustomStyleEditDialog editor(testFrame(), &closed);
  CustomStylePanel* panel = editor.panel;
  EXPECT_FALSE(panel->hasDocumentSet);
  EXPECT_EQ(panel->setChooser->GetCount(), 2u);
  EXPECT_EQ(panel->currentSet, 1);
  addSelector(panel, ".new");
  type(panel, "color: teal");
  // Sheet 1 alone has changed, which gives the mask 1 << 1 = 2.
  EXPECT_EQ(panel->saveAll(), 2);
  EXPECT_EQ(scratch.read("html/customstyles.css"), ".new {color: teal; }\nh1 {a:b; }\n");
  // With no document entry the positions shift by one, so entry 1 selects sheet 2.
  chooseSheet(panel, 1);
  EXPECT_EQ(panel->currentSet, 2);
}

TEST_F(StyleDialogs, ChooserTakesUpWhatItsEditorSaved) {
  CustomStyleDialog chooser(testFrame(), &document);
  // The editor saves the export sheet only: the chooser's list stays.
  wxTEST_DIALOG(pressButton(&chooser, CustomStyleDialog::editId),
                DialogAnswer<CustomStyleEditDialog>([&](CustomStyleEditDialog* editor) {
                  chooseSheet(editor->panel, 2);
                  addSelector(editor->panel, ".exported");
                  pressButton(editor, kIdOk);
                  return kResultOk;
                }));
  EXPECT_FALSE(chooser.stylesEdited);
  EXPECT_EQ(entries(chooser.classList), (std::vector<wxString>{".note", ".note:hover"}));
  // A selector without declarations is saved too, as an empty rule.
  EXPECT_EQ(scratch.read("html/export.css"), ".exported {}\nbody {c:d; }\n");

  // It saves the document's sheet with a new class selected: the list is
  // made again and shows it.
  wxTEST_DIALOG(pressButton(&chooser, CustomStyleDialog::editId),
                DialogAnswer<CustomStyleEditDialog>([&](CustomStyleEditDialog* editor) {
                  addSelector(editor->panel, ".added");
                  type(editor->panel, "color: navy");
                  pressButton(editor, kIdOk);
                  return kResultOk;
                }));
  EXPECT_TRUE(chooser.stylesEdited);
  EXPECT_EQ(entries(chooser.classList), (std::vector<wxString>{".added", ".note", ".note:hover"}));
  // Nothing was chosen in the chooser itself: the selection is the selector that was current in
  // the editor when OK was pressed.
  EXPECT_EQ(chooser.getSelectedClass(), "added");
  EXPECT_EQ(chooser.preview->getText(), "color: navy\n");
}

}  // namespace
