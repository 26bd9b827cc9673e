// The export dialog over a real groups bar and outline tree: the controls as
// they start, the output and image choices, the links box that outlives a
// dialog, the node each range takes, OK's outcomes and the file chooser.
#include "app/exportdialog.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include "core/folders.h"
#include "core/inifile.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "html/linkify.h"
#include "store/database.h"
#include "store/format.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/store.h"
#include "testsupport/window/dialoganswer.h"
#include "testsupport/window/filechooser.h"
#include "testsupport/window/panelstandin.h"
#include "testsupport/window/pump.h"
#include "tree/groupcontainer.h"
#include "tree/treepanel.h"
#include "ui/controls/imagebutton.h"
#include "ui/controls/treeiconlist.h"
#include "ui/dialogs/messagebox.h"

namespace {

// While it lives, every message box of the program is answered with OK
// without being shown, and its message kept; other dialogs show as usual.
class MessageRecorder : public wxModalDialogHook {
 public:
  MessageRecorder() { Register(); }
  ~MessageRecorder() override { Unregister(); }
  std::vector<wxString> shown;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* box = dynamic_cast<MyMessage*>(dialog);
    if (!box) return wxID_NONE;
    shown.push_back(static_cast<wxStaticText*>(box->FindWindow("staticText"))->GetLabel());
    return kResultOk;
  }
  void Exit(wxDialog*) override {}
};

// The main window as the dialog sees it: a groups bar and an outline tree
// over the document, in a frame of their own.
class ExportMain : public PanelStandIn {
 public:
  explicit ExportMain(Database* db) {
    frame = new wxFrame(nullptr, wxID_ANY, "export", wxPoint(20, 20), wxSize(300, 400));
    bar = new GroupContainer(frame, wxID_ANY, this, nullptr, db);
    tree = new TreePanel(frame, this, nullptr, db);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(bar, 1, wxEXPAND);
    sizer->Add(tree, 2, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
  }
  ~ExportMain() override {
    frame->Destroy();
    settle();
  }
  wxFrame* getFrame() override { return frame; }
  GroupContainer* groupContainer() override { return bar; }
  TreePanel* treePanel() override { return tree; }

  wxFrame* frame;
  GroupContainer* bar;
  TreePanel* tree;
};

wxPoint middleOf(wxWindow* window) {
  wxRect r = window->GetScreenRect();
  return r.GetPosition() + wxPoint(r.width / 2, r.height / 2);
}

// A real click of the left button at a point of the screen.
void clickAt(const wxPoint& at) {
  wxUIActionSimulator pointer;
  pointer.MouseMove(at);
  pumpFor(50);
  pointer.MouseClick();
}

// The selection event a drop-down list sends when the user picks an entry.
void pick(wxChoice* choice, int selection) {
  choice->SetSelection(selection);
  wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
  event.SetInt(selection);
  event.SetString(choice->GetString(selection));
  event.SetEventObject(choice);
  choice->GetEventHandler()->ProcessEvent(event);
}

// Root 1 -> group "G" -> "A" -> "A1": the installation's data folder and
// node icons, empty settings.
class ExportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.initNew();
    db.fileName = scratch.file(wxString("notes.vesk"));
    db.getNode(rootNodeId)->setIntList(Key::ch, {});
    group = make(db.getNode(rootNodeId), "G", "<p>group</p>");
    a = make(group, "A", "<p>alpha</p>");
    a1 = make(a, "A1", "<p>one</p>");
    main = std::make_unique<ExportMain>(&db);
    ASSERT_TRUE(pumpUntil([&] { return main->frame->IsShownOnScreen(); }));
  }
  void TearDown() override {
    main.reset();
    destroyTopLevelWindows(testFrame());
  }
  Node* make(Node* parent, const char* caption, const char* body) {
    Node* n = db.newNode(parent->id);
    n->setAttr(Key::cap, caption);
    n->setBodyText(body);
    parent->editChildren(n->id, ChildEdit::append, 0);
    return n;
  }
  // The group on the bar and selected; the tree shows it.
  void selectGroup() {
    main->bar->rebuild();
    ASSERT_TRUE(main->bar->addGroupAtEnd(group->id));
    main->bar->showGroupInTree(group->id);
    ASSERT_EQ(main->bar->currentGroupNode(), group);
  }
  // Runs `script` inside the dialog's modal loop once it is on screen and
  // returns the code the loop ended with (-1 when the script did not end it
  // within a minute).
  int runModal(ExportText& dialog, const std::function<void()>& script) {
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (dialog.IsModal()) dialog.EndModal(-1);
    });
    watchdog.StartOnce(kPumpTimeoutMs);
    dialog.CallAfter([&] {
      pumpUntil([&] { return dialog.IsShownOnScreen(); });
      script();
    });
    return dialog.ShowModal();
  }
  // A real click on the dialog's OK button.
  void clickOk(ExportText& dialog) { clickAt(middleOf(dialog.FindWindow(kIdOk))); }

  ScratchFolder scratch{"exportdialog"};
  IniPropSimple settings{""};
  ScopedGlobal<IniPropSimple*> settingsSwap{settingsIni, &settings};
  ScopedGlobal<wxString> dataSwap{dataFolder, QUENVEL_BINARY_DIR "/Data/"};
  TreeIconList icons{QUENVEL_BINARY_DIR "/Data/", "treeicons.txt"};
  ScopedGlobal<TreeIconList*> iconsSwap{treeIcons, &icons};
  ScopedGlobal<bool> flagSwap{exportLinksAbsolute, true};
  Database db{nullptr};
  Node *group = nullptr, *a = nullptr, *a1 = nullptr;
  std::unique_ptr<ExportMain> main;
};

