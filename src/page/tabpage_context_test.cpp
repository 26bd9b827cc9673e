// The page's context menu against the recording browser control: the menu a
// right click pops up (the browser's queries, the configured engines), and
// its commands as the menu sends them: the web search posted to the main
// window without the clipboard, the open and copy commands, stopping a load,
// and the image import of each kind of image address in view and edit mode.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <set>

#include <wx/base64.h>
#include <wx/clipbrd.h>
#include <wx/mstream.h>
#include <wx/testing.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/openfilerequest.h"
#include "core/scopedglobal.h"
#include "core/urlutil.h"
#include "page/model/pagecommands.h"
#include "page/recordingpage_test.h"
#include "page/tabpage.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/messageanswer.h"
#include "testsupport/window/program.h"
#include "testsupport/window/pump.h"
#include "ui/controls/clipboardreader.h"
#include "ui/model/opentarget.h"

namespace {

// The message box answered with `answer`; its text kept in `shownText`.
using MessageAnswer = wxExpectModal<MyMessage>;

// One entry of a popped-up menu: its id and label, a submenu's entries after
// its label in brackets.
std::string describe(wxMenu& menu) {
  std::string out;
  for (wxMenuItem* item : menu.GetMenuItems()) {
    if (!out.empty()) out += ' ';
    if (item->IsSeparator())
      out += "-";
    else if (item->GetSubMenu())
      out += "\"" + item->GetItemLabelText().ToStdString() + "\"[" + describe(*item->GetSubMenu()) + "]";
    else
      out += std::to_string(item->GetId());
  }
  return out;
}

// A command the page posted to its main window.
struct Posted {
  int id;
  wxString text;
  int number;
  std::optional<OpenTarget> target;
  std::optional<wxString> openPath;
  bool neverRun = false;  // the open request may not start a program
};

// A 2 x 1 PNG (one red, one transparent pixel), as an embedded image address.
std::string smallPng() {
  wxImage image(2, 1);
  image.SetRGB(0, 0, 255, 0, 0);
  image.InitAlpha();
  image.SetAlpha(1, 0, 0);
  wxMemoryOutputStream out;
  image.SaveFile(out, wxBITMAP_TYPE_PNG);
  std::string bytes(size_t(out.GetSize()), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

class ContextMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    clearClipboard();
    document.initNew();
    document.serial = 7;
    document.fileName = wxString::FromUTF8(folder.file("notes.vesk"));
    ASSERT_TRUE(document.saveAll());
    docManager = &manager;
    manager.addWindow(&window);
    manager.setDocument(&window, &document);
    node = document.getNode(2);
    for (int32_t id = 1; id < 100; ++id)
      if (document.getNode(id)) existing.insert(id);
    page = newRecordingPage(&owner, &document, fake);
    fake->pageScript = [this](FakeWebControl& web, const wxString& command) {
      wxString line = command;
      for (int i = 1; i <= 2; ++i) line << " " << web.elementValue(wxString::Format("param%d", i));
      sent.push_back(line);
    };
    // The menu is recorded and, when a test chose an entry, that entry's
    // command is sent to the page as a popped-up menu sends it.
    page->popupMenu = [this](wxWindow* window, wxMenu& menu, const wxPoint&) {
      shown = describe(menu);
      ++popups;
      if (choose) {
        wxCommandEvent event(wxEVT_MENU, choose);
        event.SetEventObject(&menu);
        window->GetEventHandler()->ProcessEvent(event);
      }
    };
    for (int id : {cmd::searchText, cmd::openLocalUrl, cmd::openLocalUrlInWebWindow, cmd::openLink})
      testFrame()->Bind(wxEVT_MENU, &ContextMenu::record, this, id);
  }
  void TearDown() override {
    for (int id : {cmd::searchText, cmd::openLocalUrl, cmd::openLocalUrlInWebWindow, cmd::openLink})
      testFrame()->Unbind(wxEVT_MENU, &ContextMenu::record, this, id);
    page->Destroy();
    settle();
    manager.removeWindow(&window);
  }
  void record(wxCommandEvent& e) {
    Posted p{e.GetId(), e.GetString(), e.GetInt(), std::nullopt, std::nullopt};
    if (e.GetId() == cmd::openLink) {
      auto* request = static_cast<OpenFileRequest*>(e.GetClientData());
      p.openPath = request->path;
      p.neverRun = request->neverRun;
      delete request;
    } else if (e.GetId() != cmd::searchText) {
      auto* target = static_cast<OpenTarget*>(e.GetClientData());
      p.target = *target;
      delete target;
    }
    posted.push_back(p);
  }
  std::vector<Posted> takePosted() {
    settle();
    std::vector<Posted> out;
    out.swap(posted);
    return out;
  }
  void showOwnPage() {
    node->setAttr(Key::m, "text/html");
    page->showNode(node, 1);
    fake->currentUri = "http://localhost:2345/doc/7/1/2";
    fake->contentLoaded = true;
    fake->newDocument();
    addProtocolElements(*fake, "...");
    fake->addElement("div", {{"id", "text"}});
  }
  // A right click with `hit` under the pointer, choosing the entry `id` (0: none).
  void rightClick(const wxString& link, const wxString& image, int id = 0) {
    WebHitInfo hit;
    hit.linkUri = link;
    hit.imageUri = image;
    fake->menuHit = hit;
    choose = id;
    fake->emit(WEB_EVT_CONTEXT_MENU, wxString(), hit);
  }
  bool called(const wxString& line) {
    return std::find(fake->calls.begin(), fake->calls.end(), line) != fake->calls.end();
  }
  // The objects the test stored, with their stored names and bytes.
  std::vector<std::pair<wxString, std::string>> objects() {
    std::vector<std::pair<wxString, std::string>> out;
    for (int32_t id = 1; id < 100; ++id) {
      Node* n = existing.count(id) ? nullptr : document.getNode(id);
      if (!n || n->getAttr(Key::fname).empty()) continue;
      const std::string* body = n->readableBody();
      out.emplace_back(n->getAttr(Key::fname), body ? *body : std::string());
    }
    return out;
  }

  ScopedGlobal<wxString> dataSwap{dataFolder, QUENVEL_BINARY_DIR "/Data/"};
  ScopedGlobal<uint16_t> portSwap{httpPort, 2345};
  ScopedGlobal<wxString> baseSwap{serverBaseUrl, "http://localhost:2345/"};
  IniPropSimple settings{""};
  ScopedGlobal<IniPropSimple*> settingsSwap{settingsIni, &settings};
  DocManager manager;
  ScopedGlobal<DocManager*> managerSwap{docManager, nullptr};
  wxEvtHandler window;
  ScratchFolder folder{"contextmenu"};
  FakeOwner owner;
  Database document{nullptr};
  Node* node = nullptr;
  TabPage* page = nullptr;
  FakeWebControl* fake = nullptr;
  std::vector<wxString> sent;
  std::vector<Posted> posted;
  std::set<int32_t> existing;  // the nodes of the new document
  std::string shown;
  int popups = 0;
  int choose = 0;
};

TEST_F(ContextMenu, ARightClickShowsWhatTheBrowserAndTheSettingsOffer) {
  fake->currentUri = "https://example.org/a";
  fake->contentLoaded = false;
  rightClick("https://other.org/x", "");
  EXPECT_EQ(shown, "73 74 75 - 69 5037 - 77 - 68 76");

  // A selection offers the web search with the further engines of the settings.
  fake->contentLoaded = true;
  fake->canCopy = true;
  settings.set("searchtext2", "Second,https://two.example/?q=%s");
  rightClick("", "");
  EXPECT_EQ(shown, "5032 5037 - 78 79 - 68 76");
  settings.set("searchtext3", "no comma is no engine");
  settings.set("searchtext4", "Fourth,https://four.example/%s");
  rightClick("", "");
  // The fourth is read past the third; the submenu has the engines' names.
  EXPECT_EQ(shown, "5032 5037 - 78 \"" + constantText("m.WebSearchTxt2").ToStdString() + "\"[79 81] - 68 76");

  // The node's own page in edit mode, with an image under the pointer.
  fake->canCopy = false;
  showOwnPage();
  page->switchToEdit();
  rightClick("", "data:image/png;base64,iVBORw0K");
  EXPECT_EQ(shown, "70 71 32 5037 - 55");

  // No menu on a blank page.
  const int before = popups;
  fake->currentUri = "about:blank";
  rightClick("https://other.org/x", "");
  EXPECT_EQ(popups, before);
}

TEST_F(ContextMenu, AWebSearchPostsTheFirst200CharactersWithoutTheClipboard) {
  settings.set("searchtext2", "Second,https://two.example/?q=%s");
  fake->currentUri = "https://example.org/a";
  fake->canCopy = true;
  const wxString selection = "  " + wxString('s', 198) + wxString('t', 300);
  fake->scriptResults = {ScriptResult{true, selection, wxString()}};
  rightClick("", "", 79);
  std::vector<Posted> got = takePosted();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, cmd::searchText);
  EXPECT_EQ(got[0].text, wxString('s', 198));  // 200 characters, the two blanks trimmed
  EXPECT_EQ(got[0].number, 2);
  EXPECT_FALSE(called("CopySelection"));

