// The preferences dialog opened from Tools > Preferences of a main window on
// a real document: OK stores the settings file and the document's look,
// queues the broadcasts and restarts the autosave timer; Cancel and the close
// box store nothing; the list editors' edits; the browser preferences reach
// the real engine at once (a loopback server sees them).
#include "app/preferencesdialog.h"

#include <wx/colordlg.h>
#include <wx/fontdlg.h>
#include <wx/testing.h>

#include <fstream>
#include <memory>

#include "app/model/preferences.h"
#include "app/mainwindow_test.h"
#include "core/scopedglobal.h"
#include "store/windowcommand.h"
#include "ui/dialogs/messagebox.h"

namespace {

// Presses the dialog's button with that id the way a click does.
void press(wxWindow* window, int id) {
  wxWindow* button = window->FindWindow(id);
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button ? button : window);
  (button ? button : window)->GetEventHandler()->ProcessEvent(click);
}

// A click of the left button released over the window.
void click(wxWindow* window) {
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
    press(dialog, kIdCancel);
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

// Answers the file chooser with a path. The GTK chooser gives the path back
// only once it has read the path's folder, so the answer waits for that.
class ChooseFile : public wxExpectModalBase<wxFileDialog> {
 public:
  explicit ChooseFile(const wxString& path) : path(path) {}

 protected:
  int OnInvoked(wxFileDialog* dialog) const override {
    dialog->SetPath(path);
    pumpUntil([&] { return dialog->GetPath() == path; });
    return wxID_OK;
  }

 private:
  wxString path;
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
      gtk_color_selection_set_current_rgba(
          GTK_COLOR_SELECTION(gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(widget))),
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

}  // namespace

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

TEST_F(PreferencesTest, OkStoresTheSettingsQueuesTheBroadcastsAndRestartsTheTimer) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  const std::string added = scratch->file("new one.vesk");
  std::ofstream(added) << "x";
  openPreferences([&](PreferencesDialog* d) {
    UserSettingsPanel* p = d->settingsPage;
    EXPECT_TRUE(p->saveWinStatesCheck->GetValue());
    EXPECT_TRUE(p->quickCheck->GetValue());
    EXPECT_FALSE(p->autosaveCheck->GetValue());
    EXPECT_EQ(p->autosaveMinutes->GetValue(), 5);
    p->autosaveCheck->SetValue(true);
    p->autosaveMinutes->SetValue(7);
    p->maxRecent->SetValue(2);
    p->maxTextHistory->SetValue(30);
    p->quickCheck->SetValue(false);
    p->saveWinStatesCheck->SetValue(false);
    p->jpgRadio->SetValue(true);
    // The three list editors, from their links.
    wxTEST_DIALOG(press(p, kIdFavourites), EditList<FavouriteFilesDialog>([&](wxTextCtrl* field) {
                    EXPECT_EQ(field->GetValue(), "/f/old.vesk\n");
                    wxTEST_DIALOG(press(field->GetParent(), kIdAddFile), ChooseFile(wxString::FromUTF8(added)));
                    EXPECT_EQ(field->GetValue(), wxString::FromUTF8("/f/old.vesk\n" + added + "\n"));
                  }));
    wxTEST_DIALOG(press(p, kIdWebSearchEngines), EditList<SearchEngineDialog>([](wxTextCtrl* field) {
                    EXPECT_EQ(field->GetValue(), "G, http://g.example/?q=%s\n");
                    field->Clear();
                    field->WriteText("A , http://a.example/?q=%s\nonly.example/%s\nDropped,\n");
                  }));
    wxTEST_DIALOG(press(p, kIdSearchTexts), EditList<SearchEngineDialog>([](wxTextCtrl* field) {
                    EXPECT_EQ(field->GetValue(), "*, http://s.example/?q=%s\n");
                    field->Clear();
                    field->WriteText("A,X\nB,Y\n");
                  }));
    press(d, kIdOk);
  });
  EXPECT_EQ(ended, kResultOk);
  EXPECT_EQ(mask, uint32_t(Prefs::textHistoryChanged | Prefs::recentMaxChanged | Prefs::autosaveChanged |
                           Prefs::favouritesChanged));

  const std::string file = savedSettings();
  for (const char* line :
       {"autosave=1,7", "maxrecent=2", "maxTextHistory=30", "maxSearchCount=100", "keepAlive=0,30,40",
        "save=0001100000", "imgPaste=jpg,link", "favourite1=/f/old.vesk",
        "webSearch1=A,http://a.example/?q=%s", "webSearch2=only.example/%s", "searchtext=X",
        "searchtext2=B,Y"})
    EXPECT_TRUE(hasLine(file, line)) << line << " in\n" << file;
  EXPECT_TRUE(hasLine(file, "favourite2=" + added)) << file;
  for (const char* key : {"webSearch3=", "recentfile3=", "searchtext3=", "searchtext1="})
    EXPECT_EQ(file.find(std::string("\n") + key), std::string::npos) << key;

  EXPECT_TRUE(pumpUntil([&] {
    return recorder.got(cmd::favouritesChanged) && recorder.got(cmd::recentChanged) &&
           recorder.got(cmd::webSearchListChanged) && recorder.got(cmd::textHistoryChanged);
  })) << "queued: " << ::testing::PrintToString(recorder.ids);
  EXPECT_TRUE(docManager->IsRunning());
  EXPECT_EQ(docManager->GetInterval(), 7 * 60000);
  EXPECT_EQ(recent->count(), 2u);

  // Unticking the autosave stops the timer and keeps the minutes.
  openPreferences([](PreferencesDialog* d) {
    EXPECT_EQ(d->settingsPage->autosaveMinutes->GetValue(), 7);
    d->settingsPage->autosaveCheck->SetValue(false);
    press(d, kIdOk);
  });
  EXPECT_EQ(mask, uint32_t(Prefs::autosaveChanged));
  EXPECT_FALSE(docManager->IsRunning());
  EXPECT_EQ(ini->get("autosave"), "0,7");
}

