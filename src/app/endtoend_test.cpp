// One whole session of the real program under Xvfb, driven by real input:
// a protected document of three levels is opened with its password, a page of
// the third level is picked in the tree by key presses, put into edit mode,
// typed into, saved and closed; the file then holds exactly the typed text.
// And a plain document's outline edited with the navigation pane's tools, F2
// and the delete question, saved after each step and read back with sqlite3.
// The page commands sent with curl to the running program's page server, and
// Ctrl+S and the close question answered with real keys.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <regex>

#include <gtest/gtest.h>
#include <wx/init.h>

#include "testsupport/window/program.h"
#include "core/scopedglobal.h"
#include "core/crypt.h"
#include "core/folders.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/command.h"
#include "testsupport/store.h"

namespace {

const char* const password = "Pässwort 7";

struct Fixture {
  int32_t first = 2, second = 0, third = 0;
};

// Root, a first-level page with a second-level page below it and a
// third-level page below that one; protected by `password`.
Fixture makeDocument(const std::string& path, const std::string& data) {
  wxInitializer toolkit;
  ScopedGlobal<wxString> dataSwap{dataFolder, wxString::FromUTF8(data)};
  Fixture f;
  Database doc(nullptr);
  doc.initNew();
  doc.fileName = wxString::FromUTF8(path);
  Node* first = doc.getNode(f.first);
  first->setAttr(Key::cap, "First level");
  first->setBodyText("<p>first body</p>");
  Node* second = doc.newNode(f.first);
  f.second = second->id;
  second->setAttr(Key::cap, "Second level");
  second->setBodyText("<p>second body</p>");
  first->setAttr(Key::ch, wxString::Format("%d", f.second));
  Node* third = doc.newNode(f.second);
  f.third = third->id;
  third->setAttr(Key::cap, "Third level");
  second->setAttr(Key::ch, wxString::Format("%d", f.third));
  EXPECT_TRUE(doc.saveAll());
  auto* cipher = new Crypt();
  cipher->setKey(cipherKeyText(doc.dbid(), wxString::FromUTF8(password), doc.getProjectAttr(Key::c)));
  EXPECT_TRUE(doc.setPassword(cipher, wxString::FromUTF8(password)));
  return f;
}

// Every node's caption, parent and children ("cap|p|ch") and body as the document model reads them with the
// password.
std::map<int32_t, std::pair<std::string, std::string>> readDocument(const std::string& path,
                                                                    const std::string& data) {
  wxInitializer toolkit;
  ScopedGlobal<wxString> dataSwap{dataFolder, wxString::FromUTF8(data)};
  std::map<int32_t, std::pair<std::string, std::string>> out;
  Database doc(nullptr);
  if (doc.open(wxString::FromUTF8(path)) != 0) return out;
  wxString cipherName, hashName, mode;
  splitCipherDescription(doc.getProjectAttr(Key::c_algo), cipherName, hashName, mode);
  auto* cipher = new Crypt();
  cipher->setKey(cipherKeyText(doc.dbid(), wxString::FromUTF8(password), doc.getProjectAttr(Key::c)));
  cipher->cipherName = cipherName;
  cipher->hashName = hashName;
  cipher->mode = mode;
  doc.setCrypt(cipher);
  for (int32_t id = 1; id <= doc.lastNodeId; ++id)
    if (Node* node = doc.getNode(id)) {
      doc.readBody(node);
      out[id] = {(node->getAttr(Key::cap) + "|" + node->getAttr(Key::p) + "|" + node->getAttr(Key::ch))
                     .utf8_string(),
                 node->bodyText().utf8_string()};
    }
  return out;
}

std::string lastPageUrl(const std::string& err) {
  const std::string mark = "quenvel: node page loaded ";
  size_t at = err.rfind(mark);
  if (at == std::string::npos) return {};
  at += mark.size();
  return err.substr(at, err.find('\n', at) - at);
}

// Types the text into the page with real keys until the page holds it, read
// back as a user would (select all and copy). `prepare` readies the page for
// each try, given its number: a click into the page, and after a try whose
// keys did not all arrive, the text cleared. Line breaks aside, since the copy
// of a paragraph break varies. False when three tries never got the text in;
// `inPage` is what the page held at the last.
bool typeIntoPage(const std::string& typed, const std::function<void(int)>& prepare, std::string& inPage) {
  auto withoutLineBreaks = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
  };
  for (int attempt = 0; attempt < 3; ++attempt) {
    prepare(attempt);
    typeText(typed);
    clearClipboard();
    xdotool("key ctrl+a ctrl+c");
    inPage = clipboardText(20000);
    if (withoutLineBreaks(inPage) == withoutLineBreaks(typed)) return true;
  }
  return false;
}