  // Engine 1, and an empty or blank selection searches nothing.
  fake->scriptResults = {ScriptResult{true, "word", wxString()}, ScriptResult{true, "  ", wxString()},
                         ScriptResult{false, wxString(), "failed"}};
  for (int i = 0; i < 3; ++i) rightClick("", "", pagecmd::webSearchFirst);
  got = takePosted();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text, "word");
  EXPECT_EQ(got[0].number, 1);

  // Nothing without a selection to copy (the command comes from elsewhere).
  fake->canCopy = false;
  fake->calls.clear();
  wxCommandEvent search(wxEVT_MENU, pagecmd::webSearchFirst);
  page->GetEventHandler()->ProcessEvent(search);
  EXPECT_TRUE(takePosted().empty());
  EXPECT_TRUE(fake->calls.empty());
}

TEST_F(ContextMenu, TheLinkAndPageCommands) {
  fake->currentUri = "https://example.org/a";
  rightClick("https://other.org/x?a=%20", "", pagecmd::openLinkInBrowser);
  rightClick("", "", pagecmd::openLinkInNewTab);  // the remembered link
  rightClick("file:///*12", "", pagecmd::openLinkInNewWindow);
  std::vector<Posted> got = takePosted();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].id, cmd::openLink);
  EXPECT_EQ(got[0].openPath, wxString("https://other.org/x?a=%20"));
  EXPECT_TRUE(got[0].neverRun) << "a page's link handed on as one that may start a program";
  EXPECT_EQ(got[1].id, cmd::openLocalUrl);
  EXPECT_EQ(got[1].target->url, "https://other.org/x?a=%20");
  EXPECT_EQ(got[2].id, cmd::openLocalUrlInWebWindow);
  EXPECT_EQ(got[2].target->nodeId, 12);
  EXPECT_EQ(got[2].target->docSerial, 7);

  fake->calls.clear();
  for (int id : {pagecmd::copyLink, pagecmd::copyImageLink, pagecmd::copyImage, pagecmd::viewSource,
                 pagecmd::stopLoading})
    rightClick("https://other.org/x", "https://other.org/i.png", id);
  for (const char* call :
       {"CopyLinkLocation", "CopyImageLocation", "CopyImageContents", "ViewSource", "Stop"})
    EXPECT_TRUE(called(call)) << call;

  rightClick("", "", pagecmd::copyUrl);
  EXPECT_EQ(getClipboardText(), "https://example.org/a");
}

