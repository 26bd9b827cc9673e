// The page view's toolbars and formatting commands against the recording
// browser control: each command id as its menu or tool sends it, what it
// sends to the page script and what it changes in the node; the pickers
// answered through the toolkit's modal-dialog hook; which format toolbar
// shows; the stored tool list of the edit toolbar.
#include <gtest/gtest.h>

#include <memory>

#include <gdk/gdk.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "core/urlutil.h"
#include "page/customstyledialog.h"
#include "page/model/pagecommands.h"
#include "page/recordingpage_test.h"
#include "page/tabpage.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/dialoganswer.h"
#include "testsupport/window/pump.h"
#include "ui/controls/colourpopup.h"
#include "ui/controls/fontchoice.h"
#include "ui/dialogs/fontpickers.h"
#include "ui/model/dialoglayout.h"

namespace {

using namespace pagecmd;

class FormatPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The face list is the system's, made with the first face box.
    if (fontFaceList.empty()) (new FontChoice(testFrame(), wxID_ANY))->Destroy();
    StyleEditPreviewPanel::testSeamBrowserFactory = [](wxWindow* parent, wxWindowID id) {
      return new FakeWebControl(parent, id);
    };
    document.initNew();
    document.serial = 7;
    document.setProjectAttr(Key::Fname, "Serif");
    document.setProjectAttr(Key::Fsize, "11");
    document.setProjectAttr(Key::fc, "102030");
    document.setProjectAttr(Key::bg, "FFFFF0");
    node = document.getNode(2);
    node->setAttr(Key::m, "text/html");
    page = newRecordingPage(&owner, &document, fake);
    testFrame()->SetSizer(new wxBoxSizer(wxVERTICAL));
    testFrame()->GetSizer()->Add(page, 1, wxEXPAND);
    testFrame()->Layout();
    fake->pageScript = [this](FakeWebControl& web, const wxString& command) {
      wxString line = command;
      if (command == "getFontName" || command == "getFontSize") {
        web.setElementValue("param1", answers[command]);
      } else {
        for (const char* p : {"param1", "param2"})
          if (!web.elementValue(p).empty()) line += "|" + web.elementValue(p);
      }
      sent.push_back(line);
    };
    page->showNode(node, 1);
    fake->currentUri = "http://localhost:2345/doc/7/1/2";
    buildPage();
  }
  void TearDown() override {
    testFrame()->SetSizer(nullptr);
    page->Destroy();
    settle();
    StyleEditPreviewPanel::testSeamBrowserFactory = nullptr;
  }

  // The node's own page: the protocol elements and the default inputs.
  void buildPage() {
    fake->newDocument();
    addProtocolElements(*fake, "...");
    fake->addElement("input", {{"id", "outlinermode"}, {"value", ""}});
    for (const char* id : {"curFont", "curFontsize", "curColor", "curBgcolor"})
      fake->addElement("input", {{"id", id}, {"value", ""}});
    fake->addElement("div", {{"id", "text"}});
  }
  // The command as a menu item or tool sends it to the page.
  void command(int id) {
    sent.clear();
    for (const char* p : {"param1", "param2"}) fake->setElementValue(p, "");
    wxCommandEvent event(wxEVT_MENU, id);
    page->GetEventHandler()->ProcessEvent(event);
  }
  // The colour popup the command opened; it is one of the page's children.
  ColourPopupMenu* openPopup() {
    for (wxWindow* child : page->GetChildren())
      if (auto* popup = dynamic_cast<ColourPopupMenu*>(child); popup && popup->IsShown()) return popup;
    return nullptr;
  }
  // A click on the red cell of the popup's palette (column 0, row 2).
  void clickRed(ColourPopupMenu* popup) {
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.m_x = 8 + 3;
    click.m_y = 31 + 2 * 19 + 3;
    click.SetEventObject(popup->panel);
    popup->panel->GetEventHandler()->ProcessEvent(click);
    settle();
  }
  wxString attr(int key) { return node->getAttr(key); }
  // A read-only face box shows a face only when it lists it.
  static wxString shownFace(const wxString& face) {
    return std::count(fontFaceList.begin(), fontFaceList.end(), face) ? face : wxString();
  }
  // A listed face that a read-only box selects by its name (the box finds
  // names without regard to case) and that is not `other`.
  static wxString someFace(const wxString& other = "Serif") {
    for (const wxString& face : fontFaceList) {
      if (face.IsSameAs(other, false)) continue;
      if (std::count_if(fontFaceList.begin(), fontFaceList.end(),
                        [&](const wxString& f) { return f.IsSameAs(face, false); }) == 1)
        return face;
    }
    return wxString();
  }

  ScopedGlobal<wxString> dataSwap{dataFolder, QUENVEL_BINARY_DIR "/Data/"};
  ScopedGlobal<uint16_t> portSwap{httpPort, 2345};
  ScopedGlobal<wxString> baseSwap{serverBaseUrl, "http://localhost:2345/"};
  IniPropSimple settings{""};
  ScopedGlobal<IniPropSimple*> settingsSwap{settingsIni, &settings};
  FakeOwner owner;
  Database document{nullptr};
  Node* node = nullptr;
  TabPage* page = nullptr;
  FakeWebControl* fake = nullptr;
  std::map<wxString, wxString> answers;
  std::vector<wxString> sent;
};