TEST_F(ExportDialogTest, ControlsStartAsTheTableSays) {
  ExportText dialog(main->frame, &db, main.get());
  EXPECT_EQ(dialog.GetTitle(), constantText("s.Title"));
  EXPECT_TRUE(dialog.fileNameText->IsEmpty());
  EXPECT_EQ(dialog.fileNameText->GetSize().x, 250);
  for (wxChoice* list : {dialog.afterExportChoice, dialog.rangeChoice, dialog.outputChoice,
                         dialog.navigatorChoice, dialog.charsetChoice, dialog.imageModeChoice})
    EXPECT_EQ(list->GetSelection(), 0) << list->GetName();
  EXPECT_EQ(dialog.rangeChoice->GetString(2), constantText("exp.RangeClan"));
  EXPECT_EQ(dialog.afterExportChoice->GetCount(), 3u);
  EXPECT_EQ(dialog.outputChoice->GetId(), ExportText::kIdOutput);
  EXPECT_EQ(dialog.navigatorChoice->GetId(), ExportText::kIdNavigator);
  EXPECT_EQ(dialog.imageModeChoice->GetId(), ExportText::kIdImageMode);
  EXPECT_EQ(dialog.captionCheck->GetId(), ExportText::kIdCaption);
  EXPECT_TRUE(dialog.navigatorChoice->IsShown());
  EXPECT_FALSE(dialog.charsetChoice->IsShown());
  EXPECT_EQ(dialog.outputRow->GetItem(dialog.charsetChoice), nullptr);
  EXPECT_TRUE(dialog.makeAbsoluteCheck->GetValue());
  EXPECT_TRUE(dialog.captionCheck->GetValue());
  EXPECT_EQ(dialog.imageFolderText->GetValue(), "images");
  EXPECT_EQ(dialog.imageFolderText->GetSize().x, 100);
  EXPECT_TRUE(dialog.imageFolderText->IsEnabled());
  auto* browse = dynamic_cast<ImageButton*>(dialog.FindWindow(ExportText::kIdBrowse));
  ASSERT_NE(browse, nullptr);
  EXPECT_TRUE(browse->isActive());
  EXPECT_NE(dialog.FindWindow(kIdOk), nullptr);
  EXPECT_NE(dialog.FindWindow(kIdCancel), nullptr);
}

