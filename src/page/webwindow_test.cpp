// The browser window and the download dialog against the recording browser
// control: the window's frame, the status line and its hold, the context
// menu and the commands it sends, title and icon, and the download handlers
// with the dialog driven through the listener the download owns.
#include "page/webwindow.h"

#include <gtest/gtest.h>

#include <memory>

#include <glib.h>
#include <wx/clipbrd.h>

#include "core/folders.h"
#include "core/scopedglobal.h"
#include "core/inipropsimple.h"
#include "core/textformat.h"
#include "core/urlutil.h"
#include "page/downloadprogress.h"
#include "testsupport/window/dialoganswer.h"
#include "testsupport/window/pump.h"
#include "core/openfilerequest.h"
#include "ui/controls/treeiconlist.h"
#include "ui/model/opentarget.h"
#include "testsupport/window/fakewebcontrol.h"
#include "webcontrol/webevents.h"

namespace {

// Presses the button the way a click does (its command event).
void press(wxWindow* dialog, int id) {
  pressButton(dialog, id);
  settle();  // the dialog's deferred destruction
}

// What the window's owner (a main window) is sent, recorded by a stand-in
// that deletes the records as the receiver does.
struct PostedTo {
  std::vector<OpenTarget> targets;
  std::vector<OpenFileRequest> requests;
};

class FakeWebWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = new wxFrame(nullptr, wxID_ANY, "owner");
    owner->Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& e) {
          std::unique_ptr<OpenTarget> target(static_cast<OpenTarget*>(e.GetClientData()));
          posted.targets.push_back(*target);
        },
        cmd::openLocalUrlInWebWindow);
    owner->Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& e) {
          std::unique_ptr<OpenFileRequest> request(static_cast<OpenFileRequest*>(e.GetClientData()));
          posted.requests.push_back(*request);
        },
        cmd::openLink);
    window = new WebWindow(owner, 7, owner, wxPoint(0, 0), wxSize(450, 350),
                           [this](wxWindow* parent, wxWindowID id) {
                             fake = new FakeWebControl(parent, id);
                             return fake;
                           });
    window->clock = [this] { return now; };
    window->popupMenu = [this](wxWindow*, wxMenu& menu, const wxPoint&) {
      shownMenu.clear();
      for (wxMenuItem* item : menu.GetMenuItems())
        shownMenu.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
    };
    window->Show();
  }
  void TearDown() override {
    if (window) window->Destroy();
    owner->Destroy();
    pumpFor(20);
  }
  // Runs a command the way a chosen menu entry sends it.
  void choose(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(command);
    settle();  // what was queued to the owner arrives
  }
  void status(const wxString& text, int atMs) {
    now = start + wxTimeSpan::Milliseconds(atMs);
    fake->emit(WEB_EVT_STATUS_TEXT, text);
  }
  void contextMenu(const wxString& link) {
    fake->menuHit.linkUri = link;
    WebHitInfo hit;
    hit.linkUri = link;
    fake->emit(WEB_EVT_CONTEXT_MENU, wxString(), hit);
  }
  DownloadProgress* progressDialog() const {
    for (wxWindow* child : window->GetChildren())
      if (auto* dialog = dynamic_cast<DownloadProgress*>(child)) return dialog;
    return nullptr;
  }
  static wxString text(const char* key) { return constantText(key); }

  ScopedGlobal<wxString> dataSwap{dataFolder, QUENVEL_BINARY_DIR "/Data/"};
  IniPropSimple texts{dataFolder + "constants.ini"};
  ScopedGlobal<IniPropSimple*> textsSwap{constantsIni, &texts};
  ScopedGlobal<wxString> baseSwap{serverBaseUrl, "http://localhost:2345/"};
  TreeIconList icons{dataFolder, "treeicons.txt"};
  ScopedGlobal<TreeIconList*> iconsSwap{treeIcons, &icons};
  wxFrame* owner = nullptr;
  WebWindow* window = nullptr;
  FakeWebControl* fake = nullptr;
  PostedTo posted;
  std::vector<wxString> shownMenu;
  const wxDateTime start = wxDateTime(1, wxDateTime::Jan, 2024, 12, 0, 0, 0);
  wxDateTime now = start;
  // Tests answer the save question themselves; the program's own comes back.
  ScopedGlobal<WebWindow::SavePathAsker> askerSwap{WebWindow::savePathAsker(), WebWindow::savePathAsker()};
};