std::string stripTags(const std::string& html) { return std::regex_replace(html, std::regex("<[^>]*>"), ""); }

TEST(EndToEndTest, TypedTextInAProtectedDocumentIsSavedIntoItsNodeOnly) {
  PrivateInstall install;
  std::string path = install.root + "/protected.vesk";
  Fixture f = makeDocument(path, install.data);
  auto before = readDocument(path, install.data);
  ASSERT_EQ(before.size(), 5u);

  bindKeysFor("Grüße – ñ 日本");
  setenv("QUENVEL_TEST_PASSWORD", password, 1);
  ProgramRun run(install, {path});
  unsetenv("QUENVEL_TEST_PASSWORD");
  ASSERT_TRUE(run.waitForText("quenvel: document opened", startMs)) << run.errorText();
  ASSERT_TRUE(run.waitForText("quenvel: node page loaded", startMs)) << run.errorText();
  // ".../doc/<document>/<group>/": the pages of the nodes follow it.
  std::string shown = lastPageUrl(run.errorText());
  std::string pageOf = shown.substr(0, shown.rfind('/') + 1);
  auto pageLoaded = [&](int32_t id) {
    return "quenvel: node page loaded " + pageOf + std::to_string(id) + "\n";
  };

  std::string window = xdotool({"search", "--onlyvisible", "--name", "protected"});
  ASSERT_FALSE(window.empty());
  window = window.substr(0, window.find('\n'));
  xdotool("windowfocus --sync " + window);
  // The window has the default layout at 0,0: the main toolbar on top, the
  // tree on the left, the page with its toolbar on the right. A click on the
  // first-level item, then the keys open the levels below and go down to the third.
  xdotool("mousemove 100 127 click 1");
  ASSERT_TRUE(run.waitForText(pageLoaded(f.first), 20000)) << run.errorText();
  xdotool("key Right Down");
  ASSERT_TRUE(run.waitForText(pageLoaded(f.second), 20000)) << run.errorText();
  xdotool("key Right Down");
  ASSERT_TRUE(run.waitForText(pageLoaded(f.third), 20000)) << run.errorText();
  // The page toolbar's edit tool, a click into the page, and the typing:
  // a paragraph of non-ASCII text and a line break. What the page holds is
  // read back before anything is saved (select all and copy, as a user
  // would): a try whose keys did not all arrive is cleared and typed again.
  const std::string typed = "Grüße – ñ 日本\nzweite Zeile";
  std::string inPage;
  ASSERT_TRUE(typeIntoPage(
      typed,
      [](int attempt) {
        if (attempt > 0) xdotool("key ctrl+a Delete");
        xdotool("mousemove 243 100 click 1");
        // Into the article, below the edit toolbar that edit mode shows.
        xdotool("mousemove 600 170 click 1");
      },
      inPage))
      << "the page never held the typed text: " << inPage;
  xdotool("mousemove 600 170 click 1");  // the selection goes; the text stays

  // Tree and page on the screen: mostly the white page, with text and icons.
  long white = 0;
  size_t distinct = 0;
  screenStatistics(0xFFFFFF, 8, white, distinct);
  EXPECT_GT(white, 200000) << "no page on the screen";
  EXPECT_GT(distinct, 20u) << "a blank screen";

  // Saved through the File menu; the close then asks about nothing of the
  // text, and its question is answered No.
  ASSERT_TRUE(chooseFileMenuItem(std::strtoul(window.c_str(), nullptr, 10), "s")) << "File > Save";
  ASSERT_TRUE(run.waitForText("quenvel: tip Document saved.", 30000)) << run.errorText();
  run.terminate();
  ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.errorText().find(password), std::string::npos) << "the password was shown";

  // The rows are there (sqlite3 reads the file), headers and bodies enciphered.
  EXPECT_EQ(sqliteQuery(path, "select count(*) from block"), "5\n");
  std::string stored = sqliteQuery(path, "select hex(hdr) || hex(body) from block");
  EXPECT_EQ(stored.find("7A7765697465205A65696C65"), std::string::npos) << "typed text in the clear";
  EXPECT_EQ(stored.find("5468697264206C6576656C"), std::string::npos) << "a caption in the clear";

  auto after = readDocument(path, install.data);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [id, node] : before) {
    SCOPED_TRACE(id);
    if (id == f.third) {
      EXPECT_EQ(after[id].first, node.first);
      const std::string& body = after[id].second;
      EXPECT_EQ(stripTags(body), "Grüße – ñ 日本zweite Zeile") << body;
      EXPECT_TRUE(std::regex_search(body, std::regex("日本(</p>|</div>)?(<br>|<div>|<p>)zweite Zeile")))
          << body;
    } else {
      EXPECT_EQ(after[id], node) << "a node that was not edited changed";
    }
  }
}

