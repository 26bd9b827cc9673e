// The browser window with the real browser engine under Xvfb, against a
// Python web server and the program's own page server: title, icon, status
// line and web history follow the pages; a file larger than 2 GiB reaches
// the chosen path intact; a download cancelled mid-way stops; a PDF and
// files the engine cannot show are offered for saving; a load with post data
// reaches the page server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include <wx/uiaction.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "testsupport/command.h"
#include "testsupport/handler.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/store.h"
#include "core/urlutil.h"
#include "page/downloadprogress.h"
#include "page/webwindow.h"
#include "testsupport/window/pump.h"
#include "testsupport/pythonwebserver.h"
#include "server/httpserver.h"
#include "testsupport/pageserver.h"
#include "store/docmanager.h"
#include "store/webhistory.h"

namespace {

// Beyond 2 GiB, and no multiple of the stream's MiB chunks.
constexpr int64_t bigSize = (int64_t(1) << 31) + 12345;

class WebKitWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch = new ScratchFolder("webwindow");
    scratch->write("settings.ini", "keepAlive=0,0,0\ntipOfDay=3\n");
    stores = new ProgramStores(wxString::FromUTF8(scratch->file("settings.ini")));
    server = std::make_unique<ScopedPageServer>();
    ASSERT_TRUE(server->isBound());
  }
  static void TearDownTestSuite() {
    server.reset();
    delete stores;
    stores = nullptr;
    delete scratch;
  }

  void SetUp() override {
    ASSERT_TRUE(web.running()) << "python3 tests/web_test_server.py did not start";
    owner = new wxFrame(nullptr, wxID_ANY, "owner");
    window = new WebWindow(owner, 0, owner, wxPoint(0, 0), wxSize(600, 500));
    window->Show();
    ASSERT_TRUE(pumpUntil([&] { return window->IsShownOnScreen(); }));
  }
  void TearDown() override {
    if (window) window->Destroy();
    owner->Destroy();
    pumpFor(50);
    if (!answer.empty() && wxFileExists(answer)) wxRemoveFile(answer);
  }

  // Opens the address and waits until the page's DOM content has loaded.
  bool load(const wxString& url) {
    window->openUrl(url);
    return pumpUntil(
        [&] { return window->browser()->IsContentLoaded() && window->browser()->GetCurrentURI() == url; },
        30000);
  }
  wxPoint pageOrigin() const { return window->browser()->GetWindow()->ClientToScreen(wxPoint(0, 0)); }
  DownloadProgress* progressDialog() const {
    for (wxWindow* child : window->GetChildren())
      if (auto* dialog = dynamic_cast<DownloadProgress*>(child)) return dialog;
    return nullptr;
  }
  // The bytes so far that the dialog shows ("(N/M bytes)").
  static int64_t shownBytes(DownloadProgress* dialog) {
    return std::atoll(dialog->bytesText().Mid(1).BeforeFirst('/').utf8_str());
  }
  static int64_t fileSize(const wxString& path) {
    struct stat info;
    return stat(path.utf8_str(), &info) == 0 ? int64_t(info.st_size) : -1;
  }
  std::string target(const char* name) const { return scratch->file(name); }

  static ScratchFolder* scratch;
  static ProgramStores* stores;
  static inline std::unique_ptr<ScopedPageServer> server;
  PythonWebServer web;
  wxFrame* owner = nullptr;
  WebWindow* window = nullptr;
  std::vector<wxString> asked;  // the names the save question suggested
  wxString answer;              // the path it answers; empty: cancelled
  ScopedGlobal<WebWindow::SavePathAsker> askerSwap{WebWindow::savePathAsker(),
                                                   [this](wxWindow*, const wxString& name) {
                                                     asked.push_back(name);
                                                     return answer;
                                                   }};
};

ScratchFolder* WebKitWindow::scratch = nullptr;
ProgramStores* WebKitWindow::stores = nullptr;

