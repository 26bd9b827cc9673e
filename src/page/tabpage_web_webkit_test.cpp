// The tab page's notifications and saved logins with the real browser engine
// under Xvfb, against the program's page server and loopback web servers: a
// node page's location comes before its DOM, edit mode and the scroll
// position come back after a load, web pages (not local ones) reach the web
// history under their own addresses and give the tab their icon, a download
// from a tab reaches its path intact, a PDF and files the engine cannot show
// are offered for saving, an address typed without a scheme shows its page,
// and a login typed into a form is saved through the dialog and filled into
// the right fields on the next load.
#include <gtest/gtest.h>

#include <optional>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/uiaction.h>

#include "core/crypt.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "page/downloadprogress.h"
#include "page/model/savedlogin.h"
#include "core/commands.h"
#include "page/servedpage_test.h"
#include "page/tabpage.h"
#include "page/tabtitleupdate.h"
#include "page/webwindow.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "store/settings.h"
#include "store/webhistory.h"
#include "ui/controls/combourlhistory.h"
#include "testsupport/command.h"
#include "testsupport/handler.h"
#include "testsupport/pythonwebserver.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/store.h"
#include "testsupport/testserver.h"
#include "testsupport/window/logindialogs.h"
#include "testsupport/window/panelstandin.h"
#include "testsupport/window/program.h"
#include "testsupport/window/pump.h"
#include "webcontrol/webcontrol.h"

namespace {

const wxString kSalt = "Kq8v!Zr3#Lw6pT2m9x";

// A form with a user field without type and a password field typed in
// capitals, and a second form whose text input has the password's name.
const char* const kLoginPage =
    "<html><head><title>Login</title></head><body>"
    "<form id=\"f1\"><input id=\"user\" name=\"user\"><input type=\"PASSWORD\" name=\"secret\"></form>"
    "<form id=\"f2\"><input type=\"text\" name=\"secret\"><input type=\"email\" id=\"mail\"></form>"
    "</body></html>";

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE() << "toolkit assertion " << cond << " " << msg << " at " << file << ":" << line << " in "
                << func;
}

class FrameOwner : public PanelStandIn {
 public:
  wxFrame* getFrame() override { return testFrame(); }
};

class WebKitNotices : public ServedPageTest {
 protected:
  static void SetUpTestSuite() { serveDocument("tabweb"); }
  static void TearDownTestSuite() { stopServing(); }

  void SetUp() override {
    previousAssert = wxSetAssertHandler(failOnAssert);
    showPage(&owner);
    for (int id : {cmd::setTabInfo, cmd::fillSavedLogin, cmd::showTip})
      testFrame()->Bind(wxEVT_MENU, &WebKitNotices::record, this, id);
  }
  void TearDown() override {
    for (int id : {cmd::setTabInfo, cmd::fillSavedLogin, cmd::showTip})
      testFrame()->Unbind(wxEVT_MENU, &WebKitNotices::record, this, id);
    closePage();
    for (wxWindow* child : testFrame()->GetChildren())
      if (auto* dialog = dynamic_cast<DownloadProgress*>(child)) dialog->Destroy();
    pumpFor(50);
    wxSetAssertHandler(previousAssert);
  }
  void record(wxCommandEvent& e) {
    if (e.GetId() == cmd::setTabInfo) {
      std::unique_ptr<TabTitleUpdate> update(static_cast<TabTitleUpdate*>(e.GetClientData()));
      if (update) titles.push_back(*update);
    } else if (e.GetId() == cmd::showTip) {
      tips.push_back(e.GetString());
    } else {
      ++loginRequests;
    }
  }

  bool loaded(const wxString& url) {
    return pumpUntil([&] { return page->browser()->IsContentLoaded() && page->getCurrentUrl() == url; });
  }
  bool open(const wxString& url) {
    page->openUrl(url);
    return loaded(url);
  }
  // Shows the node and waits until its script is running.
  bool showNode() {
    page->showNode(node, 1);
    return nodePageReady();
  }
  wxPoint pageOrigin() const { return page->browser()->GetWindow()->ClientToScreen(wxPoint(0, 0)); }
  DownloadProgress* progressDialog() const {
    for (wxWindow* child : testFrame()->GetChildren())
      if (auto* dialog = dynamic_cast<DownloadProgress*>(child)) return dialog;
    return nullptr;
  }
  void typeKey(guint keyval) { sendKey(keyval); }
  std::string sha256(const wxString& path) {
    return runCommand({"sha256sum", path.utf8_string()}).out.substr(0, 64);
  }