TEST_F(ExportDialogTest, TextOutputSwapsTheNavigatorForTheCharset) {
  ExportText dialog(main->frame, &db, main.get());
  dialog.Show();
  pick(dialog.outputChoice, ExportOptions::outputText);
  EXPECT_FALSE(dialog.navigatorChoice->IsShown());
  EXPECT_EQ(dialog.outputRow->GetItem(dialog.navigatorChoice), nullptr);
  EXPECT_TRUE(dialog.charsetChoice->IsShown());
  EXPECT_NE(dialog.outputRow->GetItem(dialog.charsetChoice), nullptr);
  EXPECT_FALSE(dialog.imageModeChoice->IsEnabled());
  EXPECT_FALSE(dialog.imageFolderText->IsEnabled());
  pick(dialog.charsetChoice, ExportOptions::charsetSystem);
  EXPECT_EQ(dialog.exportOptions().charsetChoice, ExportOptions::charsetSystem);

  // Back to HTML: the navigator returns, the charset is UTF-8 again, and the
  // folder box follows the image mode.
  dialog.imageModeChoice->SetSelection(ExportOptions::imagesEmbedded);
  pick(dialog.outputChoice, ExportOptions::outputHtml);
  EXPECT_TRUE(dialog.navigatorChoice->IsShown());
  EXPECT_NE(dialog.outputRow->GetItem(dialog.navigatorChoice), nullptr);
  EXPECT_FALSE(dialog.charsetChoice->IsShown());
  EXPECT_EQ(dialog.outputRow->GetItem(dialog.charsetChoice), nullptr);
  EXPECT_EQ(dialog.charsetChoice->GetSelection(), ExportOptions::charsetUtf8);
  EXPECT_TRUE(dialog.imageModeChoice->IsEnabled());
  EXPECT_FALSE(dialog.imageFolderText->IsEnabled());
  pick(dialog.imageModeChoice, ExportOptions::imagesInFolder);
  EXPECT_TRUE(dialog.imageFolderText->IsEnabled());
  pick(dialog.imageModeChoice, ExportOptions::imagesEmbedded);
  EXPECT_FALSE(dialog.imageFolderText->IsEnabled());
}

// The links box is the process-wide choice: a second dialog shows it as the
// first left it.
TEST_F(ExportDialogTest, LinksBoxOutlivesTheDialog) {
  {
    ExportText first(main->frame, &db, main.get());
    int code = runModal(first, [&] {
      wxRect box = first.makeAbsoluteCheck->GetScreenRect();
      clickAt(box.GetPosition() + wxPoint(8, box.height / 2));
      pumpUntil([&] { return !exportLinksAbsolute; });
      first.EndModal(kResultCancel);
    });
    EXPECT_EQ(code, kResultCancel);
  }
  EXPECT_FALSE(exportLinksAbsolute);
  ExportText second(main->frame, &db, main.get());
  EXPECT_FALSE(second.makeAbsoluteCheck->GetValue());
}

TEST_F(ExportDialogTest, OkWithoutAPathEndsWithCancelSilently) {
  selectGroup();
  ExportText dialog(main->frame, &db, main.get());
  MessageRecorder messages;
  EXPECT_EQ(runModal(dialog, [&] { clickOk(dialog); }), kResultCancel);
  EXPECT_TRUE(messages.shown.empty());
  wxArrayString written;
  EXPECT_EQ(wxDir::GetAllFiles(scratch.wxPath(), &written), 0u);
}

// The group range takes the groups bar's node even when the tree has a
// selection; without a group it asks for a node and exports nothing.
TEST_F(ExportDialogTest, RangeGroupNeedsASelectedGroup) {
  main->tree->loadTree(group);
  main->tree->selectNode(a, false);
  ASSERT_EQ(main->tree->getSelectedNode(), a);
  ExportText dialog(main->frame, &db, main.get());
  dialog.fileNameText->SetValue(scratch.file(wxString("group.html")));
  MessageRecorder messages;
  EXPECT_EQ(runModal(dialog, [&] { clickOk(dialog); }), kResultCancel);
  EXPECT_EQ(messages.shown, std::vector<wxString>{constantText("exp.SelectNode")});
  EXPECT_FALSE(wxFileExists(scratch.file(wxString("group.html"))));
}

