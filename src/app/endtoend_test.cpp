// One whole session of the real program under Xvfb, driven by real input:
// a protected document of three levels is opened with its password, a page of
// the third level is picked in the tree by key presses, put into edit mode,
// typed into, saved and closed; the file then holds exactly the typed text.
// And a plain document's outline edited with the navigation pane's tools, F2
// and the delete question, saved after each step and read back with sqlite3.
#include "app/endtoend_test.h"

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
}  // namespace