// A plain document: the root with three first-level pages.
struct Outline {
  int32_t alpha = 2, beta = 0, gamma = 0;
};

Outline makeOutline(const std::string& path, const std::string& data) {
  wxInitializer toolkit;
  ScopedGlobal<wxString> dataSwap{dataFolder, wxString::FromUTF8(data)};
  Outline o;
  Database doc(nullptr);
  doc.initNew();
  doc.fileName = wxString::FromUTF8(path);
  doc.getNode(o.alpha)->setAttr(Key::cap, "Alpha");
  Node* beta = doc.newNode(1);
  beta->setAttr(Key::cap, "Beta");
  o.beta = beta->id;
  Node* gamma = doc.newNode(1);
  gamma->setAttr(Key::cap, "Gamma");
  o.gamma = gamma->id;
  doc.getNode(1)->setIntList(Key::ch, {o.alpha, o.beta, o.gamma});
  // Bodies stored as they are, so that the sqlite3 command line reads them.
  doc.setProjectAttr(Key::comp, "0");
  EXPECT_TRUE(doc.saveAll());
  return o;
}

// The tree the sqlite3 command line reads in the file, below the root: one
// line per node, its caption indented by its depth; a node whose "p" does not
// name the parent whose "ch" lists it is marked, and so is a node listed twice.
std::string outlineInFile(const std::string& path) {
  std::string rows = sqliteQuery(path, "select id, cast(hdr as text) from block where type=1 order by id");
  std::map<int32_t, std::map<std::string, std::string>> headers;
  int32_t current = 0;
  std::istringstream lines(rows);
  for (std::string line; std::getline(lines, line);) {
    size_t bar = line.find('|');
    if (bar != std::string::npos && bar > 0 && line.find_first_not_of("0123456789") == bar) {
      current = std::stoi(line.substr(0, bar));
      line = line.substr(bar + 1);
    }
    size_t equals = line.find('=');
    if (equals != std::string::npos) headers[current][line.substr(0, equals)] = line.substr(equals + 1);
  }
  std::string out;
  std::set<int32_t> seen;
  std::function<void(int32_t, int)> walk = [&](int32_t id, int depth) {
    std::istringstream ids(headers[id]["ch"]);
    for (std::string child; std::getline(ids, child, ',');) {
      int32_t childId = std::atoi(child.c_str());
      out += std::string(2 * depth, ' ') + headers[childId]["cap"];
      if (headers[childId]["p"] != std::to_string(id)) out += " (p=" + headers[childId]["p"] + ")";
      bool first = seen.insert(childId).second;
      out += first ? "\n" : " (twice)\n";
      if (first) walk(childId, depth + 1);
    }
  };
  walk(1, 0);
  if (seen.size() + 1 != headers.size())
    out += std::to_string(headers.size() - seen.size() - 1) + " unlisted\n";
  return out;
}