TEST_F(PreferencesTest, CancelAndTheCloseBoxChangeNothing) {
  const wxString path = makeDocument();
  ASSERT_TRUE(frame->openFile(path));
  const std::string added = scratch->file("other.vesk");
  std::ofstream(added) << "x";
  settle();
  recorder.ids.clear();
  const PropTable before = ini->snapshot();
  struct Case {
    const char* name;
    std::function<void(PreferencesDialog*)> end;
  } cases[] = {
      {"cancel", [](PreferencesDialog* d) { press(d, kIdCancel); }},
      {"close box", [](PreferencesDialog* d) { d->Close(); }},
  };
  for (const Case& c : cases) {
    openPreferences([&](PreferencesDialog* d) {
      d->settingsPage->maxRecent->SetValue(2);
      d->settingsPage->autosaveCheck->SetValue(true);
      d->webPage->acceptLanguages->SetValue("fr");
      d->networkPage->manualProxy->SetValue(true);
      d->defaultsPage->compressCheck->SetValue(true);
      wxTEST_DIALOG(click(d->defaultsPage->treeText), PickColour(wxColour(1, 2, 3)));
      wxTEST_DIALOG(press(d->settingsPage, kIdFavourites), EditList<FavouriteFilesDialog>([&](wxTextCtrl* f) {
                      wxTEST_DIALOG(press(f->GetParent(), kIdAddFile), ChooseFile(wxString::FromUTF8(added)));
                    }));
      EXPECT_TRUE(d->settingsPage->favouritesChanged);
      c.end(d);
    });
    EXPECT_EQ(ended, kResultCancel) << c.name;
    EXPECT_EQ(mask, 0u) << c.name;
    EXPECT_EQ(ini->snapshot(), before) << c.name;
    EXPECT_EQ(favourites->count(), 1u) << c.name;
    EXPECT_FALSE(docManager->IsRunning()) << c.name;
    DocumentStoreGuard guard;
    EXPECT_FALSE(frame->document()->getProjectColour(Key::Nfc) == RgbColour(1, 2, 3)) << c.name;
    EXPECT_NE(frame->document()->getProjectInt(Key::comp), 1) << c.name;
  }
  settle();
  EXPECT_TRUE(recorder.ids.empty()) << ::testing::PrintToString(recorder.ids);
}