TEST_F(FakeWebWindow, AFrameOfItsOwnWithTheControlTheIconAndTheBusyCursorWhileLoading) {
  EXPECT_EQ(window->GetName(), "webwindow");
  EXPECT_EQ(window->GetParent(), owner);
  EXPECT_EQ(fake->GetId(), 1);
  EXPECT_EQ(window->GetTitle(), "");
  ASSERT_EQ(window->GetIcons().GetIconCount(), 1u) << "the program's icon";
  EXPECT_TRUE(window->GetIcons().GetIconByIndex(0).IsOk());
  EXPECT_EQ(window->GetMenuBar(), nullptr);
  window->openUrl("https://example.org/");
  EXPECT_EQ(fake->calls.back(), "OpenURI https://example.org/");
  EXPECT_TRUE(window->GetCursor().IsSameAs(*wxHOURGLASS_CURSOR));
  fake->emit(WEB_EVT_DOM_CONTENT_LOADED);
  EXPECT_TRUE(window->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
  window->openUrlWithPostData("http://localhost:2345/app/temppreview?dbid=0",
                              PostData{"<b>x</b>", "text/html"});
  EXPECT_EQ(fake->calls.back(), "OpenURI http://localhost:2345/app/temppreview?dbid=0 post text/html");
  window->Close();  // destroys itself, asking nothing
  settle();
  window = nullptr;
  EXPECT_TRUE(owner->GetChildren().empty());
}

TEST_F(FakeWebWindow, TheStatusLineShowsLinksAndStaysAtLeast800Ms) {
  status("", 0);
  EXPECT_EQ(window->statusLine(), nullptr) << "an empty status makes no line";
  status("http://localhost:2345/doc/1/1/27", 0);
  wxStaticText* line = window->statusLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetLabel(), "node::27");
  EXPECT_EQ(line->GetForegroundColour(), wxColour(100, 100, 255));
  EXPECT_EQ(line->GetBackgroundColour(), wxColour(230, 230, 230));
  EXPECT_GE(line->GetPosition().y, fake->GetPosition().y + fake->GetSize().y) << "below the page";
  EXPECT_EQ(line->GetSize().x, window->GetClientSize().x) << "as wide as the window";
  status("https://example.org/a", 500);
  EXPECT_EQ(window->statusLine(), line);
  EXPECT_EQ(line->GetLabel(), "https://example.org/a");
  status("", 800);
  ASSERT_EQ(window->statusLine(), line) << "within the hold the line stays, empty";
  EXPECT_EQ(line->GetLabel(), "");
  status("", 1301);
  EXPECT_EQ(window->statusLine(), nullptr);
  EXPECT_GE(fake->GetSize().y, window->GetClientSize().y) << "the page takes the space back";

  // With the real clock, the empty line goes by itself when the hold is over.
  window->clock = [] { return wxDateTime::UNow(); };
  fake->emit(WEB_EVT_STATUS_TEXT, "https://example.org/b");
  fake->emit(WEB_EVT_STATUS_TEXT, "");
  ASSERT_NE(window->statusLine(), nullptr);
  EXPECT_TRUE(pumpUntil([&] { return window->statusLine() == nullptr; }));
}