TEST_F(FormatPage, CommandsWithoutPickersSendTheirPageCommand) {
  struct Case {
    int id;
    const char* sent;
  } cases[] = {
      {bold, "bold"},
      {italic, "italic"},
      {underline, "underline"},
      {removeFormat, "removeFormat"},
      {horizontalRule, "newHR"},
      {pagecmd::unlink, "unlink"},
      {table2x2, "newTABLE|2|2"},
      {table2x3, "newTABLE|2|3"},
      {table2x4, "newTABLE|2|4"},
      {tableEditing, "enableTableEditing"},
      {indent, "indent"},
      {unindent, "unindent"},
      {unorderedList, "makeUL"},
      {orderedList, "makeOL"},
      {makeP, "makeP"},
      {makeDiv, "makeDIV"},
      {makePre, "makePRE"},
      {makeH1, "makeH1"},
      {makeH1 + 2, "makeH3"},
      {makeH6, "makeH6"},
      {undoBlocks, "undoBlocks"},
      {removeClass, "removeClass"},
      {alignLeft, "alignLeft"},
      {alignRight, "alignRight"},
      {alignCentre, "alignCentre"},
      {alignJustified, "alignJustified"},
  };
  for (const Case& c : cases) {
    command(c.id);
    EXPECT_EQ(sent, std::vector<wxString>{c.sent}) << c.id;
  }
  for (int key : {Key::Fname, Key::Fsize, Key::fc, Key::bg})
    EXPECT_EQ(node->getAttr(key), document.getProjectAttr(key));

  // Away from the node's own page nothing reaches the page.
  fake->currentUri = "https://example.org/";
  command(bold);
  command(table2x3);
  EXPECT_TRUE(sent.empty());
}

TEST_F(FormatPage, SelectionFontAndSizeGoThroughThePickers) {
  const wxString otherFace = someFace(someFace());
  struct Case {
    int id;
    const char* pageAnswer;   // what the page reports at the caret
    const char* pickerStart;  // what the picker starts with
    const char* chosen;       // the user's choice ("" keeps the start)
    int result;
    const char* sent;  // "" for nothing
  } cases[] = {
      {selectionFontSize, "", "11", "", kResultOk, ""},  // the node's size, unchanged: nothing
      {selectionFontSize, "", "11", "14", kResultOk, "fontSize|14pt"},
      {selectionFontSize, "150%", "150", "", kResultOk, ""},
      {selectionFontSize, "150%", "150", "120", kResultOk, "fontSize|120%"},
      {selectionFontSize, "12pt", "12", "14", kResultCancel, ""},
  };
  for (const Case& c : cases) {
    answers["getFontSize"] = c.pageAnswer;
    bool percentOffered = false;
    wxString start;
    wxTEST_DIALOG(command(c.id), DialogAnswer<FontSizeMenu>([&](FontSizeMenu* picker) {
                    start = picker->sizeCombo->GetValue();
                    percentOffered = picker->unitBox->IsItemEnabled(1);
                    if (*c.chosen) picker->sizeCombo->SetValue(c.chosen);
                    return c.result;
                  }));
    EXPECT_EQ(start, c.pickerStart) << c.pageAnswer;
    EXPECT_TRUE(percentOffered);
    std::vector<wxString> expected{"getFontSize"};
    if (*c.sent) expected.push_back(c.sent);
    EXPECT_EQ(sent, expected) << c.pageAnswer << " " << c.chosen;
  }

  // The face: the page's answer, else the node's; a new choice is sent.
  for (const wxString& atCaret : {wxString(), someFace()}) {
    answers["getFontName"] = atCaret;
    wxString start;
    wxTEST_DIALOG(command(selectionFont), DialogAnswer<FontMenu>([&](FontMenu* picker) {
                    start = picker->choice->GetValue();
                    picker->choice->SetValue(otherFace);
                    return kResultOk;
                  }));
    EXPECT_EQ(start, shownFace(atCaret.empty() ? wxString("Serif") : atCaret));
    EXPECT_EQ(sent, (std::vector<wxString>{"getFontName", "fontFamily|" + otherFace}));
  }
  EXPECT_EQ(attr(Key::Fname), "Serif") << "the selection's font is not the node's";
}