// Ranges 1 and 2 take the tree's node; a relative path is read against the
// current folder, and the caller reads the path it was written to.
TEST_F(ExportDialogTest, ExportsTheSelectedNodeAndItsBranch) {
  selectGroup();
  main->tree->selectNode(a, false);
  ASSERT_EQ(main->tree->getSelectedNode(), a);
  const wxString before = wxGetCwd();
  ASSERT_TRUE(wxSetWorkingDirectory(scratch.wxPath()));
  struct Case {
    int range;
    const char* file;
    const char* text;
  } cases[] = {
      {ExportOptions::rangeNode, "node.txt",
       " A\n--------------------------------------------------\nalpha\n\n"},
      {ExportOptions::rangeClan, "clan.txt",
       " A\n--------------------------------------------------\nalpha\n\n"
       "1. A1\n--------------------------------------------------\none\n\n"},
  };
  for (const Case& c : cases) {
    ExportText dialog(main->frame, &db, main.get());
    dialog.fileNameText->SetValue(c.file);
    dialog.rangeChoice->SetSelection(c.range);
    pick(dialog.outputChoice, ExportOptions::outputText);
    dialog.afterExportChoice->SetSelection(ExportText::afterShowInBrowser);
    MessageRecorder messages;
    EXPECT_EQ(runModal(dialog, [&] { clickOk(dialog); }), kResultOk) << c.file;
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0];
    const wxString written = scratch.file(wxString(c.file));
    EXPECT_EQ(dialog.chosenPath(), written);
    EXPECT_EQ(dialog.afterExport(), ExportText::afterShowInBrowser);
    std::string bytes;
    EXPECT_TRUE(readWholeFile(written, bytes));
    EXPECT_EQ(bytes, c.text);
  }
  wxSetWorkingDirectory(before);
  std::unique_ptr<OpenFileRequest> open(afterExportOpenRequest("/tmp/my exports/a.html"));
  EXPECT_EQ(open->path, "/tmp/my%20exports/a.html");
  EXPECT_TRUE(open->args.empty());
  EXPECT_TRUE(open->workDir.empty());
}

// A failed export is shown once and leaves no page; the message's OK
// leaves the dialog open with every choice as the user left it, and OK
// again, once the cause is gone, exports.
TEST_F(ExportDialogTest, AFailedExportKeepsTheDialogOpenWithEveryChoice) {
  selectGroup();
  main->tree->selectNode(a, false);
  ExportText dialog(main->frame, &db, main.get());
  ScratchFolder emptyData{"nodata"};
  std::optional<ScopedGlobal<wxString>> noStyleSheet{std::in_place, dataFolder, emptyData.wxPath() + "/"};
  const wxString path = scratch.file(wxString("book.html"));
  dialog.fileNameText->SetValue(path);
  dialog.afterExportChoice->SetSelection(ExportText::afterShowNothing);
  dialog.rangeChoice->SetSelection(ExportOptions::rangeClan);
  pick(dialog.navigatorChoice, 1);
  dialog.captionCheck->SetValue(false);
  dialog.imageFolderText->SetValue("pics");
  auto choices = [&] {
    return wxString::Format("%s|%d|%d|%d|%d|%d|%d|%s", dialog.fileNameText->GetValue(),
                            dialog.afterExportChoice->GetSelection(), dialog.rangeChoice->GetSelection(),
                            dialog.outputChoice->GetSelection(), dialog.navigatorChoice->GetSelection(),
                            dialog.imageModeChoice->GetSelection(), int(dialog.captionCheck->GetValue()),
                            dialog.imageFolderText->GetValue());
  };
  const wxString before = choices();
  MessageRecorder messages;
  bool openAfterFailure = false;
  wxString afterFailure;
  wxArrayString written;
  EXPECT_EQ(runModal(dialog,
                     [&] {
                       clickOk(dialog);
                       // The click's handler has run to its end once the message was answered.
                       pumpUntil([&] { return !messages.shown.empty(); });
                       openAfterFailure = dialog.IsModal() && dialog.IsShownOnScreen();
                       afterFailure = choices();
                       wxDir::GetAllFiles(scratch.wxPath(), &written);
                       noStyleSheet.reset();
                       if (openAfterFailure) clickOk(dialog);
                     }),
            kResultOk);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].StartsWith(constantText("exp.CSSNotFound"))) << messages.shown[0];
  EXPECT_TRUE(messages.shown[0].Contains(emptyData.wxPath() + "/html/export.css")) << messages.shown[0];
  EXPECT_TRUE(openAfterFailure);
  EXPECT_EQ(afterFailure, before);
  EXPECT_TRUE(written.empty()) << written[0];
  EXPECT_EQ(dialog.chosenPath(), path);
  for (const char* file : {"book.html", "bookNav.html", "bookArt.html"})
    EXPECT_TRUE(wxFileExists(scratch.file(wxString(file)))) << file;
  std::string article;
  ASSERT_TRUE(readWholeFile(scratch.file(wxString("bookArt.html")), article));
  EXPECT_EQ(article.find("nodelevel0\"><a"), std::string::npos) << "headings stayed off";
}