TEST_F(FakeWebWindow, ContextMenuEntriesAndTheCommandsTheySend) {
  fake->currentUri = "https://example.org/page";
  fake->canCopy = true;
  contextMenu("https://example.org/next");
  // An entry shows its text; the key some carry stands beside it.
  auto label = [](const char* key) { return wxMenuItem::GetLabelText(text(key)); };
  EXPECT_EQ(shownMenu,
            (std::vector<wxString>{label("m.GoBack"), label("m.GoFwd"), "-", label("m.OpenLinkInNewWindow"),
                                   label("m.OpenLinkInBrowser"), "-", label("m.CopyURL"), label("m.Copy"),
                                   label("m.CopyLink"), label("m.SelectAll")}));
  EXPECT_EQ(window->lastContextLink(), "https://example.org/next");
  choose(4);
  choose(5);
  ASSERT_EQ(posted.targets.size(), 1u);
  EXPECT_EQ(posted.targets[0].url, "https://example.org/next");
  EXPECT_EQ(posted.targets[0].docSerial, 0);
  ASSERT_EQ(posted.requests.size(), 1u);
  EXPECT_EQ(posted.requests[0].path, "https://example.org/next");
  EXPECT_EQ(posted.requests[0].args, "");
  EXPECT_EQ(posted.requests[0].workDir, "");

  // A node link names a node of the window's document, in the root group.
  contextMenu("file:///*42");
  choose(4);
  ASSERT_EQ(posted.targets.size(), 2u);
  EXPECT_EQ(posted.targets[1].url, "");
  EXPECT_EQ(posted.targets[1].docSerial, 7);
  EXPECT_EQ(posted.targets[1].groupId, 1);
  EXPECT_EQ(posted.targets[1].nodeId, 42);

  choose(5);
  EXPECT_EQ(posted.requests.size(), 1u) << "only web pages go to the system";

  // Over empty space the last link stays for the commands, but is not offered.
  fake->menuHit = WebHitInfo();
  fake->emit(WEB_EVT_CONTEXT_MENU);
  EXPECT_EQ(window->lastContextLink(), "file:///*42");
  EXPECT_EQ(std::count(shownMenu.begin(), shownMenu.end(), text("m.OpenLinkInNewWindow")), 0);

  choose(7);
  wxString clip;
  if (wxTheClipboard->Open()) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) clip = data.GetText();
    wxTheClipboard->Close();
  }
  EXPECT_EQ(clip, "https://example.org/page");

  struct Case {
    int id;
    const char* call;
  } cases[] = {{2, "GoBack"},           {3, "GoForward"},         {6, "Stop"},
               {8, "CopyLinkLocation"}, {9, "CopyImageContents"}, {10, "CopyImageLocation"},
               {5031, "CutSelection"},  {5032, "CopySelection"},  {5033, "Paste"},
               {5037, "SelectAll"}};
  for (const Case& c : cases) {
    fake->calls.clear();
    choose(c.id);
    EXPECT_EQ(fake->calls, std::vector<wxString>{c.call}) << c.id;
  }

  // A web page's file link is a standard URL: it travels in the stored form
  // of the absolute path it names. On the program's own pages links are
  // stored links already.
  fake->currentUri = "https://example.org/page";
  contextMenu("file:///home/u/a%20b.pdf");
  size_t before = posted.targets.size();
  choose(4);
  ASSERT_EQ(posted.targets.size(), before + 1);
  EXPECT_EQ(posted.targets.back().url, "file:////home/u/a b.pdf");
  fake->currentUri = serverBaseUrl + "doc/7/1/5";
  contextMenu("file:///notes/a.pdf");
  before = posted.targets.size();
  choose(4);
  ASSERT_EQ(posted.targets.size(), before + 1);
  EXPECT_EQ(posted.targets.back().url, "file:///notes/a.pdf");
}