TEST_F(PreferencesTest, TheDefaultsPageStoresTheLookAndTheWindowTakesIt) {
  const wxString path = makeDocument();
  ASSERT_TRUE(frame->openFile(path));
  {
    DocumentStoreGuard guard;
    frame->document()->setProjectAttr(Key::Gsize, "100,30");
  }
  const wxFont big(wxFontInfo(20).FaceName("DejaVu Sans").Bold());
  openPreferences([&](PreferencesDialog* d) {
    DefaultsPanel* p = d->defaultsPage;
    EXPECT_TRUE(p->IsEnabled());
    wxTEST_DIALOG(click(p->treeText), PickColour(wxColour(0x12, 0x34, 0x56)));
    wxTEST_DIALOG(click(p->groupsFont), PickFont(big));
    EXPECT_EQ(p->groupsFont->GetLabel(), wxString::Format(" %s, 20pt", big.GetFaceName()));
    p->compressCheck->SetValue(true);
    press(d, kIdOk);
  });
  EXPECT_EQ(ended, kResultOk);
  EXPECT_EQ(mask, uint32_t(Prefs::treeLookChanged | Prefs::groupsLookChanged | Prefs::groupSizeChanged));
  EXPECT_EQ(frame->treePanel()->GetForegroundColour(), wxColour(0x12, 0x34, 0x56)) << "the tree took its look";

  ASSERT_TRUE(frame->save());
  EXPECT_EQ(project(path, "Nfc"), "123456");
  EXPECT_EQ(project(path, "GFname"), big.GetFaceName().utf8_string());
  EXPECT_EQ(project(path, "GFsize"), "20");
  EXPECT_EQ(project(path, "comp"), "1");
  const std::string gsize = project(path, "Gsize");
  ASSERT_EQ(gsize.rfind("100,", 0), 0u) << gsize;
  const int height = std::stoi(gsize.substr(4));
  EXPECT_GT(height, 24) << "a 20-point font is taller than 16 pixels";
  EXPECT_TRUE(project(path, "Fname").empty() || project(path, "fc") != "123456") << "contents untouched";
}

TEST_F(PreferencesTest, WithoutADocumentTheDefaultsPageIsOffAndOkChangesNoLook) {
  openPreferences([](PreferencesDialog* d) {
    EXPECT_FALSE(d->defaultsPage->IsEnabled());
    press(d, kIdOk);
  });
  EXPECT_EQ(ended, kResultOk);
  EXPECT_EQ(mask, 0u);
}