// Refused before anything is written, with the reason: the open document's
// own file as the target, and an images folder that is no single folder
// name. The dialog stays open; the document stays a database.
TEST_F(ExportDialogTest, RefusedTargetsAreToldAndTheDialogStaysOpen) {
  selectGroup();
  ASSERT_TRUE(db.saveAll());
  const std::string rows = sqliteQuery(db.fileName, "select count(*) from block");
  struct Case {
    wxString path, folder;
    const char* key;
  } cases[] = {
      {db.fileName, "images", "exp.OpenDocument"},
      {scratch.file(wxString("out.html")), "../quenvel-export-escape", "exp.ImageFolderName"},
  };
  for (const Case& c : cases) {
    ExportText dialog(main->frame, &db, main.get());
    dialog.fileNameText->SetValue(c.path);
    dialog.imageFolderText->SetValue(c.folder);
    MessageRecorder messages;
    bool stayed = false;
    EXPECT_EQ(runModal(dialog,
                       [&] {
                         clickOk(dialog);
                         pumpUntil([&] { return !messages.shown.empty(); });
                         stayed = dialog.IsModal();
                         if (stayed) dialog.EndModal(kResultCancel);
                       }),
              kResultCancel);
    EXPECT_TRUE(stayed) << c.key;
    ASSERT_EQ(messages.shown.size(), 1u) << c.key;
    EXPECT_TRUE(messages.shown[0].StartsWith(constantText(c.key))) << messages.shown[0];
  }
  EXPECT_EQ(sqliteQuery(db.fileName, "pragma integrity_check"), "ok\n");
  EXPECT_EQ(sqliteQuery(db.fileName, "select count(*) from block"), rows);
  EXPECT_FALSE(wxFileExists(scratch.file(wxString("out.html"))));
  EXPECT_FALSE(wxDirExists(scratch.file(wxString("../quenvel-export-escape"))));
}

TEST_F(ExportDialogTest, BrowseFillsThePathAndCancelKeepsIt) {
  ExportText dialog(main->frame, &db, main.get());
  dialog.Show();
  ASSERT_TRUE(pumpUntil([&] { return dialog.IsShownOnScreen(); }));
  wxWindow* browse = dialog.FindWindow(ExportText::kIdBrowse);
  const wxString chosen = scratch.file(wxString("chosen.html"));
  wxTEST_DIALOG(
      {
        clickAt(middleOf(browse));  // the button reports the click by a queued event
        pumpUntil([&] { return !dialog.fileNameText->IsEmpty(); });
      },
      ChooseFile(chosen));
  EXPECT_EQ(dialog.fileNameText->GetValue(), chosen);
  wxTEST_DIALOG(pressButton(&dialog, ExportText::kIdBrowse), wxExpectModal<wxFileDialog>("", wxID_CANCEL));
  EXPECT_EQ(dialog.fileNameText->GetValue(), chosen);
}

}  // namespace
