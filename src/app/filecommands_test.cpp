// The File menu's commands in the window, each sent as the menu sends it,
// with their dialogs answered through the toolkit's dialog-testing hooks:
// save and autosave, save as, optimise, the password, page setup, close,
// the recent files and the export's after-export choice. The sqlite3 command
// line reads back the files they leave.
#include <wx/printdlg.h>
#include <wx/testing.h>

#include "app/exportdialog.h"
#include "app/mainwindow_test.h"
#include "app/menucommandposter.h"
#include "testsupport/window/filechooser.h"
#include "testsupport/window/messageanswer.h"
#include "ui/dialogs/passworddialog.h"

namespace {

// Answers the program's message box with a code, keeping its text and buttons.
using AnswerMessage = wxExpectModal<MyMessage>;

// The button's command event, as a click sends it.
void clickButton(wxWindow* parent, int id) {
  wxWindow* button = parent->FindWindow(id);
  ASSERT_NE(button, nullptr) << "no button " << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

// Answers the password dialog with a new password (empty: remove it).
class AnswerPassword : public wxExpectModalBase<PasswordDialog> {
 public:
  AnswerPassword(const wxString& password, int* shownMode = nullptr, int answer = kResultOk)
      : password(password), shownMode(shownMode), answer(answer) {}

 protected:
  int OnInvoked(PasswordDialog* dialog) const override {
    if (shownMode) *shownMode = dialog->mode;
    dialog->newField->SetValue(password);
    if (dialog->confirmField) dialog->confirmField->SetValue(password);
    return answer;
  }

 private:
  wxString password;
  int* shownMode;
  int answer;
};

// Fills the export dialog and presses its OK button, so that the dialog's
// own OK handler carries the export out.
class AnswerExport : public wxExpectModalBase<ExportText> {
 public:
  AnswerExport(const wxString& path, int after) : path(path), after(after) {}

 protected:
  int OnInvoked(ExportText* dialog) const override {
    dialog->fileNameText->SetValue(path);
    dialog->afterExportChoice->SetSelection(after);
    dialog->rangeChoice->SetSelection(1);  // the tree's selected node
    clickButton(dialog, wxID_OK);
    return dialog->GetReturnCode();
  }

 private:
  wxString path;
  int after;
};

// Takes the page-setup dialog's data, as if the user had chosen it, and ends with `answer`.
class AnswerPageSetup : public wxExpectModalBase<wxPageSetupDialogBase> {
 public:
  AnswerPageSetup(std::function<void(wxPageSetupDialogData&)> choose, int answer)
      : choose(std::move(choose)), answer(answer) {}

 protected:
  int OnInvoked(wxPageSetupDialogBase* dialog) const override {
    if (choose) choose(dialog->GetPageSetupDialogData());
    return answer;
  }

 private:
  std::function<void(wxPageSetupDialogData&)> choose;
  int answer;
};

class RecordingLauncher : public Posted::Launcher {
 public:
  wxString launch(const Posted::OpenPlan& plan) override {
    plans.push_back(plan);
    return {};
  }
  std::vector<Posted::OpenPlan> plans;
};

class FileCommandsTest : public MainWindowTest {
 protected:
  // The dialogs are shown, and answered by the test.
  ScopedGlobal<bool> shown{runSwitches.nonInteractive, false};
  IniPropSimple recentStore{wxString()};
  RecentList recent{&recentStore, "recentfile"};
  ScopedGlobal<RecentList*> recentNow{recentFiles, &recent};

  wxString tip() {
    wxStaticText* line = frame->articlePane()->tipLine();
    return line ? line->GetLabel() : wxString();
  }
  void save(int autosave) {
    wxCommandEvent command(wxEVT_MENU, cmd::save);
    command.SetInt(autosave);
    frame->GetEventHandler()->ProcessEvent(command);
  }
  wxString scratchFile(const char* name) { return wxString::FromUTF8(*folder + "/" + name); }
  static wxString text(const char* key) { return constantText(key); }
};

}  // namespace

TEST_F(FileCommandsTest, SaveAndAutosaveOfANewDocument) {
  menu(cmd::newDocument);
  frame->treePanel()->selectNode(nodeOf(2), false);
  nodeOf(2)->setAttr(Key::cap, "changed");
  // An autosave never asks for a name, and tells nothing.
  save(1);
  EXPECT_EQ(tip(), "");
  EXPECT_TRUE(frame->document()->fileName.empty());
  // The user's save asks for one, saves there, and the window takes the file.
  const wxString path = scratchFile("first.vesk");
  if (wxFileExists(path)) wxRemoveFile(path);
  wxTEST_DIALOG(save(0), ChooseFile(path));
  EXPECT_EQ(frame->document()->fileName, path);
  EXPECT_EQ(sqliteQuery(path, "PRAGMA integrity_check"), "ok\n");
  EXPECT_EQ(tip(), text("s.Saved"));
  EXPECT_TRUE(frame->GetTitle().EndsWith(text("s.Title-") + path)) << frame->GetTitle();
  ASSERT_GE(recent.count(), 1u);
  EXPECT_EQ(recent.at(0), path);
  // Unchanged: the user's save says so, an autosave says nothing.
  frame->articlePane()->hideTip();
  save(1);
  EXPECT_EQ(tip(), "");
  save(0);
  EXPECT_EQ(tip(), text("s.NotModified"));
}

TEST_F(FileCommandsTest, AnAutosaveThatSavesTellsItAsTheUsersSaveDoes) {
  const wxString path = makeDocument();
  ASSERT_TRUE(frame->openFile(path));
  nodeOf(idC)->setAttr(Key::cap, "C autosaved");
  frame->articlePane()->hideTip();
  // The autosave timer's period is over: its command reaches the window as the program posts it.
  setWindowCommandPoster(postMenuCommand);
  struct PosterReset {
    ~PosterReset() { setWindowCommandPoster(nullptr); }
  } posterReset;
  docManager->Notify();
  EXPECT_TRUE(pumpUntil([&] { return tip() == text("s.Saved"); })) << tip();
  EXPECT_NE(sqliteQuery(path, "select cast(hdr as text) from block where id=" + std::to_string(idC))
                .find("cap=C autosaved"),
            std::string::npos);
}

TEST_F(FileCommandsTest, SaveAsMovesTheWindowToTheNewFileAndRefusesAnotherWindowsFile) {
  const wxString path = makeDocument();
  ASSERT_TRUE(frame->openFile(path));
  const wxString copy = scratchFile("copy.vesk");
  if (wxFileExists(copy)) wxRemoveFile(copy);
  nodeOf(idC)->setAttr(Key::cap, "C2");
  wxTEST_DIALOG(menu(cmd::saveAs), ChooseFile(copy));
  EXPECT_EQ(frame->document()->fileName, copy);
  EXPECT_TRUE(frame->GetTitle().EndsWith(text("s.Title-") + copy)) << frame->GetTitle();
  EXPECT_EQ(recent.at(0), copy);
  EXPECT_EQ(sqliteQuery(copy, "PRAGMA integrity_check"), "ok\n");
  // The window goes on in the copy: a later save lands there.
  nodeOf(idC)->setAttr(Key::cap, "C3");
  save(0);
  {
    Database reread(nullptr);
    ASSERT_EQ(reread.open(copy), OpenCode::opened);
    EXPECT_EQ(reread.getNode(idC)->getAttr(Key::cap), "C3");
  }

  // Another window shows the first file: saving onto it is refused.
  auto* other = new MainFrame("other", wxPoint(40, 40), wxSize(800, 600));
  ASSERT_TRUE(other->openFile(path));
  wxString told;
  wxTEST_DIALOG(menu(cmd::saveAs), ChooseFile(path), AnswerMessage(kResultOk, &told));
  EXPECT_TRUE(told.StartsWith(text("s.FileInUse"))) << told;
  EXPECT_EQ(frame->document()->fileName, copy);
}

TEST_F(FileCommandsTest, OptimizeLeavesACompactedDocumentAndTheBackupAsAsked) {
  const wxString path = makeDocument();
  const wxString backup = path + ".bak";
  for (int answer : {kResultYes, kResultNo}) {
    SCOPED_TRACE(answer == kResultYes ? "Yes" : "No");
    if (wxFileExists(backup)) wxRemoveFile(backup);
    ASSERT_TRUE(frame->openFile(path));
    const std::string rows = sqliteQuery(path, "select count(*) from block");
    wxString question, done;
    long buttons = 0;
    wxTEST_DIALOG(menu(cmd::optimize), AnswerMessage(answer, &question, &buttons),
                  AnswerMessage(kResultOk, &done));
    EXPECT_EQ(question, wxString::Format(text("s.KeepBackup"), "outline.vesk.bak"));
    EXPECT_EQ(buttons, kStyleYes | kStyleNo | kStyleCancel);
    EXPECT_EQ(done, text("s.Optimized"));
    EXPECT_EQ(sqliteQuery(path, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(sqliteQuery(path, "select count(*) from block"), rows);
    EXPECT_EQ(wxFileExists(backup), answer == kResultYes);
    EXPECT_FALSE(wxFileExists(path + ".$$$"));
    // The window works on in the compacted file.
    nodeOf(idB)->setAttr(Key::cap, "B after");
    save(0);
    EXPECT_EQ(tip(), text("s.Saved"));
    menu(cmd::closeDocument);
    {
      Database reread(nullptr);
      ASSERT_EQ(reread.open(path), OpenCode::opened);
      EXPECT_EQ(reread.getNode(idB)->getAttr(Key::cap), "B after");
    }
  }
  // Cancel changes nothing.
  ASSERT_TRUE(frame->openFile(path));
  wxRemoveFile(backup);
  const std::string before = sqliteQuery(path, "select count(*) from block");
  wxTEST_DIALOG(menu(cmd::optimize), AnswerMessage(kResultCancel));
  EXPECT_FALSE(wxFileExists(backup));
  EXPECT_TRUE(frame->document()->isOpen());
}

TEST_F(FileCommandsTest, OptimizeOfAChangedNewDocumentSavesItAndStops) {
  menu(cmd::newDocument);
  nodeOf(2)->setAttr(Key::cap, "changed");
  const wxString path = scratchFile("fresh.vesk");
  if (wxFileExists(path)) wxRemoveFile(path);
  // The file chooser only: no backup question follows.
  wxTEST_DIALOG(menu(cmd::optimize), ChooseFile(path));
  EXPECT_EQ(frame->document()->fileName, path);
  EXPECT_EQ(sqliteQuery(path, "PRAGMA integrity_check"), "ok\n");
  EXPECT_FALSE(wxFileExists(path + ".bak"));
}

TEST_F(FileCommandsTest, PasswordOnAndOffChangesTheFileAndItsRows) {
  const wxString path = makeDocument();
  ASSERT_TRUE(frame->openFile(path));
  auto rowsOf = [&] {
    return sqliteQuery(path, "select count(*) from project where name in ('pwd','c_algo') and value<>''");
  };
  int mode = -1;
  wxString told;
  wxTEST_DIALOG(menu(cmd::password), AnswerPassword("s3cret", &mode), AnswerMessage(kResultOk, &told));
  EXPECT_EQ(mode, kPasswordNew);
  EXPECT_EQ(told, text("s.pwd.protect"));
  EXPECT_EQ(rowsOf(), "2\n");
  // Only the new password opens it: the wrong one gives nothing readable.
  {
    Database reread(nullptr);
    ASSERT_EQ(reread.open(path), OpenCode::opened);
    auto* wrong = new Crypt();
    wrong->setKey(cipherKeyText(reread.dbid(), "other", reread.getProjectAttr(Key::c)));
    reread.setCrypt(wrong);
    EXPECT_NE(reread.getNode(idA)->getAttr(Key::cap), "A");
  }
  {
    Database reread(nullptr);
    ASSERT_EQ(reread.open(path), OpenCode::opened);
    auto* right = new Crypt();
    right->setKey(cipherKeyText(reread.dbid(), "s3cret", reread.getProjectAttr(Key::c)));
    reread.setCrypt(right);
    EXPECT_EQ(reread.getNode(idA)->getAttr(Key::cap), "A");
  }
  // Removed in change mode.
  wxTEST_DIALOG(menu(cmd::password), AnswerPassword("", &mode), AnswerMessage(kResultOk, &told));
  EXPECT_EQ(mode, kPasswordChange);
  EXPECT_EQ(told, text("s.pwd.free"));
  EXPECT_EQ(rowsOf(), "0\n");
  // Cancel changes nothing.
  wxTEST_DIALOG(menu(cmd::password), AnswerPassword("again", nullptr, kResultCancel));
  EXPECT_EQ(rowsOf(), "0\n");
}

// The re-enciphered copy cannot be made (a folder stands where it goes): the
// document keeps its password, and a message says so instead of "protected".
TEST_F(FileCommandsTest, AFailedPasswordChangeKeepsTheOldOneAndSaysSo) {
  const wxString path = makeDocument();
  ASSERT_TRUE(frame->openFile(path));
  wxMkdir(path + ".$$$");
  wxString told;
  wxTEST_DIALOG(menu(cmd::password), AnswerPassword("s3cret"), AnswerMessage(kResultOk, &told));
  wxRmdir(path + ".$$$");
  EXPECT_TRUE(told.StartsWith(text("s.pwd.failed"))) << told;
  EXPECT_EQ(sqliteQuery(path, "select count(*) from project where name='pwd'"), "0\n");
  EXPECT_TRUE(frame->document()->getProjectAttr(Key::pwd).empty());
}

TEST_F(FileCommandsTest, PasswordOfANewDocumentOffersToSaveIt) {
  menu(cmd::newDocument);
  const wxString path = scratchFile("protected-new.vesk");
  if (wxFileExists(path)) wxRemoveFile(path);
  wxString told;
  wxTEST_DIALOG(menu(cmd::password), AnswerPassword("s3cret"), AnswerMessage(kResultYes, &told),
                ChooseFile(path));
  EXPECT_EQ(told, text("s.pwd.protect") + "\n" + text("s.SaveChanges?"));
  EXPECT_EQ(sqliteQuery(path, "select count(*) from project where name='pwd' and value<>''"), "1\n");
}

TEST_F(FileCommandsTest, PageSetupStoresTheChosenPageAndCancelKeepsIt) {
  settingsIni->set("printPage", "9,210,297,10,15,20,25");
  wxPageSetupDialogData given;
  wxTEST_DIALOG(menu(cmd::printSettings), AnswerPageSetup(
                                              [&](wxPageSetupDialogData& data) {
                                                given = data;
                                                data.SetPaperId(wxPAPER_LETTER);
                                                data.SetPaperSize(wxSize(216, 279));
                                                data.SetMarginTopLeft(wxPoint(5, 6));
                                                data.SetMarginBottomRight(wxPoint(7, 8));
                                              },
                                              wxID_OK));
  EXPECT_EQ(given.GetPaperId(), wxPAPER_A4);
  EXPECT_EQ(given.GetMarginTopLeft(), wxPoint(10, 20));
  EXPECT_EQ(given.GetMarginBottomRight(), wxPoint(15, 25));
  EXPECT_EQ(settingsIni->get("printPage"), wxString::Format("%d,216,279,5,7,6,8", int(wxPAPER_LETTER)));
  wxTEST_DIALOG(menu(cmd::printSettings),
                AnswerPageSetup([](wxPageSetupDialogData& data) { data.SetMarginTopLeft(wxPoint(1, 1)); },
                                wxID_CANCEL));
  EXPECT_EQ(settingsIni->get("printPage"), wxString::Format("%d,216,279,5,7,6,8", int(wxPAPER_LETTER)));
  settingsIni->remove("printPage");
}

TEST_F(FileCommandsTest, CloseLeavesTheEmptyWindowAndExitClosesOnlyThisOne) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  frame->treePanel()->setTreeBackgroundColour(*wxYELLOW);
  // Whether the window's state written on close asks to be saved is not this test's matter.
  wxTEST_DIALOG(menu(cmd::closeDocument), AnswerMessage(kResultNo).Optional());
  EXPECT_FALSE(frame->document()->isOpen());
  EXPECT_EQ(frame->GetTitle(), text("s.Title"));
  EXPECT_EQ(frame->treePanel()->GetBackgroundColour(), *wxWHITE);

  auto* other = new MainFrame("other", wxPoint(40, 40), wxSize(800, 600));
  other->Show();
  wxWeakRef<MainFrame> gone(other);
  wxCommandEvent exit(wxEVT_MENU, cmd::exit);
  other->GetEventHandler()->ProcessEvent(exit);
  EXPECT_TRUE(pumpUntil([&] { return !gone; }));
  EXPECT_TRUE(frame->IsShown()) << "the other window stays";
}

// A recent file that fails is dropped; one whose password was not given stays.
TEST_F(FileCommandsTest, RecentFilesKeepAProtectedEntryWhosePasswordWasCancelled) {
  const wxString path = makeDocument();
  {
    Database doc(nullptr);
    ASSERT_EQ(doc.open(path), OpenCode::opened);
    auto* cipher = new Crypt();
    cipher->setKey(cipherKeyText(doc.dbid(), "s3cret", doc.getProjectAttr(Key::c)));
    ASSERT_TRUE(doc.setPassword(cipher, "s3cret"));
  }
  const wxString missing = scratchFile("missing.vesk");
  recent.add(missing);
  recent.add(path);  // first
  wxTEST_DIALOG(menu(cmd::recentBase), AnswerPassword("", nullptr, kResultCancel));
  ASSERT_EQ(recent.count(), 2u);
  wxTEST_DIALOG(menu(cmd::recentBase + 1), AnswerMessage(kResultOk));
  ASSERT_EQ(recent.count(), 1u);
  EXPECT_EQ(recent.at(0), path);
}

TEST_F(FileCommandsTest, ExportShowsTheFileInATabOrHandsItToTheShell) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  nodeOf(idA)->setBodyText("<p>Exported words</p>");
  frame->treePanel()->selectNode(nodeOf(idA), false);
  const wxString page = scratchFile("exported.html");
  const int tabs = int(frame->notebook()->GetPageCount());
  wxTEST_DIALOG(menu(cmd::exportText), AnswerExport(page, ExportText::afterShowInProgram));
  ASSERT_TRUE(wxFileExists(page));
  EXPECT_EQ(int(frame->notebook()->GetPageCount()), tabs + 1);
  // The tab shows the exported page itself (its address alone is also what
  // an error page of the engine has).
  IWebControl* shown = frame->currentPage()->browser();
  wxString text;
  EXPECT_TRUE(pumpUntil([&] {
    if (!shown->IsContentLoaded()) return false;
    text = shown->RunScript("document.body ? document.body.innerText : ''").value;
    return text.Contains("Exported words");
  })) << shown->GetCurrentURI()
      << ": " << text;
  EXPECT_TRUE(shown->GetCurrentURI().StartsWith("file:///")) << shown->GetCurrentURI();
  EXPECT_TRUE(shown->GetCurrentURI().EndsWith("/exported.html")) << shown->GetCurrentURI();

  RecordingLauncher launcher;
  frame->setTestSeamLauncher(&launcher);
  const wxString spaced = scratchFile("my export.html");
  wxTEST_DIALOG(menu(cmd::exportText), AnswerExport(spaced, ExportText::afterShowInBrowser));
  EXPECT_TRUE(pumpUntil([&] { return !launcher.plans.empty(); }));
  frame->setTestSeamLauncher(nullptr);
  ASSERT_EQ(launcher.plans.size(), 1u);
  // The path travels encoded and is decoded once: the blank is the file's own.
  EXPECT_EQ(int(launcher.plans[0].op), int(Posted::OpenPlan::Op::open));
  EXPECT_EQ(launcher.plans[0].target, spaced);
  EXPECT_TRUE(wxFileExists(spaced));
}

TEST_F(FileCommandsTest, OpenTakesTheChosenFileAndCancelDoesNothing) {
  const wxString path = makeDocument();
  wxTEST_DIALOG(menu(cmd::open), ChooseFile(path, wxID_CANCEL));
  EXPECT_FALSE(frame->document()->isOpen());
  wxTEST_DIALOG(menu(cmd::open), ChooseFile(path));
  ASSERT_TRUE(frame->document()->isOpen());
  EXPECT_EQ(frame->document()->fileName, path);
  EXPECT_EQ(recent.at(0), path);
}
