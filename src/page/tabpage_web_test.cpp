// The tab page's notifications against the recording browser control, as
// tables: what each kind of address does to the history, the own-content
// flag, the mode and the Edit tool; the titles, icons and tip texts posted
// to the main window; the scroll position after a load; the article saved
// before a link is followed; the download and content-type handlers; and
// which inputs a saved login is filled into.
#include <gtest/gtest.h>

#include <optional>

#include "core/folders.h"
#include "core/scopedglobal.h"
#include "core/urlutil.h"
#include "core/commands.h"
#include "page/recordingpage_test.h"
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
#include "testsupport/scratchfolder.h"
#include "testsupport/store.h"
#include "testsupport/window/pump.h"
#include "ui/controls/combourlhistory.h"

namespace {

// A command the page posted to its main window, as it arrived.
struct Posted {
  int id;
  wxString text;
  int number;
  // Set only when the command carried client data, as title and icon updates do; tip lines and
  // login requests leave it empty.
  std::optional<TabTitleUpdate> update;
};

// Tests drive the page from one end and watch it at the other: the fake control emits a
// notification, the page's handler runs, and whatever it posts to the main window lands in
// `posted`. Commands the page sends to its script land in `sent`. Nodes, addresses and swapped
// globals must agree, since the handlers compare all three.
class WebNotices : public ::testing::Test {
 protected:
  void SetUp() override {
    document.initNew();
    // The 7 in "/doc/7/..." addresses. A location with another serial returns early in
    // onLocationChange and changes nothing.
    document.serial = 7;
    // The node that addresses ending in "/1/2" name: group 1, node 2. Its caption becomes the tab
    // title when its own page has none.
    node = document.getNode(2);
    node->setAttr(Key::cap, "Start page");
    node->setAttr(Key::m, "text/html");
    other = document.newNode(1);
    page = newRecordingPage(&owner, &document, fake);
    // Records the commands in the order they reach the script. setScroll takes its position from
    // the element "param1", so the two are joined into one string such as "setScroll 10,250".
    fake->pageScript = [this](FakeWebControl& web, const wxString& command) {
      sent.push_back(command == "setScroll" ? command + " " + web.elementValue("param1") : command);
    };
    for (int id : {cmd::setTabInfo, cmd::fillSavedLogin, cmd::showTip})
      testFrame()->Bind(wxEVT_MENU, &WebNotices::record, this, id);
  }
  void TearDown() override {
    // The frame is not owned by the fixture, so a binding left on it would call record() on a
    // destroyed object.
    for (int id : {cmd::setTabInfo, cmd::fillSavedLogin, cmd::showTip})
      testFrame()->Unbind(wxEVT_MENU, &WebNotices::record, this, id);
    page->Destroy();
    // Runs the queue while the document and the swapped globals still exist; members are destroyed
    // only after TearDown.
    settle();
  }
  void record(wxCommandEvent& e) {
    Posted p{e.GetId(), e.GetString(), e.GetInt(), std::nullopt};
    // The page gives up ownership of the update once it is queued, so the receiver deletes it. The
    // copy is taken first, which lets tests read it at any later time.
    if (auto* update = static_cast<TabTitleUpdate*>(e.GetClientData())) {
      p.update = *update;
      delete update;
    }
    posted.push_back(p);
  }
  // What the page posted since the last call (the queue is run first).
  std::vector<Posted> takePosted() {
    // The page posts with AddPendingEvent, so nothing reaches record() until the queue runs. The
    // swap then leaves `posted` empty for the next call.
    settle();
    std::vector<Posted> out;
    out.swap(posted);
    return out;
  }
  // The node's own page, with the protocol elements, in edit mode.
  void showOwnPage() {
    // The node is shown before its address arrives, and the page's elements exist before edit mode
    // is switched on. The arrival itself adds a history entry, so callers count entries after this
    // call.
    page->showNode(node, 1);
    arrive("http://localhost:2345/doc/7/1/2");
    buildProtocolPage();
    page->switchToEdit();
  }
  void buildProtocolPage() {
    // Starts from an empty document, so elements and text of an earlier table row are gone.
    fake->newDocument();
    addProtocolElements(*fake, "...");
    fake->addElement("input", {{"id", "outlinermode"}, {"value", ""}});
    fake->addElement("div", {{"id", "text"}});
  }
  void arrive(const wxString& uri) {
    // Set before the event goes out, because handlers also ask the control for its current address
    // instead of reading it from the event.
    fake->currentUri = uri;
    fake->emit(WEB_EVT_LOCATION_CHANGE, uri);
  }
  bool editTool() { return page->pageTools()->GetToolEnabled(pagecmd::edit); }