TEST_F(FormatPage, NodeFontPickersSetThePageDefaultAndTheNode) {
  // id 58: points only, the node's size; the face stays the node's.
  wxTEST_DIALOG(command(nodeFontSize), DialogAnswer<FontSizeMenu>([&](FontSizeMenu* picker) {
                  EXPECT_EQ(picker->sizeCombo->GetValue(), "11");
                  EXPECT_FALSE(picker->unitBox->IsItemEnabled(1));
                  picker->sizeCombo->SetValue("16");
                  return kResultOk;
                }));
  EXPECT_EQ(sent, std::vector<wxString>{"setDefaultFont"});
  EXPECT_EQ(fake->elementValue("curFontsize"), "16");
  EXPECT_EQ(attr(Key::Fsize), "16");
  EXPECT_EQ(attr(Key::Fname), "Serif");

  // A size that is no number is not applied.
  wxTEST_DIALOG(command(nodeFontSize), DialogAnswer<FontSizeMenu>([&](FontSizeMenu* picker) {
                  picker->sizeCombo->SetValue("big");
                  return kResultOk;
                }));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(attr(Key::Fsize), "16");

  // id 57: a face with the node's size.
  const wxString face = someFace();
  wxTEST_DIALOG(command(nodeFont), DialogAnswer<FontMenu>([&](FontMenu* picker) {
                  picker->choice->SetValue(face);
                  return kResultOk;
                }));
  EXPECT_EQ(sent, std::vector<wxString>{"setDefaultFont"});
  EXPECT_EQ(attr(Key::Fname), face);
  EXPECT_EQ(fake->elementValue("curFontsize"), "16");

  // id 64: the document's font.
  command(projectFont);
  EXPECT_EQ(attr(Key::Fname), "Serif");
  EXPECT_EQ(attr(Key::Fsize), "11");
  EXPECT_EQ(fake->elementValue("curFont"), "Serif");
}

TEST_F(FormatPage, ColoursGoToTheSelectionOrToThePageDefaults) {
  node->setAttr(Key::fc, "0000FF");
  struct Case {
    int id;
    const char* popupColour;
    const char* sent;
    int nodeKey;  // changed to FF0000, or 0
  } cases[] = {
      {textColour, "#0000FF", "textColour|#FF0000", 0},
      {highlight, "#FFFFF0", "highlight|#FF0000", 0},
      {nodeTextColour, "#0000FF", "setDefaultTextColor", Key::fc},
      {nodeBackground, "#FFFFF0", "setDefaultBGColor", Key::bg},
  };
  for (const Case& c : cases) {
    command(c.id);
    ColourPopupMenu* popup = openPopup();
    ASSERT_NE(popup, nullptr) << c.id;
    EXPECT_EQ(popup->panel->colour.GetAsString(wxC2S_HTML_SYNTAX), c.popupColour) << c.id;
    sent.clear();
    clickRed(popup);
    EXPECT_EQ(sent, std::vector<wxString>{c.sent}) << c.id;
    if (c.nodeKey)
      EXPECT_EQ(attr(c.nodeKey), "FF0000") << c.id;
    else
      EXPECT_EQ(attr(Key::fc), "0000FF") << "the selection's colours are not the node's";
  }
  EXPECT_EQ(fake->elementValue("curColor"), "FF0000");
  EXPECT_EQ(fake->elementValue("curBgcolor"), "FF0000");

  // The document's colours as the page defaults.
  command(projectColour);
  command(projectBackground);
  EXPECT_EQ(attr(Key::fc), "102030");
  EXPECT_EQ(attr(Key::bg), "FFFFF0");
  EXPECT_EQ(fake->elementValue("curBgcolor"), "FFFFF0");

  // An answer event without a colour, and an invalid one, do nothing.
  sent.clear();
  wxCommandEvent empty(wxEVT_MENU, textColourChosen);
  page->GetEventHandler()->ProcessEvent(empty);
  wxCommandEvent invalid(wxEVT_MENU, textColourChosen);
  invalid.SetClientData(new wxColour());
  page->GetEventHandler()->ProcessEvent(invalid);
  EXPECT_TRUE(sent.empty());
}