TEST_F(PreferencesTest, NetworkAndWebPagesFollowTheirChoices) {
  ini->set("network.proxy.type", "5");
  ini->set("network.cookie.lifetimePolicy", "1");
  ini->set("intl.charset.detector", "universal");
  openPreferences([](PreferencesDialog* d) {
    NetworkPanel* n = d->networkPage;
    EXPECT_TRUE(n->noProxy->GetValue());
    for (wxTextCtrl* f : n->fields) EXPECT_FALSE(f->IsEnabled());
    n->manualProxy->SetValue(true);
    wxCommandEvent manual(wxEVT_RADIOBUTTON, kIdManualProxy);
    n->manualProxy->GetEventHandler()->ProcessEvent(manual);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(n->fields[i]->IsEnabled()) << i;
    EXPECT_FALSE(n->fields[9]->IsEnabled());
    n->fields[0]->SetValue("127.0.0.1");
    n->fields[1]->SetValue("3128");
    n->configUrl->SetValue(true);
    wxCommandEvent config(wxEVT_RADIOBUTTON, kIdProxyConfigUrl);
    n->configUrl->GetEventHandler()->ProcessEvent(config);
    EXPECT_FALSE(n->fields[0]->IsEnabled());
    EXPECT_TRUE(n->fields[9]->IsEnabled());
    n->manualProxy->SetValue(true);

    WebPanel* w = d->webPage;
    EXPECT_EQ(w->detector->GetSelection(), 0);
    EXPECT_EQ(w->lifetimePolicy->GetSelection(), 0);
    EXPECT_FALSE(w->lifetimeDays->IsEnabled());
    w->lifetimePolicy->SetSelection(2);
    wxCommandEvent chosen(wxEVT_CHOICE, kIdLifetimePolicy);
    chosen.SetInt(2);
    w->lifetimePolicy->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_TRUE(w->lifetimeDays->IsEnabled());
    w->lifetimeDays->SetValue(30);
    press(d, kIdOk);
  });
  EXPECT_EQ(mask, 0u);
  EXPECT_EQ(ini->get("network.proxy.type"), "1");
  EXPECT_EQ(ini->get("network.proxy.http"), "127.0.0.1");
  EXPECT_EQ(ini->get("network.proxy.http_port"), "3128");
  EXPECT_EQ(ini->get("network.cookie.lifetimePolicy"), "3");
  EXPECT_EQ(ini->get("network.cookie.lifetime.days"), "30");
  EXPECT_EQ(ini->get("intl.charset.detector"), "");
  // A stored value outside a field's range is kept while the field is untouched.
  ini->set("network.cookie.lifetime.days", "0");
  openPreferences([](PreferencesDialog* d) { press(d, kIdOk); });
  EXPECT_EQ(ini->get("network.cookie.lifetime.days"), "0");
  // The proxy waits for the next start: the engine was not told.
  EXPECT_NE(WebEngine::Preferences().getInt("network.proxy.type"), 1);
}

TEST_F(PreferencesTest, TheEngineTakesTheLanguageAndTheCookieChoiceAtOnce) {
  TestHttpServer web;
  web.route("/set", [](const TestRequest&) {
    TestResponse r;
    r.headers.push_back("Set-Cookie: pref=1; Path=/; Max-Age=3600");
    r.body = "<html><body>set</body></html>";
    return r;
  });
  web.route("/echo", "<html><body>echo</body></html>");
  ASSERT_TRUE(frame->openFile(makeDocument()));
  TabPage* page = frame->currentPage();
  ASSERT_NE(page, nullptr);
  auto lastEcho = [&]() {
    TestRequest last;
    for (const TestRequest& r : web.requests())
      if (r.target.rfind("/echo", 0) == 0) last = r;
    return last;
  };
  auto visit = [&](const std::string& target) {
    const wxString url = wxString::FromUTF8(web.url(target));
    page->openUrl(url);
    return pumpUntil([&] { return page->browser()->GetCurrentURI() == url && page->browser()->IsContentLoaded(); });
  };

  openPreferences([](PreferencesDialog* d) {
    d->webPage->acceptLanguages->SetValue("de-de, fr;q=0.5");
    d->webPage->cookie->SetSelection(1);  // "pref.CookieDisable"
    press(d, kIdOk);
  });
  EXPECT_EQ(ini->get("intl.accept_languages"), "de-de, fr;q=0.5");
  EXPECT_EQ(ini->get("network.cookie.cookieBehavior"), "2");
  ASSERT_TRUE(visit("/set"));
  // The network process takes the new languages in its own time: the pages
  // that follow carry them, without a restart.
  int n = 0;
  EXPECT_TRUE(pumpUntil([&] {
    if (!visit("/echo?" + std::to_string(++n))) return false;
    return lastEcho().header("accept-language").rfind("de-DE", 0) == 0;
  })) << lastEcho().header("accept-language");
  TestRequest echo = lastEcho();
  EXPECT_EQ(echo.header("cookie").find("pref=1"), std::string::npos) << echo.header("cookie");

  // Back to what the other tests expect of the engine.
  openPreferences([](PreferencesDialog* d) {
    d->webPage->acceptLanguages->SetValue("en-us");
    d->webPage->cookie->SetSelection(0);
    press(d, kIdOk);
  });
  EXPECT_EQ(WebEngine::Preferences().getInt("network.cookie.cookieBehavior"), 0);
}

