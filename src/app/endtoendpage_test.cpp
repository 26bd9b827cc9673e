// One session of the real program under Xvfb whose page commands are sent
// with curl to its page server, and one whose Ctrl+S and close question
// are answered with real keys; the file is read back with sqlite3.
#include "app/endtoend_test.h"

namespace {

// The origin of the run's pages, read from its first "node page loaded" line
// ("http://localhost:PORT/doc/SERIAL/GROUP/ID"): the server's base address,
// the document's serial (the "dbid" of the page commands) and the line that
// tells that a node's page in that group has loaded.
struct RunPages {
  explicit RunPages(const std::string& err) {
    const std::string url = lastPageUrl(err);
    std::smatch m;
    if (!std::regex_search(url, m, std::regex("^(http://localhost:(\\d+))/doc/(\\d+)/\\d+/"))) return;
    base = m[1];
    port = m[2];
    serial = m[3];
    prefix = m[0];
    token = pageTokenOf(base);
  }
  // The header by which a request acts as the program's page script.
  std::string asPageScript() const { return "X-Quenvel-Token: " + token; }
  std::string loaded(int32_t id) const {
    return "quenvel: node page loaded " + prefix + std::to_string(id) + "\n";
  }
  std::string base, port, serial, prefix, token;
};

// The program started on a new outline file "NAME.vesk", as the first two
// tests start it: `started()` waits for its first node page and its window
// and gives that window the keyboard focus.
struct PageSession {
  explicit PageSession(const std::string& name)
      : name(name),
        path(install.root + "/" + name + ".vesk"),
        o(makeOutline(path, install.data)),
        program(install, {path}) {}
  ::testing::AssertionResult started() {
    if (!program.waitForText("quenvel: node page loaded", startMs))
      return ::testing::AssertionFailure() << "no page loaded: " << program.errorText();
    pages = RunPages(program.errorText());
    if (pages.base.empty())
      return ::testing::AssertionFailure() << "no page address: " << program.errorText();
    window = waitForWindow(name, 20000);
    if (window == 0) return ::testing::AssertionFailure() << "no window " << name;
    xdotool("windowfocus --sync " + std::to_string(window));
    return ::testing::AssertionSuccess();
  }