TEST_F(FormatPage, FontToolbarBoxesSetThePageDefaults) {
  node->setAttr(Key::m, "text/plain");
  node->setAttr(Key::Fname, someFace());
  page->switchToEdit();
  ASSERT_NE(page->fontTools(), nullptr);
  EXPECT_EQ(page->fontFaceBox()->GetValue(), someFace());
  EXPECT_EQ(page->fontSizeBox()->GetValue(), "11");
  EXPECT_EQ(page->fontSizeBox()->GetCount(), 18u);

  auto sendBox = [&](wxWindow* box, wxEventType type, const wxString& text) {
    sent.clear();
    wxCommandEvent event(type, box->GetId());
    event.SetString(text);
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
  };
  sendBox(page->fontFaceBox(), wxEVT_COMBOBOX, "Sans");
  EXPECT_EQ(sent, std::vector<wxString>{"setDefaultFont"});
  EXPECT_EQ(fake->elementValue("curFont"), "Sans");
  EXPECT_EQ(attr(Key::Fname), "Sans");

  // The size box takes whole numbers, chosen or typed and entered.
  page->fontSizeBox()->SetValue("14");
  sendBox(page->fontSizeBox(), wxEVT_TEXT_ENTER, "");
  EXPECT_EQ(sent, std::vector<wxString>{"setDefaultFont"});
  EXPECT_EQ(attr(Key::Fsize), "14");
  sendBox(page->fontSizeBox(), wxEVT_COMBOBOX, "18");
  EXPECT_EQ(attr(Key::Fsize), "18");
  for (const char* bad : {"12pt", "1.5", ""}) {
    page->fontSizeBox()->SetValue(bad);
    sendBox(page->fontSizeBox(), wxEVT_TEXT_ENTER, "");
    EXPECT_TRUE(sent.empty()) << bad;
  }
  EXPECT_EQ(attr(Key::Fsize), "18");

  // id 10: the document's font, shown in both boxes.
  command(projectFontBox);
  EXPECT_EQ(attr(Key::Fname), "Serif");
  EXPECT_EQ(page->fontSizeBox()->GetValue(), "11");

  // A page without the default inputs leaves the node alone.
  fake->newDocument();
  fake->addElement("input", {{"id", "cmd"}, {"value", ""}});
  fake->addElement("input", {{"id", "btnCmd"}, {"type", "button"}});
  sendBox(page->fontFaceBox(), wxEVT_COMBOBOX, "Sans");
  EXPECT_EQ(attr(Key::Fname), "Serif");
}

TEST_F(FormatPage, CustomStyleClassesAndTheReloadAfterEditing) {
  document.getStyleNode()->setBodyText(".note {color: red} .note:hover {x:y} p.c {a:b} #x {c:d}");
  struct Case {
    int id;
    const char* choose;  // the class list's entry ("" none)
    int result;
    bool edited;  // the chooser's editor saved the document's sheet
    const char* sent;
  } cases[] = {
      {customStyle, ".note", kResultOk, false, "customStyle|note"},
      {addClass, ".note:hover", kResultOk, false, "addClass|note"},
      {customStyle, "", kResultOk, false, ""},
      {addClass, ".note", kResultCancel, false, ""},
      {customStyle, ".note", kResultCancel, true, ""},  // reloads all the same
  };
  for (const Case& c : cases) {
    fake->calls.clear();
    std::vector<wxString> listed;
    wxTEST_DIALOG(command(c.id), DialogAnswer<CustomStyleDialog>([&](CustomStyleDialog* chooser) {
                    for (unsigned i = 0; i < chooser->classList->GetCount(); ++i)
                      listed.push_back(chooser->classList->GetString(i));
                    if (*c.choose) chooser->classList->SetStringSelection(c.choose);
                    chooser->stylesEdited = c.edited;
                    return c.result;
                  }));
    EXPECT_EQ(listed, (std::vector<wxString>{".note", ".note:hover"}));
    EXPECT_EQ(sent, *c.sent ? std::vector<wxString>{c.sent} : std::vector<wxString>{}) << c.choose;
    const bool reloaded = std::find(fake->calls.begin(), fake->calls.end(),
                                    "OpenURI http://localhost:2345/doc/7/1/2") != fake->calls.end();
    EXPECT_EQ(reloaded, c.edited) << c.choose;
    fake->currentUri = "http://localhost:2345/doc/7/1/2";
  }
}