// The saved-login links: 501 shows whether logins are remembered and opens
// their settings; 502 asks for the master password before the list.
TEST_F(PreferencesTest, TheSavedLoginLinksOpenTheLoginDialogs) {
  const wxString file = wxString::FromUTF8(scratch->file("prefs-logins.sql"));
  if (wxFileExists(file)) wxRemoveFile(file);
  const wxString salt = "Kq8v!Zr3#Lw6pT2m9x";
  {
    Settings setup(file, salt);
    setup.setRememberPwds(true);
    setup.changeMasterPwd("", "Quokka-77");
  }
  Settings store(file, salt);
  ScopedGlobal<Settings*> storeSwap(settingsDb, &store);
  bool settingsShown = false, listShown = false;
  openPreferences([&](PreferencesDialog* d) {
    UserSettingsPanel* p = d->settingsPage;
    EXPECT_EQ(static_cast<wxStaticText*>(p->FindWindow(kIdPasswordSettings))->GetLabel(),
              constantText("usrpwd.Yes"));
    wxTEST_DIALOG(press(p, kIdPasswordSettings), Answer<UserPwdSettingsDialog>(kResultCancel, &settingsShown));
    // A cancelled master-password prompt shows nothing more; the right password opens the list.
    wxTEST_DIALOG(press(p, kIdViewSavedLogins), wxExpectModal<EnterPasswordDialog>("", true));
    wxTEST_DIALOG(press(p, kIdViewSavedLogins), wxExpectModal<EnterPasswordDialog>("Quokka-77"),
                  Answer<UserPwdListDialog>(kResultOk, &listShown));
    press(d, kIdCancel);
  });
  EXPECT_TRUE(settingsShown);
  EXPECT_TRUE(listShown);
  EXPECT_EQ(ended, kResultCancel);
}

// The proxy the Network page stores reaches the engine at the next start: a
// program started with it sends a web page's request to the proxy.
TEST(PreferencesRestartTest, AManualProxyStoredByTheNetworkPageIsUsedAtTheNextStart) {
  TestHttpServer proxy;
  proxy.fallback([](const TestRequest& request) {
    TestResponse r;
    r.body = "<html><body>proxied " + request.target + "</body></html>";
    return r;
  });
  PrivateInstall install;
  {
    IniPropSimple settings{wxString::FromUTF8(install.data + "settings.ini")};
    std::vector<wxString> texts(Prefs::kProxyKeyCount);
    texts[0] = "1";
    texts[1] = "127.0.0.1";
    texts[2] = wxString::Format("%d", proxy.port());
    ASSERT_EQ(Prefs::storeNetworkPage(settings, texts), 3);
    settings.set("tipOnStartup", "no");
    ASSERT_TRUE(settings.save());
  }
  const std::string path = install.root + "/web.vesk";
  const std::string address = "http://quenvel-proxy-test.invalid/start";
  {
    IniPropSimple defaults{wxString()};
    ScopedGlobal<IniPropSimple*> defaultsSwap{projectIni, &defaults};
    Database doc(nullptr);
    doc.initNew();
    doc.fileName = wxString::FromUTF8(path);
    doc.getNode(1)->setAttr(Key::url, address);
    doc.getNode(2)->setAttr(Key::url, address);
    ASSERT_TRUE(doc.saveAll());
  }
  ProgramRun run(install, {path});
  ASSERT_TRUE(run.waitForText("quenvel: document opened", startMs)) << run.errorText();
  const bool proxied = pumpUntil(
      [&] {
        for (const TestRequest& r : proxy.requests())
          if (r.target == address) return true;
        return false;
      },
      startMs);
  run.terminate();
  run.waitForExit(30000);
  EXPECT_TRUE(proxied) << run.errorText();
}