  wxAssertHandler_t previousAssert = nullptr;
  FrameOwner owner;
  std::vector<TabTitleUpdate> titles;
  std::vector<wxString> tips;
  int loginRequests = 0;
};

TEST_F(WebKitNotices, LocationComesFirstAndEditModeAndScrollPositionSurviveALoad) {
  std::vector<wxString> order;
  wxWindow* control = page->browser()->GetWindow();
  auto location = [&](WebEvent& e) {
    order.push_back("location " + e.GetString());
    e.Skip();
  };
  auto dom = [&](WebEvent& e) {
    order.push_back("dom");
    e.Skip();
  };
  control->Bind(WEB_EVT_LOCATION_CHANGE, location);
  control->Bind(WEB_EVT_DOM_CONTENT_LOADED, dom);
  std::string body;
  for (int i = 0; i < 300; ++i) body += "<p>line " + std::to_string(i) + "</p>";
  node->setAttr(Key::m, "text/html");
  node->setBodyBytes(body);
  node->setAttr(Key::scr, "0,640");
  ASSERT_TRUE(showNode());
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "location " + page->nodeUrl(node));
  EXPECT_EQ(order[1], "dom");
  EXPECT_EQ(page->historyBox()->count(), 1) << "the node's entry, from its location";
  // The address box shows the entry once the page is drawn.
  const wxString caption = node->getAttr(Key::cap);
  EXPECT_TRUE(pumpUntil([&] { return page->historyBox()->GetValue() == caption; }))
      << page->historyBox()->GetValue() << " for " << caption;
  EXPECT_TRUE(pumpUntil([&] { return script("window.scrollY") == "640"; })) << script("window.scrollY");

  // The position remembered in this run goes before the stored one; edit mode comes back.
  page->switchToEdit();
  ASSERT_EQ(script("document.getElementById('text').isContentEditable"), "true");
  docManager->setScrollPosition(document->serial, node->id, 0, 320);
  order.clear();
  page->reload();
  ASSERT_TRUE(nodePageReady());
  EXPECT_TRUE(page->isEditMode());
  EXPECT_TRUE(
      pumpUntil([&] { return script("document.getElementById('text').isContentEditable") == "true"; }));
  EXPECT_TRUE(pumpUntil([&] { return script("window.scrollY") == "320"; })) << script("window.scrollY");
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "location " + page->nodeUrl(node));
  control->Unbind(WEB_EVT_LOCATION_CHANGE, location);
  control->Unbind(WEB_EVT_DOM_CONTENT_LOADED, dom);
  page->switchToView();
  docManager->clearWindow(window);
  docManager->setDocument(window, document);
  node->removeAttr(Key::scr);
}

TEST_F(WebKitNotices, WebPagesReachTheHistoryAndGiveTheTabTheirIcon) {
  PythonWebServer web;
  ASSERT_TRUE(web.running());
  const wxString historyFile = wxString::FromUTF8(scratch->file("WebHistory.sql"));
  auto history = std::make_unique<WebHistory>(historyFile);
  std::optional<ScopedGlobal<WebHistory*>> historySwap{std::in_place, webHistoryStore, history.get()};

  ASSERT_TRUE(open(web.url("/page")));
  EXPECT_TRUE(pumpUntil([&] {
    for (const TabTitleUpdate& t : titles)
      if (t.title == "Alpha page") return true;
    return false;
  }));
  ASSERT_TRUE(pumpUntil([&] { return page->tabIcon().IsOk(); })) << "the site's icon";
  EXPECT_EQ(page->tabIcon().GetWidth(), 16);
  const wxImage image = page->tabIcon().ConvertToImage();
  EXPECT_GT(image.GetGreen(8, 8), 120);
  EXPECT_LT(image.GetRed(8, 8), 40);
  EXPECT_TRUE(pumpUntil([&] {
    return !titles.empty() && titles.back().icon.IsOk() && titles.back().icon.GetWidth() == 16;
  })) << "the tab gets it";
  EXPECT_EQ(page->site(), "http://127.0.0.1:" + std::to_string(web.port));

  // A local page: shown, never recorded.
  ASSERT_TRUE(open(serverBaseUrl + "app/webhistory?dbid=0"));
  EXPECT_TRUE(
      pumpUntil([&] { return !titles.empty() && titles.back().title == constantText("webhis.Title"); }));

  // The next page asked for the moment a titled page's content has loaded:
  // the engine tells that page's title only later, while the next one loads.
  // Each page is recorded with its own title; one without, with its address.
  bool chained = false;
  auto next = [&](WebEvent& event) {
    event.Skip();
    if (chained || page->getCurrentUrl() != web.url("/second")) return;
    chained = true;
    page->openUrl(web.url("/untitled"));
  };
  page->browser()->GetWindow()->Bind(WEB_EVT_DOM_CONTENT_LOADED, next);
  page->openUrl(web.url("/second"));
  const bool untitledShown = loaded(web.url("/untitled"));
  page->browser()->GetWindow()->Unbind(WEB_EVT_DOM_CONTENT_LOADED, next);
  ASSERT_TRUE(untitledShown);
  EXPECT_TRUE(pumpUntil([&] { return !titles.empty() && titles.back().title == web.url("/untitled"); }))
      << "an untitled page's tab shows its address";
  historySwap.reset();
  history.reset();
  const std::string rows = sqliteQuery(historyFile, "select url, title from history order by url");
  EXPECT_EQ(rows, web.url("/page") + "|Alpha page\n" + web.url("/second") + "|Beta page\n" +
                      web.url("/untitled") + "|" + web.url("/untitled") + "\n");
}

