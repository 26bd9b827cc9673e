// The editor page protocol on the real node page, served by the page server
// and run by the browser engine: every command the program sends is one the
// page script carries out, and the change flag means to the page's scripts
// what it means to the program's readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/pageprotocol.h"
#include "page/editorprotocol.h"
#include "page/model/pagecommands.h"
#include "page/servedpage_test.h"
#include "testsupport/window/pump.h"
#include "testsupport/window/webviewkeys.h"
#include "webcontrol/model/jsonstring.h"

namespace {

class EditorProtocolPage : public ServedPageTest {
 protected:
  static void SetUpTestSuite() { serveDocument("editorprotocol"); }
  static void TearDownTestSuite() { stopServing(); }
  void SetUp() override { showPage(); }
  void TearDown() override {
    closePage();
    pumpFor(50);
  }

  // Runs code in the page's own script world, where the page scripts'
  // globals live (the control's scripts run in a world of their own), and
  // gives its value as text; "error: ..." when it failed or took too long.
  wxString pageWorldScript(const std::string& code) {
    struct Answer {
      bool done = false;
      std::string text;
    };
    // Kept alive by the callback as well: a late answer finds it after a time-out.
    auto answer = std::make_shared<Answer>();
    GtkWidget* view = findWebView(static_cast<GtkWidget*>(page->browser()->GetWindow()->GetHandle()));
    if (!view) return "error: no web view";
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(view), code.data(), gssize(code.size()), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::shared_ptr<Answer>> kept(static_cast<std::shared_ptr<Answer>*>(data));
          GError* error = nullptr;
          JSCValue* value =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (value) {
            char* text = jsc_value_to_string(value);
            (*kept)->text = text ? text : "";
            g_free(text);
            g_object_unref(value);
          } else {
            (*kept)->text = std::string("error: ") + (error ? error->message : "");
            if (error) g_error_free(error);
          }
          (*kept)->done = true;
        },
        new std::shared_ptr<Answer>(answer));
    if (!pumpUntil([&] { return answer->done; })) return "error: no answer";
    return wxString::FromUTF8(answer->text);
  }
};

// A command the program sends but the page script's tables lack does
// nothing at all on the page: each name, those the page view sends itself
// and those of the toolbars' table, has its entry.
TEST_F(EditorProtocolPage, EveryCommandTheProgramSendsHasAnEntryInThePageScript) {
  load("text/html", "<p>commands</p>");
  std::string names = "[";
  auto add = [&](const char* name) { names += (names.size() > 1 ? "," : "") + jsonString(name); };
  for (const char* name : sentPageCommands()) add(name);
  for (const PlainPageCommand& row : plainPageCommands()) add(row.command);
  names += "]";
  const wxString missing = pageWorldScript(
      "(() => { const page = window.quenvelPage; if (!page || !page.commands) return 'no command table';"
      " return " +
      names +
      ".filter(n => !Object.prototype.hasOwnProperty.call(page.commands, n) ||"
      " typeof page.commands[n] !== 'function').join(' '); })()");
  EXPECT_TRUE(missing.empty()) << "commands without an entry in the page script: " << missing;
}

// One table of change flags: what the program's readers make of a flag is
// what the page's start script reports and what the save script does with
// it (the page's own article is taken, kept or left, and the flag reset).
TEST_F(EditorProtocolPage, TheChangeFlagMeansTheSameToTheProgramAndToThePage) {
  enum Taken { left, kept, taken };
  const struct Case {
    const char* mime;
    const char* flag;
    bool modified, storesBody;
  } cases[] = {
      {"text/html", "...", false, false}, {"text/html", ".*.", true, true},
      {"text/html", "", false, false},    {"text/html", "..*", true, true},
      {"text/html", ".", false, false},   {"text/html", "*..", true, false},
      {"text/html", "...", false, false}, {"text/html", "***", true, true},
      {"text/html", "x", false, false},   {"text/html", "..*.", true, false},
      {"text/html", "...", false, false}, {"text/html", "*", true, false},
      {"text/plain", ".", false, false},  {"text/plain", "*", true, false},
      {"text/plain", "", false, false},   {"text/plain", ".*.", true, true},
  };
  wxString shownMime;
  for (const Case& c : cases) {
    SCOPED_TRACE(wxString::Format("%s \"%s\"", c.mime, c.flag));
    const bool plain = wxString(c.mime) == "text/plain";
    // The program's readers.
    EXPECT_EQ(isModifiedFlag(c.flag), c.modified);
    EXPECT_EQ(flagStoresHtmlBody(c.flag), c.storesBody);
    if (shownMime != c.mime) {
      load(c.mime, plain ? "line" : "<p>article</p>");
      shownMime = c.mime;
    }
    // The page: its start script's report, and the save script.
    ASSERT_TRUE(page->setElementValue(pageid::textModified, c.flag));
    EXPECT_TRUE(pumpUntil([&] {
      return page->browser()->KnownPageChange() == std::optional<bool>(c.modified);
    })) << "the start script reports the flag as "
        << (page->browser()->KnownPageChange() ? *page->browser()->KnownPageChange() ? "modified" : "clean"
                                               : "not known");
    EXPECT_EQ(page->isTextModified(), c.modified);
    const ArticleResult result = page->protocol().takeArticle(plain);
    const int expected = !c.modified ? left : plain || c.storesBody ? taken : kept;
    const int got = result.outcome == ArticleResult::taken        ? taken
                    : result.outcome == ArticleResult::kept       ? kept
                    : result.outcome == ArticleResult::unmodified ? left
                                                                  : -1;
    EXPECT_EQ(got, expected) << "outcome " << int(result.outcome);
    const wxString clean = plain ? pageflag::cleanText : pageflag::cleanHtml;
    EXPECT_EQ(page->getElementValue(pageid::textModified), c.modified ? clean : wxString(c.flag));
  }
}

}  // namespace