TEST_F(FakeWebWindow, TitleFallsBackToTheProgramsAndFaviconsBecome16By16) {
  fake->emit(WEB_EVT_TITLE_CHANGE, "A page");
  EXPECT_EQ(window->GetTitle(), "A page");
  fake->emit(WEB_EVT_TITLE_CHANGE, "");
  EXPECT_EQ(window->GetTitle(), text("s.Title"));

  struct Case {
    int width, height, shownWidth, shownHeight;
  } cases[] = {{32, 32, 16, 16}, {16, 32, 16, 16}, {16, 16, 16, 16}, {8, 8, 8, 8}};
  for (const Case& c : cases) {
    fake->favicon = wxImage(c.width, c.height);
    fake->emit(WEB_EVT_FAVICON);
    const wxIcon icon = window->GetIcons().GetIconByIndex(0);
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), c.shownWidth) << c.width << "x" << c.height;
    EXPECT_EQ(icon.GetHeight(), c.shownHeight) << c.width << "x" << c.height;
  }
}

TEST_F(FakeWebWindow, PdfIsOfferedForSavingAndACancelledSaveDialogCancelsTheDownload) {
  EXPECT_FALSE(fake->askShouldHandle("https://a/doc.pdf", "application/pdf").GetShouldHandle());
  EXPECT_FALSE(fake->askShouldHandle("https://a/doc", "text/html").IsAnswered()) << "the engine decides";
  EXPECT_FALSE(fake->askShouldHandle("https://a/doc", "application/PDF").IsAnswered()) << "exact comparison";

  wxWindow* askedParent = nullptr;
  wxString suggested;
  WebWindow::savePathAsker() = [&](wxWindow* parent, const wxString& name) {
    askedParent = parent;
    suggested = name;
    return wxString();
  };
  WebEvent event = fake->askDownload("https://a/doc.pdf", "doc.pdf", "application/pdf");
  EXPECT_EQ(askedParent, window);
  EXPECT_EQ(suggested, "doc.pdf");
  EXPECT_EQ(event.GetDownloadAction(), WEB_DOWNLOAD_CANCEL);
  EXPECT_EQ(event.GetDownloadListener(), nullptr);
  EXPECT_EQ(progressDialog(), nullptr);
}

TEST_F(FakeWebWindow, ASavedDownloadShowsItsProgressInADialogOfItsOwn) {
  WebWindow::savePathAsker() = [](wxWindow*, const wxString&) {
    return wxString("/tmp/quenvel-fake/big.bin");
  };
  auto event =
      std::make_unique<WebEvent>(fake->askDownload("https://a/big.bin", "big.bin", "application/zip"));
  EXPECT_EQ(event->GetDownloadAction(), WEB_DOWNLOAD_SAVE_TO_PATH);
  EXPECT_EQ(event->GetDownloadTarget(), "/tmp/quenvel-fake/big.bin");
  std::shared_ptr<WebProgressListener> listener = event->GetOwnedDownloadListener();
  ASSERT_NE(listener, nullptr) << "the download owns the listener";
  EXPECT_EQ(event->GetDownloadListener(), listener.get());
  event.reset();
  DownloadProgress* dialog = progressDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_FALSE(dialog->IsModal());
  EXPECT_EQ(dialog->GetTitle(), text("s.Title"));

  const wxString url = "https://a/" + wxString(wxUniChar('x'), 200);
  listener->onStart(url, "/tmp/quenvel-fake/big.bin");
  EXPECT_EQ(dialog->addressText(), formatText(text("dl.URL"), {url}).Left(150) + "...");
  EXPECT_EQ(dialog->pathText(), formatText(text("dl.Path"), {"/tmp/quenvel-fake/big.bin"}));
  const int64_t total = (int64_t(1) << 31) + 12345;
  listener->onProgress(total / 4 + 1, total);
  EXPECT_EQ(dialog->gaugeRange(), 100);
  EXPECT_EQ(dialog->gaugeValue(), 25) << "beyond 2 GiB the bar still shows the share";
  EXPECT_EQ(dialog->bytesText(),
            wxString::Format("(%lld/%lld bytes)", (long long)(total / 4 + 1), (long long)total));
  listener->onProgress(total / 2 + 1, total);  // within 100 ms of the last drawing
  EXPECT_EQ(dialog->gaugeValue(), 50);
  EXPECT_TRUE(pumpUntil([&] {
    return dialog->bytesText().StartsWith(wxString::Format("(%lld/", (long long)(total / 2 + 1)));
  })) << "the byte counts follow shortly";
  EXPECT_EQ(dialog->buttonText(), text("b.Cancel"));
  listener->onFinished();
  EXPECT_EQ(dialog->statusText(), text("dl.Finish"));
  EXPECT_EQ(dialog->buttonText(), text("b.OK"));
  listener.reset();  // the engine is done: the listener goes
  settle();
  ASSERT_EQ(progressDialog(), dialog) << "a shown dialog stays for its OK";
  EXPECT_TRUE(dialog->hasEnded());
  press(dialog, DownloadProgress::buttonId);
  EXPECT_EQ(progressDialog(), nullptr);
}