TEST_F(ContextMenu, AnEmbeddedImageIsStoredAndInEditModeShownAfterYes) {
  const std::string png = smallPng();
  const wxString address = "data:image/png;base64," + wxBase64Encode(png.data(), png.size());
  showOwnPage();
  sent.clear();
  // View mode: stored, nothing asked, the page unchanged.
  rightClick("", address, pagecmd::imageImport);
  auto stored = objects();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].first, "embedded.png");
  EXPECT_EQ(stored[0].second, png);
  EXPECT_TRUE(sent.empty());

  page->switchToEdit();
  sent.clear();
  wxString question;
  wxTEST_DIALOG(rightClick("", address, pagecmd::imageImport), MessageAnswer(kResultYes, &question));
  stored = objects();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_NE(question.Find("data:image/png"), wxNOT_FOUND) << question;
  int32_t second = 0;
  for (int32_t id = 1; id < 100; ++id)
    if (document.getNode(id) && document.getNode(id)->getAttr(Key::fname) == "embedded.png") second = id;
  EXPECT_EQ(sent, std::vector<wxString>{wxString::Format("setAttr src %d.png", second)});

  // No: stored, the page left alone. A malformed address stores nothing.
  sent.clear();
  wxTEST_DIALOG(rightClick("", address, pagecmd::imageImport), MessageAnswer(kResultNo));
  rightClick("", "data:image/png," + wxBase64Encode(png.data(), png.size()), pagecmd::imageImport);
  EXPECT_EQ(objects().size(), 3u);
  EXPECT_TRUE(sent.empty());
  // The clipboard was never used for the address.
  EXPECT_FALSE(called("CopyImageLocation"));
}

