// Every dialog of the program, shown in a window manager's frame at the
// display's font size, shows all of its contents (testsupport/window/contentsfit.h):
// each page of the preferences, the lists they open, and the program's other
// dialogs.
#include <wx/notebook.h>

#include "app/exportdialog.h"
#include "app/mainwindow_test.h"
#include "app/preferencesdialog.h"
#include "page/customstyledialog.h"
#include "page/downloadprogress.h"
#include "page/inserthtmldialog.h"
#include "testsupport/window/contentsfit.h"
#include "tree/creatediary.h"
#include "ui/dialogs/bookmarkdialog.h"
#include "ui/dialogs/calendardialog.h"
#include "ui/dialogs/finddialogs.h"
#include "ui/dialogs/gettextdialog.h"
#include "ui/dialogs/imagelinkdialog.h"
#include "ui/dialogs/messagebox.h"
#include "ui/dialogs/passworddialog.h"
#include "ui/dialogs/selectnodedialog.h"
#include "ui/dialogs/urllinkdialog.h"
#include "ui/dialogs/userpwddialogs.h"

namespace {

// Shows the dialog, waits until it has its place, and checks it.
::testing::AssertionResult shownWhole(wxDialog* dialog) {
  dialog->Show();
  if (!pumpUntil([&] { return dialog->IsShownOnScreen(); }))
    return ::testing::AssertionFailure() << "never shown";
  // Shown, a dialog gets its size and its controls their places in the
  // next passes of the loop: a dialog that fits fits by then.
  pumpUntil([&] { return bool(showsAllItsContents(dialog)); }, 10000);
  return showsAllItsContents(dialog);
}

}  // namespace

// The spin boxes of the Settings page had their "+" cut off, and in a
// window manager's frame the page's last line was below the dialog's edge.
TEST_F(MainWindowTest, EveryDialogShowsAllItsContents) {
  WindowManager manager;  // its frame around a dialog takes a part of the dialog's size
  ASSERT_TRUE(manager.running());
  ASSERT_TRUE(frame->openFile(makeDocument()));
  Database* db = frame->document();

  auto* preferences = new PreferencesDialog(frame, db);
  auto* book = static_cast<wxNotebook*>(preferences->FindWindow(kIdPrefsNotebook));
  ASSERT_NE(book, nullptr);
  for (size_t i = 0; i < book->GetPageCount(); ++i) {
    book->SetSelection(i);
    EXPECT_TRUE(shownWhole(preferences)) << "preferences, page " << book->GetPageText(i);
  }
  const wxWindow* page = preferences->settingsPage;
  std::vector<wxDialog*> lists = {
      new SearchEngineDialog(preferences->settingsPage, "Web search engines... (at most 50)",
                             constantText("pref.SchNote1"), {"G,http://g.example/?q=%s"},
                             page->GetScreenPosition(), page->GetSize()),
      new FavouriteFilesDialog(preferences->settingsPage, {"/f/a.vesk"}, page->GetScreenPosition(),
                               page->GetSize())};
  for (wxDialog* list : lists) {
    EXPECT_TRUE(shownWhole(list)) << list->GetTitle();
    list->Destroy();
  }
  preferences->Destroy();

  const std::vector<std::pair<const char*, std::function<wxDialog*()>>> dialogs = {
      {"find", [&] { return new FindDialog(frame, wxID_ANY, true); }},
      {"replace", [&] { return new ReplaceDialog(frame, wxID_ANY); }},
      {"replace question", [&] { return new ReplaceActionDialog(frame, wxID_ANY, "apple", "pear"); }},
      {"text", [&] { return new GetTextDialog(frame, "Prompt", "Title", "value"); }},
      {"calendar", [&] { return new CalendarDialog(frame); }},
      {"password", [&] { return new PasswordDialog(frame, 0, db); }},
      {"new password", [&] { return new PasswordDialog(frame, 1, db); }},
      {"changed password", [&] { return new PasswordDialog(frame, 2, db); }},
      {"select node", [&] { return new SelectNodeDialog(frame, db, frame); }},
      {"bookmark", [&] { return new BookmarkDialog(frame, "http://example.org/", "Example", true, "", db); }},
      {"link", [&] { return new UrlLinkDialog(frame, "http://example.org/", "", "Example", db, frame); }},
      {"image", [&] { return new ImageLinkDialog(frame, ImageLinkValues{}, db); }},
      {"master password", [&] { return new EnterPasswordDialog(frame); }},
      {"saved logins", [&] { return new UserPwdListDialog(frame); }},
      {"login settings", [&] { return new UserPwdSettingsDialog(frame); }},
      {"custom styles", [&] { return new CustomStyleDialog(frame, db); }},
      {"style editor", [&] { return new CustomStyleEditDialog(frame, db); }},
      {"insert HTML", [&] { return new InsertHTMLDialog(frame, "<p>x</p>", db->serial); }},
      {"export", [&] { return new ExportText(frame, db, frame); }},
      {"diary", [&] { return new CreateDiary(frame, wxID_ANY, frame->treePanel(), db); }},
      {"download", [&] { return new DownloadProgress(frame, wxID_ANY); }},
      {"message",
       [&] {
         return new MyMessage("A question of a line", "Title", wxYES_NO | wxCANCEL | wxICON_QUESTION, frame);
       }},
  };
  for (const auto& [name, make] : dialogs) {
    wxDialog* dialog = make();
    EXPECT_TRUE(shownWhole(dialog)) << name;
    dialog->Destroy();
  }
}