TEST_F(WebKitNotices, ADownloadFromATabReachesItsPathAndAPdfIsOfferedForSaving) {
  PythonWebServer web;
  ASSERT_TRUE(web.running());
  std::vector<wxString> asked;
  wxString answer = wxString::FromUTF8(scratch->file("tab.bin"));
  ScopedGlobal<WebWindow::SavePathAsker> askerSwap{WebWindow::savePathAsker(),
                                                   [&](wxWindow*, const wxString& name) {
                                                     asked.push_back(name);
                                                     return answer;
                                                   }};
  const int64_t size = 20 << 20;
  ASSERT_TRUE(open(web.url("/page?file=name=tab%26size=" + std::to_string(size) + "%26hash=1")));
  // The pointer over the link: its address in the tip line; a click downloads it.
  wxUIActionSimulator pointer;
  pointer.MouseMove(pageOrigin() + wxPoint(50, 300));
  pumpFor(50);
  pointer.MouseMove(pageOrigin() + wxPoint(50, 90));
  ASSERT_TRUE(pumpUntil([&] { return !tips.empty() && tips.back().Contains("/big.bin?"); }));
  pointer.MouseClick();
  ASSERT_TRUE(pumpUntil([&] { return progressDialog() && progressDialog()->isFinished(); }, 300000));
  EXPECT_EQ(asked, std::vector<wxString>{"big.bin"});
  const std::string sent = web.record("tab", "sha256");
  ASSERT_EQ(sent.size(), 64u);
  EXPECT_EQ(sha256(answer), sent);
  progressDialog()->Destroy();
  pumpFor(50);

  // A link to a PDF, followed by a click.
  const wxString before = page->getCurrentUrl();
  answer = wxString::FromUTF8(scratch->file("doc.pdf"));
  script("document.getElementById('next').href = '/doc.pdf'");
  pointer.MouseMove(pageOrigin() + wxPoint(50, 300));
  pumpFor(50);
  pointer.MouseMove(pageOrigin() + wxPoint(50, 30));
  ASSERT_TRUE(pumpUntil([&] { return !tips.empty() && tips.back().EndsWith("/doc.pdf"); }));
  pointer.MouseClick();
  ASSERT_TRUE(pumpUntil([&] { return progressDialog() && progressDialog()->isFinished(); }));
  EXPECT_EQ(asked.back(), "doc.pdf");
  EXPECT_EQ(page->getCurrentUrl(), before) << "the PDF is not shown";
  const std::string served =
      runCommand({"sha256sum"}, runCommand({"curl", "-s", web.url("/doc.pdf")}).out).out;
  EXPECT_EQ(sha256(answer), served.substr(0, 64));
}