// The engine never reports to a closed dialog: the listener outlives it.
TEST_F(FakeWebWindow, CancelClosingAndTheCloseBoxNeverLeaveTheEngineADialogToReportTo) {
  WebWindow::savePathAsker() = [](wxWindow*, const wxString&) { return wxString("/tmp/quenvel-fake/f.bin"); };
  const auto startDownload = [&] {
    std::shared_ptr<WebProgressListener> listener =
        fake->askDownload("https://a/f.bin", "f.bin", "application/octet-stream").GetOwnedDownloadListener();
    listener->onStart("https://a/f.bin", "/tmp/quenvel-fake/f.bin");
    listener->onProgress(10, 1000);
    return listener;
  };

  // Cancel during the transfer: the download is cancelled and the dialog goes.
  std::shared_ptr<WebProgressListener> cancelled = startDownload();
  press(progressDialog(), DownloadProgress::buttonId);
  EXPECT_EQ(progressDialog(), nullptr);
  EXPECT_TRUE(cancelled->isCancelled());
  cancelled->onProgress(20, 1000);  // what the engine may still report
  cancelled->onFailed("cancelled");
  cancelled->onFinished();
  cancelled.reset();

  // The close box only hides the dialog; the download's end destroys it.
  std::shared_ptr<WebProgressListener> hidden = startDownload();
  DownloadProgress* dialog = progressDialog();
  ASSERT_TRUE(pumpUntil([&] { return dialog->IsShownOnScreen(); }));  // mapped, as before a user's click
  while (g_main_context_pending(nullptr))
    g_main_context_iteration(nullptr, FALSE);  // the toolkit's after-show work
  dialog->Close();
  settle();
  ASSERT_EQ(progressDialog(), dialog);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(hidden->isCancelled()) << "the download goes on";
  hidden->onProgress(1000, 1000);
  hidden->onFinished();
  hidden.reset();
  settle();
  EXPECT_EQ(progressDialog(), nullptr) << "never left behind";

  // A failed download leaves the dialog as it is; Cancel then only closes it.
  std::shared_ptr<WebProgressListener> failed = startDownload();
  failed->onFailed("connection reset");
  EXPECT_EQ(progressDialog()->buttonText(), text("b.Cancel"));
  EXPECT_EQ(progressDialog()->statusText(), "");
  failed.reset();
  press(progressDialog(), DownloadProgress::buttonId);
  EXPECT_EQ(progressDialog(), nullptr);

  // Closing the browser window during a download takes the dialog with it.
  std::shared_ptr<WebProgressListener> orphan = startDownload();
  window->Close();
  settle();
  window = nullptr;
  orphan->onProgress(500, 1000);
  orphan->onFinished();
  EXPECT_FALSE(orphan->isCancelled());
  orphan.reset();
}

}  // namespace