TEST_F(ContextMenu, LocalAndWebImagesComeFromTheirSources) {
  folder.write("pics/photo.gif", "GIF89a-bytes");
  const wxString base = "http://localhost:2345/";
  showOwnPage();
  // A file of the document, relative to its folder, byte for byte.
  rightClick("", base + "file/pics/photo.gif?dbid=7", pagecmd::imageImport);
  // A data folder file that would leave the folder, and any other server page: nothing.
  rightClick("", base + "appdata/html/%2e%2e/../../etc/passwd", pagecmd::imageImport);
  rightClick("", base + "doc/7/1/2", pagecmd::imageImport);
  // A FIFO is no file to read (the read would wait for a writer for ever).
  ASSERT_EQ(mkfifo(folder.file("pics/pipe.png").c_str(), 0600), 0);
  rightClick("", base + "file/pics/pipe.png", pagecmd::imageImport);
  auto stored = objects();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].first, "photo.gif");
  EXPECT_EQ(stored[0].second, "GIF89a-bytes");

  // A foreign page's image of this server reads no local file.
  fake->currentUri = "https://example.org/a";
  rightClick("", base + "file//" + wxString::FromUTF8(folder.file("pics/photo.gif")), pagecmd::imageImport);
  EXPECT_EQ(objects().size(), 1u);

  // A web image is fetched by the browser, not through the clipboard.
  fake->imageContents = wxImage(3, 2);
  fake->calls.clear();
  rightClick("", "https://cdn.example.org/img/cat%20photo.png?w=3", pagecmd::imageImport);
  stored = objects();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_TRUE(stored[1].first.StartsWith("cat photo")) << stored[1].first;
  wxMemoryInputStream in(stored[1].second.data(), stored[1].second.size());
  wxImage back(in);
  ASSERT_TRUE(back.IsOk());
  EXPECT_EQ(back.GetSize(), wxSize(3, 2));
  EXPECT_TRUE(called("GetImageContents"));
  EXPECT_FALSE(called("CopyImageContents"));
  // One that does not arrive stores nothing.
  fake->imageContents = wxImage();
  rightClick("", "https://cdn.example.org/img/none.png", pagecmd::imageImport);
  EXPECT_EQ(objects().size(), 2u);
}

}  // namespace
