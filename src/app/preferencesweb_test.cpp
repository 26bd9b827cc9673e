// The preferences dialog's web and network pages: their choices, the browser
// preferences reaching the real engine at once (a loopback server sees them),
// the saved-login links, and a manual proxy used at the next start.
#include "app/preferencesdialog_test.h"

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
    pressButton(d, kIdOk);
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
  openPreferences([](PreferencesDialog* d) { pressButton(d, kIdOk); });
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
    return pumpUntil(
        [&] { return page->browser()->GetCurrentURI() == url && page->browser()->IsContentLoaded(); });
  };

  openPreferences([](PreferencesDialog* d) {
    d->webPage->acceptLanguages->SetValue("de-de, fr;q=0.5");
    d->webPage->cookie->SetSelection(1);  // "pref.CookieDisable"
    pressButton(d, kIdOk);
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
    pressButton(d, kIdOk);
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
    wxTEST_DIALOG(pressButton(p, kIdPasswordSettings),
                  Answer<UserPwdSettingsDialog>(kResultCancel, &settingsShown));
    // A cancelled master-password prompt shows nothing more; the right password opens the list.
    wxTEST_DIALOG(pressButton(p, kIdViewSavedLogins), wxExpectModal<EnterPasswordDialog>("", true));
    wxTEST_DIALOG(pressButton(p, kIdViewSavedLogins), wxExpectModal<EnterPasswordDialog>("Quokka-77"),
                  Answer<UserPwdListDialog>(kResultOk, &listShown));
    pressButton(d, kIdCancel);
  });
  EXPECT_TRUE(settingsShown);
  EXPECT_TRUE(listShown);
  EXPECT_EQ(ended, kResultCancel);
}

// A link of the Settings page shows the text of the menu entry it shares
// without the entry's mnemonic mark, and the Web page starts with its own
// text, not the style editor's help.
TEST_F(PreferencesTest, LinksShowNoMnemonicMarkAndTheWebPageItsOwnText) {
  openPreferences([&](PreferencesDialog* d) {
    GtkWidget* logins = d->settingsPage->FindWindow(kIdViewSavedLogins)->GetHandle();
    ASSERT_TRUE(GTK_IS_LABEL(logins));
    EXPECT_EQ(wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(logins))),
              wxMenuItem::GetLabelText(constantText("m.ViewUserPwd")));
    wxWindow* first = d->webPage->GetChildren().GetFirst()->GetData();
    EXPECT_EQ(first->GetLabel(), constantText("pref.DetailsInHelp"));
    EXPECT_NE(first->GetLabel(), constantText("sty.DeclarationsHelp"));
    pressButton(d, kIdCancel);
  });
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