// An address typed into the address box without a scheme, a host with its
// port as a user types it: Enter shows the page it names.
TEST_F(WebKitNotices, AnAddressTypedWithoutASchemeShowsItsPage) {
  PythonWebServer web;
  ASSERT_TRUE(web.running());
  WindowManager manager;  // the window gets the keyboard as a user's does
  ASSERT_TRUE(manager.running());
  testFrame()->Raise();
  ASSERT_TRUE(pumpUntil([&] { return testFrame()->IsActive(); }));
  const std::string typed = "127.0.0.1:" + std::to_string(web.port) + "/second";
  ComboUrlHistory* box = page->historyBox();
  for (int attempt = 0; attempt < 3 && box->GetValue() != typed; ++attempt) {
    box->SetValue(wxString());
    box->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() && box->IsDescendant(wxWindow::FindFocus()); }));
    typeText(typed);
    pumpUntil([&] { return box->GetValue() == typed; }, 20000);  // a key lost on the way: typed again
  }
  ASSERT_EQ(box->GetValue(), typed);
  KeyArrivals keys;
  ASSERT_TRUE(keys.press(WXK_RETURN));
  EXPECT_TRUE(loaded(web.url("/second"))) << page->getCurrentUrl();
  EXPECT_EQ(script("document.body.textContent"), "second");
}

// A link in a tab to what the engine cannot show (a ZIP, bytes of no type it
// knows) or to a file its server sends as an attachment (a CSV): a click
// asks where to save it, the file gets the served bytes, the tab stays.
TEST_F(WebKitNotices, ALinkToAFileTheEngineCannotShowIsOfferedForSaving) {
  PythonWebServer web;
  ASSERT_TRUE(web.running());
  std::vector<wxString> asked;
  wxString answer;
  ScopedGlobal<WebWindow::SavePathAsker> askerSwap{WebWindow::savePathAsker(),
                                                   [&](wxWindow*, const wxString& name) {
                                                     asked.push_back(name);
                                                     return answer;
                                                   }};
  ASSERT_TRUE(open(web.url("/page")));
  wxUIActionSimulator pointer;
  for (const std::string name : {"files.zip", "data.bin", "table.csv"}) {
    SCOPED_TRACE(name);
    asked.clear();
    answer = wxString::FromUTF8(scratch->file("tab-" + name));
    script(wxString::FromUTF8("document.getElementById('next').href = '/" + name + "'"));
    pointer.MouseMove(pageOrigin() + wxPoint(50, 300));
    ASSERT_TRUE(pumpUntil([&] { return tips.empty() || tips.back().empty(); })) << "off the link";
    pointer.MouseMove(pageOrigin() + wxPoint(50, 30));
    ASSERT_TRUE(pumpUntil([&] { return !tips.empty() && tips.back().EndsWith("/" + name); }));
    pointer.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return progressDialog() && progressDialog()->isFinished(); }))
        << "the click on the link to " << name << " did nothing";
    EXPECT_EQ(asked, std::vector<wxString>{wxString::FromUTF8(name)});
    EXPECT_EQ(page->getCurrentUrl(), web.url("/page")) << "the file is not shown";
    const std::string served =
        runCommand({"sha256sum"}, runCommand({"curl", "-s", web.url("/" + name)}).out).out;
    EXPECT_EQ(sha256(answer), served.substr(0, 64));
    progressDialog()->Destroy();
    ASSERT_TRUE(pumpUntil([&] { return progressDialog() == nullptr; }));
  }
}