TEST_F(FormatPage, EditToolbarIsBuiltFromTheStoredList) {
  struct Case {
    const char* stored;      // nullptr: no entry
    std::vector<int> shown;  // tool ids, -1 a separator, -2 a spacer
  } cases[] = {
      {nullptr,
       {11, 12, 13, 15, 17, 18, 19, 20, 21, -1, 22, 23, 33, 25, 34, 35, 36, 30, 31, 49, 54, -1, 56, 63}},
      {"5,0,23,99,-8,1", {17, -1, -2, 11}},
  };
  for (const Case& c : cases) {
    settings.remove("edittoolbar");
    if (c.stored) settings.set("edittoolbar", c.stored);
    TabPage* fresh = new TabPage(testFrame(), &owner, &document, 1, [](wxWindow* parent, wxWindowID id) {
      return new FakeWebControl(parent, id);
    });
    fresh->showNode(node, 1);
    static_cast<FakeWebControl*>(fresh->browser())->currentUri = "http://localhost:2345/doc/7/1/2";
    fresh->switchToEdit();
    wxAuiToolBar* bar = fresh->editTools();
    ASSERT_NE(bar, nullptr);
    std::vector<int> shown;
    for (size_t i = 0; i < bar->GetToolCount(); ++i) {
      wxAuiToolBarItem* item = bar->FindToolByIndex(int(i));
      const int kind = item->GetKind();
      shown.push_back(kind == wxITEM_SEPARATOR                        ? -1
                      : kind == wxITEM_NORMAL || kind == wxITEM_CHECK ? item->GetId()
                                                                      : -2);
    }
    EXPECT_EQ(shown, c.shown) << (c.stored ? c.stored : "default");
    if (!c.stored)
      EXPECT_EQ(settings.get("edittoolbar"), "1,2,3,4,5,6,7,8,9,0,10,11,12,13,14,15,16,17,18,19,20,0,21,22");
    fresh->Destroy();
    settle();
  }
}

TEST_F(FormatPage, EditModeShowsTheFormatToolbarOfTheNodesType) {
  wxSizer* sizer = page->GetSizer();
  auto at1 = [&]() -> wxWindow* {
    return sizer->GetItemCount() > 2 ? sizer->GetItem(size_t(1))->GetWindow() : nullptr;
  };
  node->setAttr(Key::m, "text/plain");
  node->setAttr(Key::Fsize, "13");
  page->switchToEdit();
  EXPECT_EQ(at1(), page->fontTools());
  EXPECT_EQ(page->fontSizeBox()->GetValue(), "13");
  EXPECT_EQ(page->editTools(), nullptr) << "made when first needed";
  EXPECT_TRUE(page->pageTools()->GetToolToggled(pagecmd::edit));
  EXPECT_FALSE(page->pageTools()->GetToolToggled(pagecmd::view));

  // Another node, HTML, in edit mode: the edit toolbar takes the place.
  Node* html = document.newNode(1);
  html->setAttr(Key::m, "text/html");
  page->showNode(html, 1);
  fake->currentUri = wxString::Format("http://localhost:2345/doc/7/1/%d", html->id);
  buildPage();
  ASSERT_TRUE(page->isEditMode());
  EXPECT_EQ(at1(), page->editTools());
  EXPECT_FALSE(page->fontTools()->IsShown());
  EXPECT_EQ(sizer->GetItemCount(), 3u);

  // The View and Edit tools.
  wxCommandEvent tool(wxEVT_TOOL, pagecmd::view);
  page->GetEventHandler()->ProcessEvent(tool);
  EXPECT_EQ(sizer->GetItemCount(), 2u) << "no format toolbar in view mode";
  EXPECT_FALSE(page->editTools()->IsShown());
  wxCommandEvent editTool(wxEVT_TOOL, pagecmd::edit);
  page->GetEventHandler()->ProcessEvent(editTool);
  EXPECT_EQ(at1(), page->editTools());
  EXPECT_FALSE(page->fontTools()->IsShown());
  EXPECT_EQ(sizer->GetItemCount(), 3u);

  // The update-UI of tools 1 and 2 follows the mode.
  wxUpdateUIEvent update(pagecmd::view);
  page->GetEventHandler()->ProcessEvent(update);
  EXPECT_TRUE(update.GetSetChecked());
  EXPECT_FALSE(update.GetChecked());

  // A read-only node returns the page to view mode, without the Edit tool.
  html->setInt(Key::ro, 1);
  page->reload();
  EXPECT_FALSE(page->isEditMode());
  EXPECT_FALSE(page->pageTools()->GetToolEnabled(pagecmd::edit));
  EXPECT_EQ(sizer->GetItemCount(), 2u);
}

}  // namespace