TEST_F(WebKitWindow, TitleIconStatusLineAndWebHistoryFollowThePages) {
  const wxString historyFile = wxString::FromUTF8(target("WebHistory.sql"));
  auto history = std::make_unique<WebHistory>(historyFile);
  std::optional<ScopedGlobal<WebHistory*>> historySwap{std::in_place, webHistoryStore, history.get()};
  const wxString page = web.url("/page");
  ASSERT_TRUE(load(page));
  EXPECT_TRUE(pumpUntil([&] { return window->GetTitle() == "Alpha page"; }));
  EXPECT_TRUE(pumpUntil([&] {
    if (window->GetIcons().GetIconCount() == 0) return false;
    const wxIcon icon = window->GetIcons().GetIconByIndex(0);
    if (!icon.IsOk() || icon.GetWidth() != 16 || icon.GetHeight() != 16) return false;
    const wxImage image = wxBitmap(icon).ConvertToImage();
    return image.GetGreen(8, 8) > 120 && image.GetRed(8, 8) < 40;
  })) << "the site's 32 x 32 icon, at 16 x 16";

  // The pointer over the link shows its address; off it, the line goes.
  wxUIActionSimulator pointer;
  pointer.MouseMove(pageOrigin() + wxPoint(50, 300));
  pumpFor(50);
  pointer.MouseMove(pageOrigin() + wxPoint(50, 30));
  ASSERT_TRUE(pumpUntil(
      [&] { return window->statusLine() && window->statusLine()->GetLabel() == web.url("/second"); }));
  pointer.MouseMove(pageOrigin() + wxPoint(50, 300));
  EXPECT_TRUE(pumpUntil([&] { return window->statusLine() == nullptr; }));

  // A click follows the link; then a page of the local server.
  pointer.MouseMove(pageOrigin() + wxPoint(50, 30));
  ASSERT_TRUE(pumpUntil([&] { return window->statusLine() != nullptr; }));
  pointer.MouseClick();
  EXPECT_TRUE(pumpUntil([&] { return window->GetTitle() == "Beta page"; }));
  ASSERT_TRUE(load(serverBaseUrl + "app/tipofday?dbid=0"));
  EXPECT_TRUE(pumpUntil([&] { return window->GetTitle() == constantText("tod.Title"); }));
  // A page without a title: the program's name on the window, its address in the history.
  ASSERT_TRUE(load(web.url("/untitled")));
  EXPECT_TRUE(pumpUntil([&] { return window->GetTitle() == constantText("s.Title"); }));

  historySwap.reset();
  history.reset();
  const std::string rows = sqliteQuery(historyFile, "select url, title from history order by url");
  EXPECT_NE(rows.find(web.url("/page") + "|Alpha page\n"), std::string::npos) << rows;
  EXPECT_NE(rows.find(web.url("/second") + "|Beta page\n"), std::string::npos) << rows;
  EXPECT_NE(rows.find(web.url("/untitled") + "|" + web.url("/untitled") + "\n"), std::string::npos) << rows;
  EXPECT_EQ(rows.find("localhost"), std::string::npos) << "pages of the local server are never recorded\n"
                                                       << rows;
}

TEST_F(WebKitWindow, AFileBeyond2GiBBehindALinkReachesTheChosenPathIntact) {
  answer = wxString::FromUTF8(target("big.bin"));
  const std::string file = "name=big%26size=" + std::to_string(bigSize) + "%26hash=1";
  ASSERT_TRUE(load(web.url("/page?file=" + file)));
  wxUIActionSimulator pointer;
  pointer.MouseMove(pageOrigin() + wxPoint(50, 90));
  ASSERT_TRUE(pumpUntil([&] { return window->statusLine() != nullptr; }));
  pointer.MouseClick();
  ASSERT_TRUE(pumpUntil([&] { return progressDialog() != nullptr; }, 30000)) << "the download's dialog";
  EXPECT_EQ(asked, std::vector<wxString>{"big.bin"});
  DownloadProgress* dialog = progressDialog();
  EXPECT_TRUE(dialog->addressText().Contains(web.url("/big.bin")));
  EXPECT_TRUE(dialog->pathText().Contains(answer));
  ASSERT_TRUE(pumpUntil([&] { return dialog->isFinished(); }, 600000)) << dialog->bytesText();
  EXPECT_EQ(dialog->bytesText(),
            wxString::Format("(%lld/%lld bytes)", (long long)bigSize, (long long)bigSize));
  EXPECT_EQ(dialog->gaugeValue(), 100);
  EXPECT_EQ(dialog->buttonText(), constantText("b.OK"));
  EXPECT_EQ(fileSize(answer), bigSize);
  const std::string sent = web.record("big", "sha256");
  ASSERT_EQ(sent.size(), 64u) << "the server's digest of what it sent";
  const std::string saved = runCommand({"sha256sum", answer.utf8_string()}).out.substr(0, 64);
  EXPECT_EQ(saved, sent);
  wxRemoveFile(answer);  // 2 GiB less on the disk at once
}