TEST_F(WebKitNotices, ALoginIsSavedThroughTheDialogAndFilledIntoTheRightFields) {
  TestHttpServer web;
  web.route("/login", kLoginPage);
  const wxString settingsFile = wxString::FromUTF8(scratch->file("Settings.sql"));
  auto store = std::make_unique<Settings>(settingsFile, kSalt);
  std::optional<ScopedGlobal<Settings*>> storeSwap{std::in_place, settingsDb, store.get()};
  store->setRememberPwds(true);
  const wxString address = web.url("/login?from=start#top");
  ASSERT_TRUE(open(address));

  // Typed as a user types: key presses into the engine's view, the field focused.
  auto type = [&](const char* field, const char* text) {
    script(wxString("document.querySelector('") + field + "').focus()");
    for (const char* c = text; *c; ++c) typeKey(gdk_unicode_to_keyval(guint32(*c)));
    return pumpUntil(
        [&] { return script(wxString("document.querySelector('") + field + "').value") == text; });
  };
  ASSERT_TRUE(type("#user", "ann.user"));
  ASSERT_TRUE(type("#f1 [name=secret]", "S3cret-pw"));

  std::vector<wxString> shownUsers, shownPwds;
  auto inspect = [&](SaveUserPwdDialog* dialog) {
    for (unsigned i = 0; i < dialog->userChoice->GetCount(); ++i)
      shownUsers.push_back(dialog->userChoice->GetString(i));
    for (unsigned i = 0; i < dialog->pwdChoice->GetCount(); ++i)
      shownPwds.push_back(dialog->pwdChoice->GetString(i));
  };
  wxTEST_DIALOG(page->captureLogin(), wxExpectModal<SaveUserPwdDialog>(0, 0, inspect));
  EXPECT_EQ(shownUsers, (std::vector<wxString>{"ann.user", "", ""})) << "user, the text input, the e-mail";
  EXPECT_EQ(shownPwds, std::vector<wxString>{"*********"}) << "the PASSWORD input alone";
  const std::string key = web.url("/login");
  EXPECT_EQ(sqliteQuery(settingsFile, "select url, userid, pwdid from userpwd"), key + "|user|*secret\n");
  const std::string row = sqliteQuery(settingsFile, "select * from userpwd");
  EXPECT_EQ(row.find("ann.user"), std::string::npos) << row;
  EXPECT_EQ(row.find("S3cret-pw"), std::string::npos) << row;

  // The next load fills the user field and the password input, not the text input of its name.
  const auto values = [&] {
    return script(
        "[document.querySelector('#user').value, document.querySelector('#f1 [name=secret]').value,"
        " document.querySelector('#f2 [name=secret]').value, "
        "document.querySelector('#mail').value].join('|')");
  };
  ASSERT_TRUE(open(web.url("/login?again=1")));
  EXPECT_TRUE(pumpUntil([&] { return values() == "ann.user|S3cret-pw||"; })) << values();

  // With a master password the load asks the main window, once, and fills nothing itself.
  store->changeMasterPwd("", "Quokka-77");
  storeSwap.reset();
  store = std::make_unique<Settings>(settingsFile, kSalt);
  storeSwap.emplace(settingsDb, store.get());
  ASSERT_TRUE(store->isLocked());
  loginRequests = 0;
  ASSERT_TRUE(open(web.url("/login")));
  EXPECT_TRUE(pumpUntil([&] { return loginRequests == 1; }));
  EXPECT_EQ(values(), "|||");
  wxTEST_DIALOG(
      {
        EnterPasswordDialog prompt(testFrame());
        EXPECT_EQ(prompt.ShowModal(), kResultOk);
      },
      wxExpectModal<EnterPasswordDialog>("Quokka-77"));
  EXPECT_FALSE(store->isLocked());
  page->fillSavedLogin();
  EXPECT_EQ(values(), "ann.user|S3cret-pw||");
  storeSwap.reset();
}

// A saved login is filled only into the page it was saved for: a login
// saved on a local file page is not filled into the page of another server
// on this machine that answers "/file/" addresses as ours does. (Our own
// "/file/" answers run no script at all, so nothing is filled into them.)
TEST_F(WebKitNotices, ASavedLoginIsNeverFilledIntoAnotherLocalServersPage) {
  TestHttpServer other;
  const std::string filePath = scratch->file("site/login.html");
  scratch->write("site/login.html", kLoginPage);
  other.route("/file" + filePath, kLoginPage);
  other.route("/login", kLoginPage);
  const std::string fileUrl = "file://" + filePath;
  const wxString settingsFile = wxString::FromUTF8(scratch->file("Logins.sql"));
  auto store = std::make_unique<Settings>(settingsFile, kSalt);
  ScopedGlobal<Settings*> storeSwap{settingsDb, store.get()};
  store->setRememberPwds(true);
  ASSERT_TRUE(store->saveUserPwd(loginKey(wxString::FromUTF8(fileUrl), httpPort), "user", "file.user",
                                 "*secret", "file-pw"));
  ASSERT_TRUE(
      store->saveUserPwd(wxString::FromUTF8(other.url("/login")), "user", "site.user", "*secret", "site-pw"));
  const auto user = [&] { return script("document.querySelector('#user').value"); };
  struct Case {
    std::string address;
    const char* filled;
  } cases[] = {
      {fileUrl, "file.user"},
      {"http://localhost:" + std::to_string(other.port()) + "/file" + filePath, ""},
      {other.url("/login"), "site.user"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(open(wxString::FromUTF8(c.address))) << c.address;
    ASSERT_TRUE(pumpUntil([&] { return script("document.querySelector('#user') ? 'yes' : 'no'") == "yes"; }))
        << c.address << " shows no form";
    page->fillSavedLogin();  // what the load did already, once more: the fill is done when this returns
    EXPECT_EQ(user(), c.filled) << c.address;
  }
}

}  // namespace