namespace {

TEST_F(FormatPage, DropDownsOpenUnderTheToolLeftOfThePointerAndSendTheirItems) {
  page->switchToEdit();
  wxAuiToolBar* bar = page->editTools();
  ASSERT_NE(bar, nullptr);
  testFrame()->Raise();
  pumpUntil([&] { return bar->IsShownOnScreen(); });
  const wxRect tool = bar->GetToolRect(alignment);
  ASSERT_FALSE(tool.IsEmpty());
  wxUIActionSimulator pointer;
  const wxPoint over = bar->ClientToScreen(tool.GetPosition() + wxPoint(tool.width / 2, tool.height / 2));
  pointer.MouseMove(over);
  ASSERT_TRUE(pumpUntil([&] { return wxGetMousePosition() == over; }, 5000));
  const wxPoint at = page->ClientToScreen(page->dropDownPosition(alignment));
  EXPECT_EQ(at.x, over.x - 30);
  EXPECT_EQ(at.y, bar->ClientToScreen(wxPoint(0, tool.y + tool.height - 1)).y);

  // The paragraph menu, in its order, with its two separators.
  std::unique_ptr<wxMenu> menu(page->makeDropDown(paragraph));
  std::vector<wxString> items;
  for (wxMenuItem* item : menu->GetMenuItems())
    items.push_back(item->IsSeparator() ? wxString("-")
                                        : wxString::Format("%d %s", item->GetId(), item->GetItemLabelText()));
  EXPECT_EQ(items, (std::vector<wxString>{"38 Division", "37 Paragraph", "39 Preformatted text",
                                          "40 Heading 1", "41 Heading 2", "42 Heading 3", "43 Heading 4",
                                          "44 Heading 5", "45 Heading 6", "-", "46 Remove the block format",
                                          "47 Remove the class", "-", "48 Add a class..."}));
  EXPECT_EQ(page->makeDropDown(bold), nullptr);

  // The tool's click opens the menu; once it is open, the keyboard chooses
  // its first item.
  wxTimer keys;
  int presses = 0;
  keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxUIActionSimulator typing;
    typing.Char(presses++ == 0 ? WXK_DOWN : WXK_RETURN);
    if (presses == 2) keys.Stop();
  });
  auto opened = [&](wxMenuEvent& event) {
    event.Skip();
    if (!keys.IsRunning() && presses == 0) keys.Start(300);
  };
  page->Bind(wxEVT_MENU_OPEN, opened);
  wxTimer fallback;  // should the toolkit not tell: the menu never stays open for ever
  fallback.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (presses == 0 && !keys.IsRunning()) keys.Start(300);
  });
  fallback.StartOnce(10000);
  command(alignment);
  page->Unbind(wxEVT_MENU_OPEN, opened);
  keys.Stop();
  pumpUntil([&] { return !sent.empty(); }, 5000);
  EXPECT_EQ(sent, std::vector<wxString>{"alignLeft"});
}

}  // namespace