TEST_F(WebKitWindow, CancelMidWayStopsTheTransferAndNothingReachesTheClosedDialog) {
  answer = wxString::FromUTF8(target("cancelled.bin"));
  window->openUrl(web.url("/big.bin?name=cancel&pace=20&size=" + std::to_string(bigSize)));
  ASSERT_TRUE(pumpUntil([&] { return progressDialog() != nullptr; }, 30000));
  DownloadProgress* dialog = progressDialog();
  ASSERT_TRUE(pumpUntil([&] { return shownBytes(dialog) >= (8 << 20); }, 60000)) << dialog->bytesText();
  wxWindow* button = dialog->FindWindow(DownloadProgress::buttonId);
  wxCommandEvent click(wxEVT_BUTTON, DownloadProgress::buttonId);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
  EXPECT_TRUE(pumpUntil([&] { return progressDialog() == nullptr; })) << "the dialog goes at once";
  EXPECT_TRUE(pumpUntil([&] { return web.record("cancel", "aborted") == "true"; }, 30000))
      << "the server saw the transfer stop after " << web.record("cancel", "sent") << " bytes";
  pumpFor(500);  // late reports of the engine would arrive now (an ASan build catches a use of the dialog)
  EXPECT_EQ(web.record("cancel", "complete"), "false");
  EXPECT_LT(fileSize(answer), bigSize);
}

TEST_F(WebKitWindow, APdfIsOfferedForSavingNotShown) {
  ASSERT_TRUE(load(web.url("/second")));
  window->openUrl(web.url("/doc.pdf"));  // the save question cancelled: nothing is saved
  ASSERT_TRUE(pumpUntil([&] { return asked.size() == 1; }, 30000));
  EXPECT_EQ(asked[0], "doc.pdf");
  EXPECT_TRUE(pumpUntil([&] { return window->browser()->IsContentLoaded(); }));
  EXPECT_EQ(window->browser()->GetCurrentURI(), web.url("/second")) << "the PDF is not shown";
  EXPECT_EQ(progressDialog(), nullptr);

  answer = wxString::FromUTF8(target("doc.pdf"));
  window->openUrl(web.url("/doc.pdf"));
  ASSERT_TRUE(pumpUntil([&] { return progressDialog() && progressDialog()->isFinished(); }, 30000));
  EXPECT_EQ(window->browser()->GetCurrentURI(), web.url("/second"));
  const std::string served =
      runCommand({"sha256sum"}, runCommand({"curl", "-s", web.url("/doc.pdf")}).out).out;
  EXPECT_EQ(runCommand({"sha256sum", answer.utf8_string()}).out.substr(0, 64), served.substr(0, 64));
}

// What the engine cannot show (a ZIP, bytes of no type it knows) and what a
// server sends as an attachment (a CSV) take the download road: the save
// question names the file, the chosen path gets the served bytes, and the
// window goes on showing its page.
TEST_F(WebKitWindow, FilesTheEngineCannotShowAreOfferedForSaving) {
  ASSERT_TRUE(load(web.url("/second")));
  for (const std::string name : {"files.zip", "data.bin", "table.csv"}) {
    SCOPED_TRACE(name);
    asked.clear();
    answer = wxString::FromUTF8(target(name.c_str()));
    window->openUrl(web.url("/" + name));
    ASSERT_TRUE(pumpUntil([&] { return progressDialog() && progressDialog()->isFinished(); }, 60000))
        << "no download of " << name;
    EXPECT_EQ(asked, std::vector<wxString>{wxString::FromUTF8(name)});
    EXPECT_EQ(window->browser()->GetCurrentURI(), web.url("/second")) << "the file is not shown";
    const std::string served =
        runCommand({"sha256sum"}, runCommand({"curl", "-s", web.url("/" + name)}).out).out;
    EXPECT_EQ(runCommand({"sha256sum", answer.utf8_string()}).out.substr(0, 64), served.substr(0, 64));
    progressDialog()->Destroy();
    ASSERT_TRUE(pumpUntil([&] { return progressDialog() == nullptr; }));
  }
}

TEST_F(WebKitWindow, PostDataReachesThePageServerAndNoOtherServer) {
  const wxString preview = serverBaseUrl + "app/temppreview?dbid=0";
  window->openUrlWithPostData(preview,
                              PostData{"<p id=\"posted\">Posted \xC3\xA9 &amp; more</p>", "text/html"});
  ASSERT_TRUE(pumpUntil(
      [&] {
        return window->browser()->IsContentLoaded() && window->browser()->GetCurrentURI().StartsWith(preview);
      },
      30000));
  const ScriptResult text = window->browser()->RunScript("document.getElementById('posted').textContent");
  EXPECT_EQ(text.value, wxString::FromUTF8("Posted \xC3\xA9 & more")) << text.error;
  EXPECT_TRUE(window->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));

  // WebKitGTK cannot send a body: another server gets no request at all.
  window->openUrlWithPostData(web.url("/echo"), PostData{"a=1", "application/x-www-form-urlencoded"});
  EXPECT_TRUE(window->browser()->GetCurrentURI().StartsWith(preview)) << "no load started";
  EXPECT_EQ(web.record("post", "body"), "") << "no body-less stand-in request was sent";
  EXPECT_TRUE(window->GetCursor().IsSameAs(*wxSTANDARD_CURSOR)) << "a load that cannot start is not busy";
}

}  // namespace