TEST(EndToEndTest, NavigationToolsAndLabelEditingReachTheSavedTree) {
  PrivateInstall install;
  std::string path = install.root + "/outline.vesk";
  Outline o = makeOutline(path, install.data);
  ASSERT_EQ(outlineInFile(path), "Alpha\nBeta\nGamma\n");

  // A run whose dialogs really open, as the deletion's question must; the
  // tip of the day stays away, so that nothing covers the tree, and a changed
  // document is saved at exit without a question.
  std::ofstream(install.data + "settings.ini", std::ios::app) << "\ntipOnStartup=no\nsave=1102000000\n";
  ProgramRun run(install, {path}, {}, RunOptions{true, {}, {}});
  ASSERT_TRUE(run.waitForText("quenvel: node page loaded", startMs)) << run.errorText();
  std::string shown = lastPageUrl(run.errorText());
  std::string pageOf = shown.substr(0, shown.rfind('/') + 1);
  auto pageLoaded = [&](int32_t id) {
    return "quenvel: node page loaded " + pageOf + std::to_string(id) + "\n";
  };
  unsigned long window = waitForWindow("outline", 20000);
  ASSERT_NE(window, 0u);
  xdotool("windowfocus --sync " + std::to_string(window));

  // The default layout at 0,0: below the main toolbar, the navigation pane's
  // toolbar runs along y 78 with a tool every 22 pixels (the mode tool
  // first), and the tree's rows below it are 23 pixels apart from the root's at y 104.
  auto tool = [](int index) { xdotool("mousemove " + std::to_string(13 + 22 * index) + " 78 click 1"); };
  enum { newChild = 1, newSibling, deleteNode, down, up, right, left };
  xdotool("mousemove 100 127 click 1");
  ASSERT_TRUE(run.waitForText(pageLoaded(o.alpha), 60000)) << run.errorText();

  int saves = 0;
  struct Step {
    const char* name;
    std::function<void()> act;
    std::string outline;  // what the file holds after the step and a save
  } const steps[] = {
      {"a new node below, named in place",
       [&] {
         tool(newSibling);
         // The new node (the next id) is selected and its page shown; F2 opens its label.
         ASSERT_TRUE(run.waitForText(pageLoaded(o.gamma + 1), 60000)) << run.errorText();
         xdotool("key F2");
         typeText("Delta");
         xdotool("key Return");
       },
       "Alpha\nDelta\nBeta\nGamma\n"},
      {"right: under the node above", [&] { tool(right); }, "Alpha\n  Delta\nBeta\nGamma\n"},
      {"left: back after its parent", [&] { tool(left); }, "Alpha\nDelta\nBeta\nGamma\n"},
      {"down", [&] { tool(down); }, "Alpha\nBeta\nDelta\nGamma\n"},
      {"up", [&] { tool(up); }, "Alpha\nDelta\nBeta\nGamma\n"},
      {"a new child", [&] { tool(newChild); }, "Alpha\nDelta\n  New page\nBeta\nGamma\n"},
      {"deleting the node the keys select, answered Yes",
       [&] {
         // A click on the new child (the fourth row), then a key down to Beta.
         xdotool("mousemove 100 173 click 1");
         ASSERT_TRUE(run.waitForText(pageLoaded(o.gamma + 2), 60000)) << run.errorText();
         xdotool("key Down");
         ASSERT_TRUE(run.waitForText(pageLoaded(o.beta), 60000)) << run.errorText();
         tool(deleteNode);
         unsigned long question = waitForWindow("^Quenvel$", 60000);
         ASSERT_NE(question, 0u) << "no question" << run.errorText();
         xdotool("windowfocus --sync " + std::to_string(question));
         xdotool("key Return");
         // Yes: the neighbour below is selected and shows its page, and the
         // question is gone before the menu is asked for.
         ASSERT_TRUE(run.waitForText(pageLoaded(o.gamma), 60000)) << run.errorText();
         for (int i = 0; i < 1200 && !visibleWindows("^Quenvel$").empty(); ++i) usleep(50000);
         ASSERT_TRUE(visibleWindows("^Quenvel$").empty()) << "the question stays";
       },
       "Alpha\nDelta\n  New page\nGamma\n"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(chooseFileMenuItem(window, "s")) << "File > Save";
    ASSERT_TRUE(run.waitForText("quenvel: tip Document saved.", 60000, ++saves)) << run.errorText();
    EXPECT_EQ(outlineInFile(path), step.outline);
  }
  EXPECT_EQ(sqliteQuery(path, "select count(*) from block where id=" + std::to_string(o.beta)), "0\n");

  // The tree on the screen: white, with its captions and icons drawn.
  long white = 0;
  size_t distinct = 0;
  areaStatistics({0, 75, 190, 260}, 0xFFFFFF, 8, white, distinct);
  EXPECT_GT(white, 190 * 260 / 2) << "no tree on the screen";
  EXPECT_GT(distinct, 10u) << "a blank tree";

  run.terminate();
  ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
  EXPECT_EQ(run.exitCode(), 0) << run.errorText();
  EXPECT_EQ(outlineInFile(path), steps[std::size(steps) - 1].outline) << "changed at exit";
}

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
  }
  std::string loaded(int32_t id) const {
    return "quenvel: node page loaded " + prefix + std::to_string(id) + "\n";
  }
  std::string base, port, serial, prefix;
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

