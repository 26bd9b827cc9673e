// The page's edit history with the real engine and the page script: every
// command that changes the article, made after some typing, is one step that
// Edit > Undo (the page view's undo, which the menu runs) and the editor's
// Ctrl+Z take back, in order with the typing, and that redo brings again.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <gdk/gdk.h>
#include <wx/testing.h>

#include "core/pageprotocol.h"
#include "page/model/pagecommands.h"
#include "page/servedpage_test.h"
#include "testsupport/window/dialoganswer.h"
#include "testsupport/window/pump.h"
#include "ui/dialogs/urllinkdialog.h"
#include "ui/model/dialoglayout.h"
#include "webcontrol/model/jsonstring.h"

namespace {

class WebKitUndo : public ServedPageTest {
 public:
  static void SetUpTestSuite() { serveDocument("undo"); }
  static void TearDownTestSuite() { stopServing(); }
  void SetUp() override { showPage(); }
  void TearDown() override {
    closePage();
    pumpFor(50);
  }

  wxString article() { return script("document.getElementById('text').innerHTML"); }
  // Selects `word` (the first text holding it) in the article.
  void select(const char* word) {
    const wxString found = script(
        "(() => { const w = " + wxString::FromUTF8(jsonString(word)) +
        "; const t = document.getElementById('text'); t.focus();"
        " const walk = document.createTreeWalker(t, NodeFilter.SHOW_TEXT);"
        " for (let n; (n = walk.nextNode());) { const i = n.data.indexOf(w); if (i < 0) continue;"
        "  const r = document.createRange(); r.setStart(n, i); r.setEnd(n, i + w.length);"
        "  const s = getSelection(); s.removeAllRanges(); s.addRange(r); return 'yes'; } return 'no'; })()");
    ASSERT_EQ(found, "yes") << word;
  }
  void caretToEnd() {
    script(
        "(() => { const t = document.getElementById('text'); t.focus(); const r = document.createRange();"
        " r.selectNodeContents(t.lastElementChild || t); r.collapse(false); const s = getSelection();"
        " s.removeAllRanges(); s.addRange(r); return 1; })()");
  }
  void send(const char* command, std::vector<const char*> params) {
    for (int i = 0; i < 5; ++i)
      page->setElementValue(pageParam(i + 1), size_t(i) < params.size() ? params[size_t(i)] : "");
    page->sendCommand(command);
  }
  void menu(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    page->GetEventHandler()->ProcessEvent(event);
  }
  // Waits until the article's markup is `expected`; false (with both in the
  // failure) when it stays otherwise.
  ::testing::AssertionResult shows(const wxString& expected) {
    if (pumpUntil([&] { return article() == expected; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the article is\n  " << article() << "\nnot\n  " << expected;
  }
};

// Each command after typing: Edit > Undo takes the command back and leaves
// the typing; Edit > Redo brings it again; Ctrl+Z and Ctrl+Y do the same;
// two undos take back the typing too, and two redos bring both again.
TEST_F(WebKitUndo, EveryCommandIsOneStepInOrderWithTheTyping) {
  const char* body =
      "<p>one <a href=\"http://example.org/\">two</a> three <img src=\"http://127.0.0.1:1/i.png\" "
      "alt=\"pic\"></p>";
  const struct Case {
    const char* name;
    const char* selected;  // the word selected before the command; "" the image
    std::function<void(WebKitUndo&)> run;
  } cases[] = {
      {"link through its dialog", "one",
       [](WebKitUndo& t) {
         wxTEST_DIALOG(t.menu(pagecmd::link), DialogAnswer<UrlLinkDialog>([](UrlLinkDialog* dialog) {
                         dialog->urlBox->SetValue("http://example.net/");
                         return int(kResultOk);
                       }));
       }},
      {"link address and anchor", "two",
       [](WebKitUndo& t) {
         t.send(pagecommand::setTagAttr, {"A", "href", "http://example.net/"});
         t.send(pagecommand::setTagAttr, {"A", "id", "here"});
       }},
      {"unlink", "two", [](WebKitUndo& t) { t.send(pagecommand::unlink, {}); }},
      {"font size", "three", [](WebKitUndo& t) { t.send(pagecommand::fontSize, {"14pt"}); }},
      {"custom class", "three", [](WebKitUndo& t) { t.send(pagecommand::customStyle, {"note"}); }},
      {"block class", "three", [](WebKitUndo& t) { t.send(pagecommand::addClass, {"note"}); }},
      {"image attributes", "",
       [](WebKitUndo& t) {
         t.send(pagecommand::setAttr, {"alt", "changed"});
         t.send(pagecommand::setAttr, {"width", "20"});
       }},
      {"inserted HTML", "one", [](WebKitUndo& t) { t.send(pagecommand::insertHTML, {"<b>raw</b>"}); }},
      {"table", "one",
       [](WebKitUndo& t) {
         t.send(pagecommand::newTABLE, {"2", "2"});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load("text/html", body);
    page->switchToEdit();
    const wxString original = article();
    caretToEnd();
    for (guint key : {GDK_KEY_space, GDK_KEY_x, GDK_KEY_y}) sendKey(key);
    ASSERT_TRUE(pumpUntil([&] {
      return script("document.getElementById('text').textContent").EndsWith("xy");
    })) << article();
    const wxString typed = article();
    if (*c.selected)
      select(c.selected);
    else
      script(
          "(() => { const r = document.createRange(); r.selectNode(document.querySelector('#text img'));"
          " getSelection().removeAllRanges(); getSelection().addRange(r); return 1; })()");
    c.run(*this);
    const wxString changed = article();
    ASSERT_NE(changed, typed) << "the command changed nothing";

    page->undo();
    EXPECT_TRUE(shows(typed));
    page->redo();
    EXPECT_TRUE(shows(changed));
    sendKey(GDK_KEY_z, GDK_CONTROL_MASK);
    EXPECT_TRUE(shows(typed));
    sendKey(GDK_KEY_y, GDK_CONTROL_MASK);
    EXPECT_TRUE(shows(changed));
    // The engine's own undo and redo, which its context menu runs.
    GtkWidget* view = findWebView(static_cast<GtkWidget*>(page->browser()->GetWindow()->GetHandle()));
    ASSERT_NE(view, nullptr);
    webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), WEBKIT_EDITING_COMMAND_UNDO);
    EXPECT_TRUE(shows(typed));
    webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), WEBKIT_EDITING_COMMAND_REDO);
    EXPECT_TRUE(shows(changed));
    page->undo();
    page->undo();
    EXPECT_TRUE(shows(original));
    page->redo();
    page->redo();
    EXPECT_TRUE(shows(changed));
    EXPECT_TRUE(page->isTextModified());
  }
}

}  // namespace
