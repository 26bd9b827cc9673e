// The fixture of the preferences dialog's tests: the dialog opened from
// Tools > Preferences of a main window on a real document, with its own
// settings file, and the answers its modal dialogs get.
#pragma once

#include "app/preferencesdialog.h"

#include <wx/colordlg.h>
#include <wx/fontdlg.h>
#include <wx/testing.h>

#include <fstream>
#include <memory>

#include "app/model/preferences.h"
#include "app/mainwindow_test.h"
#include "testsupport/window/filechooser.h"
#include "core/scopedglobal.h"
#include "testsupport/window/dialoganswer.h"
#include "store/windowcommand.h"
#include "ui/dialogs/messagebox.h"

namespace prefs_test {

// A click of the left button released over the window.
inline void click(wxWindow* window) {
  wxMouseEvent up(wxEVT_LEFT_UP);
  up.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(up);
}

// The dialog as the user works it: `act` sets its controls and presses a
// button (or closes it); the code it ended with is kept.
class WorkPreferences : public wxExpectModalBase<PreferencesDialog> {
 public:
  WorkPreferences(std::function<void(PreferencesDialog*)> act, int* ended, uint32_t* mask)
      : act(std::move(act)), ended(ended), mask(mask) {}

 protected:
  int OnInvoked(PreferencesDialog* dialog) const override {
    act(dialog);
    *ended = dialog->GetReturnCode();
    *mask = dialog->mask;
    return dialog->GetReturnCode();
  }

 private:
  std::function<void(PreferencesDialog*)> act;
  int* ended;
  uint32_t* mask;
};

// A list editor: `edit` gets its field, then the close button is pressed.
template <class Dialog>
class EditList : public wxExpectModalBase<Dialog> {
 public:
  explicit EditList(std::function<void(wxTextCtrl*)> edit) : edit(std::move(edit)) {}

 protected:
  int OnInvoked(Dialog* dialog) const override {
    edit(dialog->field);
    pressButton(dialog, kIdCancel);
    return dialog->GetReturnCode();
  }

 private:
  std::function<void(wxTextCtrl*)> edit;
};

// Ends a dialog of that type with the code, noting that it was shown.
template <class Dialog>
class Answer : public wxExpectModalBase<Dialog> {
 public:
  Answer(int code, bool* shown) : code(code), shown(shown) {}

 protected:
  int OnInvoked(Dialog*) const override {
    *shown = true;
    return code;
  }

 private:
  int code;
  bool* shown;
};

class PickColour : public wxExpectModalBase<wxColourDialog> {
 public:
  explicit PickColour(const wxColour& colour) : colour(colour) {}

 protected:
  int OnInvoked(wxColourDialog* dialog) const override {
    // The GTK chooser hands back the colour its widget holds.
    const GdkRGBA rgba{colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0, 1.0};
    GtkWidget* widget = dialog->GetHandle();
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (GTK_IS_COLOR_CHOOSER(widget))
      gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(widget), &rgba);
    else if (GTK_IS_COLOR_SELECTION_DIALOG(widget))
      gtk_color_selection_set_current_rgba(GTK_COLOR_SELECTION(gtk_color_selection_dialog_get_color_selection(
                                               GTK_COLOR_SELECTION_DIALOG(widget))),
                                           &rgba);
    else
      ADD_FAILURE() << "colour chooser widget " << G_OBJECT_TYPE_NAME(widget);
    G_GNUC_END_IGNORE_DEPRECATIONS
    dialog->GetColourData().SetColour(colour);
    return wxID_OK;
  }

 private:
  wxColour colour;
};

class PickFont : public wxExpectModalBase<wxFontDialog> {
 public:
  explicit PickFont(const wxFont& font) : font(font) {}

 protected:
  int OnInvoked(wxFontDialog* dialog) const override {
    dialog->GetFontData().SetChosenFont(font);
    return wxID_OK;
  }

 private:
  wxFont font;
};

// Records the commands queued to it as a main window would get them.
class Recorder : public wxEvtHandler {
 public:
  Recorder() {
    Bind(EVT_WINDOW_COMMAND, [this](WindowCommandEvent& e) { ids.push_back(e.command().id); });
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { ids.push_back(e.GetId()); });
  }
  bool got(int id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
  std::vector<int> ids;
};

}  // namespace prefs_test

using namespace prefs_test;

class PreferencesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    settingsPath = scratch->file("prefs-settings.ini");
    std::ofstream(settingsPath, std::ios::binary) << "maxrecent=5\nmaxTextHistory=20\nmaxSearchCount=100\n"
                                                     "webHistory=1000\nsave=1111100000\nkeepAlive=1,30,40\n"
                                                     "imgPaste=bmp,link\nrecentfile1=/r/1.vesk\n"
                                                     "recentfile2=/r/2.vesk\nrecentfile3=/r/3.vesk\n"
                                                     "favourite1=/f/old.vesk\n"
                                                     "webSearch1=G,http://g.example/?q=%s\n"
                                                     "searchtext=http://s.example/?q=%s\n"
                                                     "intl.accept_languages=en-us\n";
    ini = std::make_unique<IniPropSimple>(wxString::FromUTF8(settingsPath));
    recent = std::make_unique<RecentList>(ini.get(), "recentfile");
    favourites = std::make_unique<RecentList>(ini.get(), "favourite");
    settingsSwap.emplace(settingsIni, ini.get());
    recentSwap.emplace(recentFiles, recent.get());
    favouriteSwap.emplace(favouriteFiles, favourites.get());
    docManager->addWindow(&recorder);
    settle();
    recorder.ids.clear();
  }
  void TearDown() override {
    docManager->removeWindow(&recorder);
    docManager->stop();
    favouriteSwap.reset();
    recentSwap.reset();
    settingsSwap.reset();
    MainWindowTest::TearDown();
  }

  // Opens the dialog from the Tools menu and lets `act` work it.
  void openPreferences(std::function<void(PreferencesDialog*)> act) {
    wxTEST_DIALOG(menu(cmd::preferences), WorkPreferences(std::move(act), &ended, &mask));
  }
  std::string savedSettings() {
    recent->save();
    favourites->save();
    EXPECT_TRUE(ini->save());
    return readFile(settingsPath);
  }
  static bool hasLine(const std::string& file, const std::string& line) {
    return ("\n" + file).find("\n" + line + "\n") != std::string::npos;
  }
  std::string project(const wxString& file, const char* name) {
    std::string out = runCommand({"sqlite3", "-batch", file.utf8_string(),
                                  std::string("select value from project where name = '") + name + "'"})
                          .out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  std::string settingsPath;
  std::unique_ptr<IniPropSimple> ini;
  std::unique_ptr<RecentList> recent, favourites;
  std::optional<ScopedGlobal<IniPropSimple*>> settingsSwap;
  std::optional<ScopedGlobal<RecentList*>> recentSwap, favouriteSwap;
  Recorder recorder;
  int ended = 0;
  uint32_t mask = 0;
};