  PrivateInstall install;
  const std::string name, path;
  const Outline o;
  ProgramRun program;
  RunPages pages{""};
  unsigned long window = 0;
};

// curl on the address, with the request headers given ("Name: value").
CommandResult curlGet(const std::string& url, const std::vector<std::string>& headers = {}) {
  std::vector<std::string> argv{"curl", "-s", "--max-time", "60"};
  for (const std::string& header : headers) argv = argv + std::vector<std::string>{"-H", header};
  return runCommand(argv + std::vector<std::string>{url});
}

std::string bodyInFile(const std::string& path, int32_t id) {
  return sqliteQuery(path, "select cast(body as text) from block where id=" + std::to_string(id));
}

// Types `text` into the page of the window, which is in edit mode, over
// whatever it held (a click into the page, Ctrl+A, the keys), trying again
// until the page holds it.
::testing::AssertionResult typeOverPage(unsigned long window, const std::string& text) {
  std::string inPage;
  if (typeIntoPage(
          text,
          [&](int) {
            xdotool("mousemove --window " + std::to_string(window) + " 600 170 click 1");
            xdotool("key ctrl+a");
          },
          inPage))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the page never held the typed text: " << inPage;
}

// The page script's commands, sent with curl to the running program's page
// server with the page script's token, as its pages carry it: "shownode"
// shows the node in the window, "togglemode" puts its page into edit mode,
// and "save" writes what was typed there, which the sqlite3 command line
// then reads in the file. Requests that the server's gate turns away (from
// another site's page, for another host name or port) are closed without an
// answer; one without the token is forbidden and shows nothing.
TEST(EndToEndTest, PageCommandsThroughTheServerShowTheNodeAndSaveTheDocument) {
  PageSession run("commands");
  ASSERT_TRUE(run.started());
  const std::string app = run.pages.base + "/app/";
  const std::string dbid = "?dbid=" + run.pages.serial;
  auto showNode = [&](int32_t id) {
    return app + "shownode" + dbid + "&group=1&block=" + std::to_string(id);
  };

  struct Refused {
    const char* name;
    std::string header;
  } const refused[] = {
      {"sent by another site's page", "Sec-Fetch-Site: cross-site"},
      {"for another host", "Host: example.com:" + run.pages.port},
      {"for another port", "Host: localhost:1"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    CommandResult answer = curlGet(showNode(run.o.gamma), {r.header});
    EXPECT_NE(answer.exitCode, 0) << "answered";
    EXPECT_EQ(answer.out, "");
  }
  // Without the page script's token: refused, and nothing shown.
  EXPECT_NE(curlGet(showNode(run.o.gamma)).out.find("Forbidden"), std::string::npos);
  const std::string script = run.pages.asPageScript();
  EXPECT_EQ(curlGet(app + "save?dbid=999", {script}).out, "ERROR") << "no window of that serial";

  // As the program's own pages send it.
  EXPECT_EQ(curlGet(showNode(run.o.beta), {"Sec-Fetch-Site: same-origin", script}).out, "OK");
  ASSERT_TRUE(run.program.waitForText(run.pages.loaded(run.o.beta), 60000)) << run.program.errorText();
  EXPECT_EQ(curlGet(app + "togglemode" + dbid, {script}).out, "OK");
  const std::string typed = "Saved through the page command";
  ASSERT_TRUE(typeOverPage(run.window, typed));
  EXPECT_EQ(bodyInFile(run.path, run.o.beta), "\n") << "saved before the command";

  EXPECT_EQ(curlGet(app + "save" + dbid, {script}).out, "OK");
  ASSERT_TRUE(run.program.waitForText("quenvel: tip Document saved.", 60000)) << run.program.errorText();
  EXPECT_NE(bodyInFile(run.path, run.o.beta).find(typed), std::string::npos)
      << bodyInFile(run.path, run.o.beta);
  EXPECT_EQ(outlineInFile(run.path), "Alpha\nBeta\nGamma\n");
  EXPECT_EQ(run.program.errorText().find(run.pages.loaded(run.o.gamma)), std::string::npos)
      << "a refused request ran";

  run.program.terminate();
  ASSERT_TRUE(run.program.waitForExit(60000)) << run.program.errorText();
  EXPECT_EQ(run.program.exitCode(), 0) << run.program.errorText();
}

// A page edited with real keys and then left by a click on another node of
// the tree keeps what was typed: the save that follows writes it into the
// file, as the sqlite3 command line reads it, and a page only looked at
// afterwards changes nothing.
TEST(EndToEndTest, APageEditedAndLeftByATreeClickIsSaved) {
  PageSession run("leave");
  ASSERT_TRUE(run.started());
  const std::string dbid = "?dbid=" + run.pages.serial;
  // The default layout at 0,0: the tree's rows are 23 pixels apart from the
  // root's at y 104 (Alpha, Beta, Gamma below it).
  auto clickRow = [&](int row, int32_t id) {
    xdotool("mousemove 100 " + std::to_string(104 + 23 * row) + " click 1");
    return run.program.waitForText(run.pages.loaded(id), 60000);
  };
  ASSERT_TRUE(clickRow(2, run.o.beta)) << run.program.errorText();
  EXPECT_EQ(curlGet(run.pages.base + "/app/togglemode" + dbid, {run.pages.asPageScript()}).out, "OK");
  const std::string typed = "Typed, then left";
  ASSERT_TRUE(typeOverPage(run.window, typed));
  ASSERT_TRUE(clickRow(3, run.o.gamma)) << run.program.errorText();
  ASSERT_TRUE(clickRow(1, run.o.alpha)) << run.program.errorText();

  EXPECT_EQ(curlGet(run.pages.base + "/app/save" + dbid, {run.pages.asPageScript()}).out, "OK");
  ASSERT_TRUE(run.program.waitForText("quenvel: tip Document saved.", 60000)) << run.program.errorText();
  EXPECT_NE(bodyInFile(run.path, run.o.beta).find(typed), std::string::npos)
      << bodyInFile(run.path, run.o.beta);
  EXPECT_EQ(bodyInFile(run.path, run.o.gamma), "\n") << "a page only looked at";
  EXPECT_EQ(outlineInFile(run.path), "Alpha\nBeta\nGamma\n");
  run.program.terminate();
  ASSERT_TRUE(run.program.waitForExit(60000)) << run.program.errorText();
}

// Keys and the close question on the real program under a window manager, as
// a user meets them: with the page in edit mode and the keyboard focus in it,
// Ctrl+S saves what was typed; closing the window with changes asks, Cancel
// keeps the window with its document open and unsaved, and Yes at the next
// close saves the changes and ends the program.
TEST(EndToEndTest, CtrlSInThePageSavesAndCancelInTheCloseQuestionKeepsTheWindow) {
  PrivateInstall install;
  // The tip of the day stays away; a changed document is asked about on close.
  std::ofstream(install.data + "settings.ini", std::ios::app) << "\ntipOnStartup=no\nsave=1100000000\n";
  WindowManager manager;
  ASSERT_TRUE(manager.running());
  std::string path = install.root + "/keys.vesk";
  Outline o = makeOutline(path, install.data);
  ProgramRun run(install, {path}, {}, RunOptions{true, {}, {}});
  ASSERT_TRUE(run.waitForText("quenvel: node page loaded", startMs)) << run.errorText();
  const RunPages pages(run.errorText());
  ASSERT_FALSE(pages.base.empty()) << run.errorText();
  unsigned long window = waitForWindow("keys.vesk", 20000);
  ASSERT_NE(window, 0u);
  const std::string windowId = std::to_string(window);
  xdotool("windowactivate --sync " + windowId);
  auto showNode = [&](int32_t id) {
    EXPECT_EQ(
        curlGet(pages.base + "/app/shownode?dbid=" + pages.serial + "&group=1&block=" + std::to_string(id),
                {pages.asPageScript()})
            .out,
        "OK");
    return run.waitForText(pages.loaded(id), 60000);
  };
  auto clickIntoPage = [&] { xdotool("mousemove --window " + windowId + " 600 170 click 1"); };
  auto typeOver = [&](const std::string& text) { EXPECT_TRUE(typeOverPage(window, text)); };

  // F1 in the page: edit mode; the typed text is saved by Ctrl+S from the page.
  ASSERT_TRUE(showNode(o.beta)) << run.errorText();
  clickIntoPage();
  xdotool("key F1");
  const std::string saved = "Saved with the keys";
  typeOver(saved);
  if (HasFailure()) return;
  xdotool("key ctrl+s");
  ASSERT_TRUE(run.waitForText("quenvel: tip Document saved.", 60000)) << run.errorText();
  EXPECT_NE(bodyInFile(path, o.beta).find(saved), std::string::npos) << bodyInFile(path, o.beta);

  // Changes, and the window closed through the window manager (Alt+F4).
  const std::string changed = "Changed after the save";
  typeOver(changed);
  if (HasFailure()) return;
  const std::string asked = "quenvel: message shown: The document has changed. Save the changes?";
  auto closeAndAnswer = [&](size_t times, const std::string& key) {
    xdotool("windowactivate --sync " + windowId);
    xdotool("key alt+F4");
    ASSERT_TRUE(run.waitForText(asked, 60000, times)) << run.errorText();
    unsigned long question = waitForWindow("^Quenvel$", 60000);
    ASSERT_NE(question, 0u) << "no question on the screen";
    xdotool("windowactivate --sync " + std::to_string(question));
    xdotool({"key", key});
  };
  closeAndAnswer(1, "Escape");
  if (HasFatalFailure()) return;
  for (int i = 0; i < 1200 && !visibleWindows("^Quenvel$").empty(); ++i) usleep(50000);
  ASSERT_TRUE(visibleWindows("^Quenvel$").empty()) << "the question stays";
  // Cancelled: the window goes on handling commands, its document unsaved.
  ASSERT_TRUE(showNode(o.gamma)) << run.errorText();
  EXPECT_FALSE(run.waitForExit(0)) << run.errorText();
  EXPECT_FALSE(visibleWindows("keys.vesk").empty()) << "the window went";
  EXPECT_EQ(bodyInFile(path, o.beta).find(changed), std::string::npos) << "saved although cancelled";

  closeAndAnswer(2, "Return");  // Yes, the question's default
  if (HasFatalFailure()) return;
  ASSERT_TRUE(run.waitForExit(60000)) << run.errorText();
  EXPECT_EQ(run.exitCode(), 0) << run.errorText();
  const std::string body = bodyInFile(path, o.beta);
  EXPECT_NE(body.find(changed), std::string::npos) << body;
  EXPECT_EQ(body.find(saved), std::string::npos) << body;
}

}  // namespace