// The page script's commands, sent with curl to the running program's page
// server as any local client sends them: "shownode" shows the node in the
// window, "togglemode" puts its page into edit mode, and "save" writes what
// was typed there, which the sqlite3 command line then reads in the file.
// Requests that the server's gate turns away (from another site's page, for
// another host name or port) are closed without an answer.
TEST(EndToEndTest, PageCommandsThroughTheServerShowTheNodeAndSaveTheDocument) {
  PrivateInstall install;
  std::string path = install.root + "/commands.vesk";
  Outline o = makeOutline(path, install.data);
  ProgramRun run(install, {path});
  ASSERT_TRUE(run.waitForText("quenvel: node page loaded", startMs)) << run.errorText();
  const RunPages pages(run.errorText());
  ASSERT_FALSE(pages.base.empty()) << run.errorText();
  unsigned long window = waitForWindow("commands", 20000);
  ASSERT_NE(window, 0u);
  xdotool("windowfocus --sync " + std::to_string(window));
  const std::string app = pages.base + "/app/";
  const std::string dbid = "?dbid=" + pages.serial;
  auto showNode = [&](int32_t id) {
    return app + "shownode" + dbid + "&group=1&block=" + std::to_string(id);
  };

  struct Refused {
    const char* name;
    std::string header;
  } const refused[] = {
      {"sent by another site's page", "Sec-Fetch-Site: cross-site"},
      {"for another host", "Host: example.com:" + pages.port},
      {"for another port", "Host: localhost:1"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    CommandResult answer = curlGet(showNode(o.gamma), {r.header});
    EXPECT_NE(answer.exitCode, 0) << "answered";
    EXPECT_EQ(answer.out, "");
  }
  EXPECT_EQ(curlGet(app + "save?dbid=999").out, "ERROR") << "no window of that serial";

  // As the program's own pages send it.
  EXPECT_EQ(curlGet(showNode(o.beta), {"Sec-Fetch-Site: same-origin"}).out, "OK");
  ASSERT_TRUE(run.waitForText(pages.loaded(o.beta), 60000)) << run.errorText();
  EXPECT_EQ(curlGet(app + "togglemode" + dbid).out, "OK");
  const std::string typed = "Saved through the page command";
  std::string inPage;
  ASSERT_TRUE(typeIntoPage(
      typed,
      [&](int) {
        // Typing replaces whatever an earlier try left.
        xdotool("mousemove --window " + std::to_string(window) + " 600 170 click 1");
        xdotool("key ctrl+a");
      },
      inPage))
      << "the page never held the typed text: " << inPage;
  EXPECT_EQ(bodyInFile(path, o.beta), "\n") << "saved before the command";

  EXPECT_EQ(curlGet(app + "save" + dbid).out, "OK");
  ASSERT_TRUE(run.waitForText("quenvel: tip Document saved.", 60000)) << run.errorText();
  EXPECT_NE(bodyInFile(path, o.beta).find(typed), std::string::npos) << bodyInFile(path, o.beta);
  EXPECT_EQ(outlineInFile(path), "Alpha\nBeta\nGamma\n");
  EXPECT_EQ(run.errorText().find(pages.loaded(o.gamma)), std::string::npos) << "a refused request ran";

  run.terminate();
  ASSERT_TRUE(run.waitForExit(60000)) << run.errorText();
  EXPECT_EQ(run.exitCode(), 0) << run.errorText();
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
        curlGet(pages.base + "/app/shownode?dbid=" + pages.serial + "&group=1&block=" + std::to_string(id))
            .out,
        "OK");
    return run.waitForText(pages.loaded(id), 60000);
  };
  auto clickIntoPage = [&] { xdotool("mousemove --window " + windowId + " 600 170 click 1"); };
  auto typeOver = [&](const std::string& text) {
    std::string inPage;
    EXPECT_TRUE(typeIntoPage(
        text,
        [&](int) {
          clickIntoPage();
          xdotool("key ctrl+a");
        },
        inPage))
        << "the page never held the typed text: " << inPage;
  };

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