  // The page toolbar's images come from the data folder's "toolbar.zip".
  ScopedGlobal<wxString> dataSwap{dataFolder, QUENVEL_BINARY_DIR "/Data/"};
  ScopedGlobal<uint16_t> portSwap{httpPort, 2345};
  // The prefix that makes an address local. It carries the same port as `httpPort`; both globals
  // get their old values back when the fixture goes.
  ScopedGlobal<wxString> baseSwap{serverBaseUrl, "http://localhost:2345/"};
  FakeOwner owner;
  Database document{nullptr};
  Node* node = nullptr;
  Node* other = nullptr;
  TabPage* page = nullptr;
  FakeWebControl* fake = nullptr;
  std::vector<wxString> sent;
  std::vector<Posted> posted;
};

// Each row starts on the node's own page in edit mode with the Edit tool on, so a row expecting
// true, true, true and no entry says that the address changed nothing. The flags move separately:
// an appdata page clears only the own-content flag, a view-source page only the mode and the tool.
TEST_F(WebNotices, EachKindOfAddressKeepsHistoryFlagModeAndEditToolInStep) {
  // Gives the node a base domain: news.example.org shares example.org with it and keeps the
  // own-content flag, while other.net does not.
  node->setAttr(Key::url, "https://www.example.org/start");
  node->setAttr(Key::editable, "1");  // the node's own page is its "/doc/" page
  // Group 4 and an anchor: the entry must keep "#sec" in its address, yet the node number is still
  // read correctly.
  const wxString otherPage = wxString::Format("http://localhost:2345/doc/7/4/%d#sec", other->id);
  enum Entry { none, nodeEntry, urlEntry };
  const struct {
    const char* kind;
    wxString address;
    Entry entry;
    Node* entryNode;
    int entryGroup;
    bool own, edit, editTool;
    const char* site;
  } cases[] = {
      {"node page", wxString::Format("http://localhost:2345/doc/7/1/%d", other->id), nodeEntry, other, 1,
       true, true, true, ""},
      {"node page with anchor", otherPage, nodeEntry, other, 4, true, true, true, ""},
      {"missing node", "http://localhost:2345/doc/7/1/999", none, nullptr, 0, true, true, true, ""},
      {"another document", "http://localhost:2345/doc/8/1/2", none, nullptr, 0, true, true, true, ""},
      {"five parts", "http://localhost:2345/doc/7/1/2/3", none, nullptr, 0, true, true, true, ""},
      {"appdata", "http://localhost:2345/appdata/html/bonvenon.html", none, nullptr, 0, false, true, true,
       ""},
      {"other local", "http://localhost:2345/app/webhistory?offset=0&dbid=7", urlEntry, nullptr, 0, false,
       false, false, ""},
      {"view-source", "view-source:https://www.example.org/start", none, nullptr, 0, true, false, false, ""},
      // The node's entry exists: the history keeps its second address as an address visit.
      {"same-site page", "https://news.example.org/story", urlEntry, nullptr, 0, true, false, false,
       "https://news.example.org"},
      {"foreign page", "https://other.net/a/b", urlEntry, nullptr, 0, false, false, false,
       "https://other.net"},
      {"about:blank", "about:blank", none, nullptr, 0, true, true, true, ""},
  };
  for (const auto& c : cases) {
    page->showWelcomePage();  // a fresh history
    showOwnPage();
    ASSERT_TRUE(page->isEditMode()) << c.kind;
    // Counted after showOwnPage(), whose own arrival has already added an entry.
    const int before = page->historyBox()->count();
    // Discards what the setup posted, so the last check of the loop sees only the tested address.
    takePosted();
    arrive(c.address);
    const int added = page->historyBox()->count() - before;
    EXPECT_EQ(added, c.entry == none ? 0 : 1) << c.kind;
    if (c.entry != none && added == 1) {
      const UrlHistory* entry = page->historyBox()->current();
      EXPECT_EQ(entry->url, c.address) << c.kind;
      EXPECT_EQ(entry->node, c.entry == urlEntry ? nullptr : c.entryNode ? c.entryNode : node) << c.kind;
      EXPECT_EQ(entry->groupId, c.entryGroup) << c.kind;
      // The entry of showOwnPage() lies before the new one, so there is somewhere to go back to.
      EXPECT_TRUE(page->pageTools()->GetToolEnabled(pagecmd::back)) << c.kind;
    }
    EXPECT_EQ(page->isNodeMode(), c.own) << c.kind;
    EXPECT_EQ(page->isEditMode(), c.edit) << c.kind;
    EXPECT_EQ(editTool(), c.editTool) << c.kind;
    EXPECT_EQ(page->site(), c.site) << c.kind;
    EXPECT_TRUE(takePosted().empty()) << c.kind << ": a location posts nothing";
  }
}

TEST_F(WebNotices, TitlesAndIconsGoToTheTabAndWebPagesToTheHistory) {
  ScratchFolder scratch("webnotices");
  const wxString historyFile = scratch.file(wxString("WebHistory.sql"));
  auto history = std::make_unique<WebHistory>(historyFile);
  // Held in an optional so that the swap can be ended before the test does, ahead of closing the
  // store.
  std::optional<ScopedGlobal<WebHistory*>> historySwap{std::in_place, webHistoryStore, history.get()};
  const struct {
    const char* kind;
    const char* address;
    const char* title;
    bool own;
    bool posted;
    const char* tabTitle;
  } cases[] = {
      {"own page, untitled", "http://localhost:2345/doc/7/1/2", "", true, true, "Start page"},
      {"own page, titled", "http://localhost:2345/doc/7/1/2", "Page title", true, true, "Page title"},
      {"web page", "https://example.org/a", "Alpha page", false, true, "Alpha page"},
      {"web page, untitled", "https://example.org/a%20b/caf%C3%A9", "", false, true,
       "https://example.org/a b/café"},
      {"local file page", "http://localhost:2345/file//home/u/caf%C3%A9.txt", "", false, true,
       "/file//home/u/café.txt"},
      {"blank", "about:blank", "", false, false, ""},
  };
  for (const auto& c : cases) {
    if (c.own) {
      page->showNode(node, 1);
      arrive(c.address);
    } else {
      page->openUrl(c.address);
      arrive(c.address);
    }
    takePosted();
    fake->emit(WEB_EVT_TITLE_CHANGE, wxString::FromUTF8(c.title));
    const std::vector<Posted> got = takePosted();
    if (!c.posted) {
      EXPECT_TRUE(got.empty()) << c.kind;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << c.kind;
    EXPECT_EQ(got[0].id, cmd::setTabInfo) << c.kind;
    ASSERT_TRUE(got[0].update) << c.kind;
    EXPECT_EQ(got[0].update->page, page) << c.kind;
    EXPECT_EQ(got[0].update->title, wxString::FromUTF8(c.tabTitle)) << c.kind;
  }
  // A title told late, as the next page loads, belongs to the page it names.
  page->openUrl("https://example.org/late");
  arrive("https://example.org/late");
  page->openUrl("https://example.org/next");
  arrive("https://example.org/next");
  takePosted();
  // Built by hand to carry an address of its own. The control is already at "/next", so a handler
  // that used the current address would store "Late title" under the wrong page.
  WebEvent late(WEB_EVT_TITLE_CHANGE, fake->GetId());
  late.SetEventObject(fake);
  late.SetString("Late title");
  late.SetURL("https://example.org/late");
  fake->HandleWindowEvent(late);
  // The global stops pointing at the store before the store is deleted, and the store is closed
  // before its file is queried.
  historySwap.reset();
  history.reset();
  // The url column keeps the address encoded while the substitute title is decoded. "/next" never
  // got a title, so it has no row.
  EXPECT_EQ(sqliteQuery(historyFile, "select url, title from history order by url"),
            "https://example.org/a|Alpha page\n"
            "https://example.org/a%20b/caf%C3%A9|https://example.org/a b/caf\xC3\xA9\n"
            "https://example.org/late|Late title\n")
      << "web pages with their title, or their address when they have none; local pages never";
}

TEST_F(WebNotices, OneFaviconPerSiteAtSixteenPixels) {
  page->openUrl("https://example.org/");
  arrive("https://example.org/");
  takePosted();
  // Larger than a tab icon, so it has to be scaled from 32 to 16 pixels.
  fake->favicon = wxImage(32, 32);
  fake->favicon.SetRGB(wxRect(0, 0, 32, 32), 0, 160, 0);
  fake->emit(WEB_EVT_FAVICON);
  std::vector<Posted> got = takePosted();
  ASSERT_EQ(got.size(), 1u);
  ASSERT_TRUE(got[0].update);
  EXPECT_EQ(got[0].update->title, "") << "the tab keeps its text";
  EXPECT_EQ(got[0].update->icon.GetWidth(), 16);
  EXPECT_EQ(got[0].update->icon.GetHeight(), 16);
  EXPECT_TRUE(page->historyBox()->GetItemBitmap(page->historyBox()->currentIndex()).IsOk())
      << "the entry takes the icon";

  // A different size from the first icon, so the width tells which of the two the tab holds.
  fake->favicon = wxImage(8, 8);
  fake->emit(WEB_EVT_FAVICON);
  EXPECT_TRUE(takePosted().empty()) << "a second icon of the site";
  EXPECT_EQ(page->tabIcon().GetWidth(), 16);
  arrive("https://example.org/other");
  fake->emit(WEB_EVT_FAVICON);
  EXPECT_TRUE(takePosted().empty()) << "the same site";
  // The change of site drops the held icon; until then onFavIcon returns at once because one is
  // present.
  arrive("https://other.net/");
  fake->emit(WEB_EVT_FAVICON);
  got = takePosted();
  ASSERT_EQ(got.size(), 1u) << "a new site, a new icon";
  EXPECT_EQ(got[0].update->icon.GetWidth(), 8) << "a small icon stays as it is";
}

// Every status text is posted, the empty one too, so the tip line also hears when there is nothing
// to show.
TEST_F(WebNotices, StatusTextsGoToTheTipLine) {
  const struct {
    const char* status;
    const char* tip;
  } cases[] = {
      {"http://localhost:2345/doc/7/1/27", "node:27"},
      {"http://localhost:2345/file//home/u/a.pdf", "/file//home/u/a.pdf"},
      {"https://example.org/x", "https://example.org/x"},
      {"", ""},
  };
  for (const auto& c : cases) {
    fake->emit(WEB_EVT_STATUS_TEXT, c.status);
    const std::vector<Posted> got = takePosted();
    ASSERT_EQ(got.size(), 1u) << c.status;
    EXPECT_EQ(got[0].id, cmd::showTip);
    EXPECT_EQ(got[0].text, c.tip) << c.status;
    EXPECT_EQ(got[0].number, 0) << "the default duration";
  }
}

TEST_F(WebNotices, LoadedPagesGetEditModeAndTheirScrollPosition) {
  ScopedGlobal<DocManager*> managerSwap{docManager, new DocManager};
  wxEvtHandler window;
  docManager->addWindow(&window);
  docManager->setDocument(&window, &document);
  const struct {
    const char* kind;
    // Used when no position is remembered. A position is sent if either number is above zero:
    // "0,5" scrolls, "0,0" sends nothing.
    const char* scr;                          // the node's stored position
    std::optional<std::pair<int, int>> kept;  // the one remembered in this run
    const char* address;
    bool editMode;
    std::vector<wxString> expected;
  } cases[] = {
      {"stored", "10,250", std::nullopt, "http://localhost:2345/doc/7/1/2", false, {"setScroll 10,250"}},
      {"remembered first",
       "10,250",
       std::make_pair(0, 40),
       "http://localhost:2345/doc/7/1/2",
       false,
       {"setScroll 0,40"}},
      {"top", "0,0", std::nullopt, "http://localhost:2345/doc/7/1/2", false, {}},
      {"anchor", "10,250", std::nullopt, "http://localhost:2345/doc/7/1/2#part", false, {}},
      {"edit mode",
       "0,5",
       std::nullopt,
       "http://localhost:2345/doc/7/1/2",
       true,
       {"editMode", "setScroll 0,5"}},
  };
  for (const auto& c : cases) {
    node->setAttr(Key::scr, c.scr);
    // The "top" row follows one that remembered 0,40 and expects no command, so remembered
    // positions must not outlive their row.
    docManager->clearWindow(&window);
    docManager->setDocument(&window, &document);
    if (c.kept) docManager->setScrollPosition(document.serial, node->id, c.kept->first, c.kept->second);
    page->showNode(nullptr, 1);
    page->showNode(node, 1);
    // Set without a location event: the own-content flag stays as showNode() left it, and only the
    // load is tested.
    fake->currentUri = c.address;
    buildProtocolPage();
    if (c.editMode) page->switchToEdit();
    // Switching to edit mode may send commands of its own; only those caused by the load are
    // compared. In edit mode the order matters: editMode first, then setScroll.
    sent.clear();
    // A cursor other than the expected one, so the check proves that the load handler set it.
    page->browser()->GetWindow()->SetCursor(*wxHOURGLASS_CURSOR);
    fake->emit(WEB_EVT_DOM_CONTENT_LOADED);
    EXPECT_EQ(sent, c.expected) << c.kind;
    EXPECT_TRUE(page->browser()->GetWindow()->GetCursor().IsSameAs(*wxSTANDARD_CURSOR)) << c.kind;
  }
  // The window is a local object, so the manager lets go of it first. The swap puts the former
  // pointer back at the end of the test.
  docManager->removeWindow(&window);
  delete docManager;
}

TEST_F(WebNotices, AFollowedLinkSavesTheArticleInViewModeOnly) {
  showOwnPage();
  page->switchToView();
  // Makes the page report a change and gives the article one paragraph, which a save turns into
  // "<p>changed</p>".
  auto modify = [&] {
    fake->setElementValue("textmodified", "..*");
    fake->addText("changed",
                  fake->addElement("p", {}, fake->GetDOMDocument().GetElementById("text").handle()));
  };
  const struct {
    const char* kind;
    bool edit;
    const char* href;
    bool saved;
  } cases[] = {
      {"link in view mode", false, "https://example.org/", true},
      {"no link", false, "", false},
      {"link in edit mode", true, "https://example.org/", false},
  };
  for (const auto& c : cases) {
    // Resets the stored text, so a save in an earlier row cannot pass for one in this row.
    node->setBodyText("<p>old</p>");
    buildProtocolPage();
    modify();
    if (c.edit) page->switchToEdit();
    WebHitInfo hit;
    hit.linkUri = c.href;
    fake->emit(WEB_EVT_LEFT_DOWN, wxString(), hit);
    // Compares two truths: the new text must be there exactly when the row expects a save.
    EXPECT_EQ(node->bodyText() == "<p>changed</p>", c.saved) << c.kind << ": " << node->bodyText();
    page->switchToView();
  }
}

TEST_F(WebNotices, DownloadsAndPdfsAreHandledAsInABrowserWindow) {
  std::vector<wxString> asked;
  ScopedGlobal<WebWindow::SavePathAsker> askerSwap{WebWindow::savePathAsker(),
                                                   [&](wxWindow*, const wxString& name) {
                                                     asked.push_back(name);
                                                     // An empty path stands for a cancelled question,
                                                     // which must cancel the download.
                                                     return wxString();
                                                   }};
  WebEvent pdf = fake->askShouldHandle("https://example.org/a.pdf", "application/pdf");
  EXPECT_TRUE(pdf.IsAnswered());
  EXPECT_FALSE(pdf.GetShouldHandle());
  // Left unanswered, so the control decides for itself; the PDF above is answered with a refusal.
  EXPECT_FALSE(fake->askShouldHandle("https://example.org/a.html", "text/html").IsAnswered());
  WebEvent download = fake->askDownload("https://example.org/a.zip", "a.zip", "application/zip");
  EXPECT_EQ(asked, std::vector<wxString>{"a.zip"});
  EXPECT_EQ(download.GetDownloadAction(), WEB_DOWNLOAD_CANCEL) << "the question cancelled";
}

TEST_F(WebNotices, SavedLoginsFillOnlyFieldsOfTheirKind) {
  ScratchFolder scratch("webnotices");
  Settings store(scratch.file(wxString("Settings.sql")), "Kq8v!Zr3#Lw6pT2m9x");
  ScopedGlobal<Settings*> storeSwap{settingsDb, &store};
  page->openUrl("https://example.org/login?next=1");
  // The login is saved below without "?next=1", so filling works only if the key ignores the
  // query.
  fake->currentUri = "https://example.org/login?next=1";
  fake->newDocument();
  const DomHandle user = fake->addElement("input", {{"id", "user"}});  // no type: a user field
  const DomHandle pwd = fake->addElement("input", {{"type", "PASSWORD"}, {"name", "secret"}});
  const DomHandle sameName = fake->addElement("input", {{"type", "text"}, {"name", "secret"}});
  const DomHandle hidden =
      fake->addElement("input", {{"type", "hidden"}, {"id", "user2"}, {"name", "secret"}});
  const DomDocument dom = fake->GetDOMDocument();
  // Finds an input by its handle, since three of the four share a name and some have no id.
  auto live = [&](DomHandle h) {
    for (size_t i = 0; i < dom.GetElementsByTagName("input").GetLength(); ++i) {
      const DomHTMLInputElement input(dom.GetElementsByTagName("input").Item(i));
      if (input.handle() == h) return input.GetValue();
    }
    return wxString("?");
  };

  // A plain reference is an element id; one starting with "*" is matched against input names, here
  // "secret".
  ASSERT_TRUE(store.saveUserPwd("https://example.org/login", "user", "ann", "*secret", "pw"));
  page->fillSavedLogin();
  EXPECT_EQ(live(user), "") << "logins are not remembered";
  store.setRememberPwds(true);
  page->fillSavedLogin();
  EXPECT_EQ(live(user), "ann");
  EXPECT_EQ(live(pwd), "pw");
  EXPECT_EQ(live(sameName), "") << "a text input of the password's name";
  EXPECT_EQ(live(hidden), "");
  EXPECT_EQ(TabPage::fillLoginField(dom, "user2", "x", LoginFieldKind::user), 0) << "a hidden input";
  // The same name with the other kind: the text input takes the value, while the password and
  // hidden inputs refuse it, so the count is 1.
  EXPECT_EQ(TabPage::fillLoginField(dom, "*secret", "y", LoginFieldKind::user), 1);
  EXPECT_EQ(live(sameName), "y");
  EXPECT_TRUE(takePosted().empty());

  // Locked: nothing filled, the main window is asked for the master password.
  store.changeMasterPwd("", "Quokka-77");
  // A second object on the same file, opened after the master password was set, so it starts
  // locked. Its swap nests in the first one and is undone before it.
  Settings locked(scratch.file(wxString("Settings.sql")), "Kq8v!Zr3#Lw6pT2m9x");
  ScopedGlobal<Settings*> lockedSwap{settingsDb, &locked};
  fake->newDocument();
  fake->addElement("input", {{"id", "user"}});
  page->fillSavedLogin();
  std::vector<Posted> got = takePosted();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, cmd::fillSavedLogin);
  EXPECT_EQ(fake->elementValue("user"), "");
  // The lookup of the key comes before the lock check, so a page without a saved login never leads
  // to a password prompt.
  page->openUrl("https://example.org/elsewhere");
  fake->currentUri = "https://example.org/elsewhere";
  page->fillSavedLogin();
  EXPECT_TRUE(takePosted().empty()) << "no saved login: no question";
}

}  // namespace
