// End-to-end tests of WebControl with the real WebKit under Xvfb, against a
// loopback server of the test's own.
#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <thread>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>
#include <wx/filename.h>
#include <wx/clipbrd.h>
#include <wx/ffile.h>
#include <wx/mstream.h>
#include <wx/uiaction.h>
#include "core/scopedglobal.h"
#include "core/urlutil.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/testserver.h"
#include "webcontrol/webcontrol.h"
#include "testsupport/window/pump.h"
#include "testsupport/window/webviewkeys.h"

namespace {

// A control in the test window, with the kinds of the notifications it sent, in order.
class WebControlTest : public ::testing::Test {
 protected:
  // The handlers sit on the frame and not on the control, so a notification is recorded once it
  // has travelled up from the child. The id 67 ties them to this control; tests that bind further
  // handlers on the frame use the same id. They are bound after the control is built, so nothing
  // sent from its constructor is recorded.
  void SetUp() override {
    control = new WebControl(testFrame(), 67, wxPoint(0, 0), wxSize(800, 600));
    testFrame()->Layout();
    forEachKind([this](const wxEventTypeTag<WebEvent>& type) {
      testFrame()->Bind(type, &WebControlTest::record, this, 67);
    });
  }
  // SetUp and TearDown both walk this one list, so what is bound is also unbound. The list holds
  // pointers because an initializer list cannot hold references. A kind added here also needs its
  // own arm in record(), or it is written down as "favicon", the last arm there.
  template <typename F>
  static void forEachKind(F f) {
    for (const wxEventTypeTag<WebEvent>* type :
         {&WEB_EVT_LOCATION_CHANGE, &WEB_EVT_DOM_CONTENT_LOADED, &WEB_EVT_TITLE_CHANGE, &WEB_EVT_STATUS_TEXT,
          &WEB_EVT_LEFT_DOWN, &WEB_EVT_FAVICON})
      f(*type);
  }
  // The frame outlives the fixture, so the handlers, which carry this fixture's address, have to
  // go before the fixture does. The short pump then lets the event loop work off what destroying
  // the control left behind before the next test starts.
  void TearDown() override {
    forEachKind([this](const wxEventTypeTag<WebEvent>& type) {
      testFrame()->Unbind(type, &WebControlTest::record, this, 67);
    });
    control->Destroy();
    pumpFor(20);
  }
  // Event types are values given out at run time, so they are compared one by one and not in a
  // switch. A click is stored with its link, such as "leftdown " and the address, the loaded and
  // favicon kinds as the bare word, the others with the event's string. The space stays even when
  // that string has no text, so a cleared status line is stored as "status ".
  void record(WebEvent& event) {
    wxString name = event.GetEventType() == WEB_EVT_LOCATION_CHANGE      ? "location"
                    : event.GetEventType() == WEB_EVT_DOM_CONTENT_LOADED ? "loaded"
                    : event.GetEventType() == WEB_EVT_TITLE_CHANGE       ? "title"
                    : event.GetEventType() == WEB_EVT_STATUS_TEXT        ? "status"
                    : event.GetEventType() == WEB_EVT_LEFT_DOWN          ? "leftdown"
                                                                         : "favicon";
    if (event.GetEventType() == WEB_EVT_LEFT_DOWN)
      events.push_back(name + " " + event.GetHref());
    else if (event.GetEventType() == WEB_EVT_DOM_CONTENT_LOADED || event.GetEventType() == WEB_EVT_FAVICON)
      events.push_back(name);
    else
      events.push_back(name + " " + event.GetString());
    // Without this the event would stop here, and handlers bound earlier or further up would not
    // get it.
    event.Skip();
  }
  // Counts by prefix, so "location" finds all location entries and "location " with an address
  // finds that address and also longer ones that begin with it. Each comparison adds 0 or 1.
  size_t count(const wxString& prefix) const {
    size_t n = 0;
    for (const wxString& e : events) n += e.StartsWith(prefix);
    return n;
  }
  // Opens the address and waits for its DOM-content-loaded notification.
  bool load(const std::string& url) {
    // Counted before the load is asked for, so that several loads in one test each wait for their
    // own notification and not for an earlier one. The result is false when the address is refused
    // or the wait gives up. A test handler that swallows the loaded event without Skip() would
    // keep record() from counting it and make this wait fail.
    size_t before = count("loaded");
    if (!control->OpenURI(wxString::FromUTF8(url))) return false;
    return pumpUntil([&] { return count("loaded") > before; });
  }
  wxString script(const wxString& code) { return control->RunScript(code).value; }

  // A new fixture is made for each test, so routes and the list of requests start afresh.
  TestHttpServer server;
  // The frame is its parent; TearDown destroys it, so tests must not delete it themselves.
  WebControl* control = nullptr;
  std::vector<wxString> events;
};

TEST_F(WebControlTest, ViewsLiveInTheEngineContextWithTheProfileFolder) {
  WebKitWebContext* context = webkit_web_view_get_context(control->nativeView());
  EXPECT_EQ(context, WebEngine::context());
  WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context);
  EXPECT_EQ(wxString::FromUTF8(webkit_website_data_manager_get_base_data_directory(data)),
            testProfileFolder());
}

TEST_F(WebControlTest, PageLoadsAndItsDomIsReadAndChanged) {
  server.route("/page",
               "<html><head><title>T</title></head><body>"
               "<p id=\"p\" class=\"c\" data-x=\"1\">one<br>two</p>"
               "<input id=\"in\" value=\"start\"><span>s1</span><span>s2</span></body></html>");
  ASSERT_TRUE(control->OpenURI(server.url("/page")));
  // Loading goes on in the event loop, which this test has not pumped since asking, so the new
  // document cannot be reported yet. The flag turns with the same notification that the next line
  // waits for.
  EXPECT_FALSE(control->IsContentLoaded());
  ASSERT_TRUE(pumpUntil([&] { return count("loaded") == 1; }));
  EXPECT_TRUE(control->IsContentLoaded());
  EXPECT_EQ(control->GetCurrentURI(), server.url("/page"));

  DomDocument doc = control->GetDOMDocument();
  ASSERT_TRUE(doc.IsOk());
  DomElement p = doc.GetElementById("p");
  ASSERT_TRUE(p.IsOk());
  EXPECT_EQ(p.GetNodeName(), "P");
  // DOM node types: 1 is an element, 3 further down is a text node.
  EXPECT_EQ(p.GetNodeType(), 1);
  EXPECT_EQ(p.GetAttribute("class"), "c");
  // The attributes are expected in the order of the markup: id, class, data-x. Item(2) is
  // therefore data-x with the value "1".
  DomNamedNodeMap attrs = p.GetAttributes();
  ASSERT_EQ(attrs.GetLength(), 3u);
  EXPECT_EQ(attrs.Item(0).GetNodeName(), "id");
  EXPECT_EQ(attrs.Item(2).GetNodeValue(), "1");
  // The line break splits the paragraph's text, so its children are the text "one", the BR element
  // and the text "two". The tree read below has the same three children, with BR at index 1.
  DomNode first = p.GetFirstChild();
  EXPECT_EQ(first.GetNodeType(), 3);
  EXPECT_EQ(first.GetNodeValue(), "one");
  EXPECT_EQ(first.GetNextSibling().GetNodeName(), "BR");
  EXPECT_EQ(p.GetLastChild().GetNodeValue(), "two");
  EXPECT_FALSE(doc.GetElementById("missing").IsOk());
  EXPECT_EQ(doc.GetElementsByTagName("span").GetLength(), 2u);
  EXPECT_EQ(doc.GetElementsByTagName("span").Item(1).GetFirstChild().GetNodeValue(), "s2");
  EXPECT_EQ(doc.GetDocumentElement().GetLastChild().GetNodeName(), "BODY");

  DomTree tree;
  ASSERT_TRUE(p.GetTree(tree));
  ASSERT_EQ(tree.children.size(), 3u);
  EXPECT_EQ(tree.children[1].name, "BR");
  EXPECT_EQ(tree.attributes.size(), 3u);

  // Written through the handle and read back by a script of the page, which shows that the live
  // document changed and not a copy held by the handle.
  EXPECT_TRUE(p.SetAttribute("data-x", "changed"));
  EXPECT_EQ(script("document.getElementById('p').getAttribute('data-x')"), "changed");

  // Turning an element into an input element checks what the node is: the paragraph gives a handle
  // that is not ok. SetValue is checked through the script property "value", which is what the
  // field shows, and not through the attribute.
  DomHTMLInputElement input(doc.GetElementById("in"));
  ASSERT_TRUE(input.IsOk());
  EXPECT_FALSE(DomHTMLInputElement(p).IsOk());
  EXPECT_EQ(input.GetValue(), "start");
  EXPECT_TRUE(input.SetValue("typed"));
  EXPECT_EQ(script("document.getElementById('in').value"), "typed");
  EXPECT_EQ(input.GetId(), "in");

  // A new page makes the old handles stale.
  ASSERT_TRUE(load(server.url("/page")));
  // The reloaded page has an element with the same id and class, yet the old handle does not move
  // over to it. Handles belong to the document they were taken from and have to be fetched again
  // after a load.
  EXPECT_FALSE(p.IsOk());
  EXPECT_EQ(p.GetAttribute("class"), "");
  EXPECT_TRUE(control->GetDOMDocument().GetElementById("p").IsOk());
}

// A page of the editor protocol, served with the local server's script policy
// (only the page's own script file may run): the script answers "echo" with
// param2 and "upper" with param1 in upper case.
void serveProtocolPage(TestHttpServer& server) {
  // A call works through this form: the command goes into the "value" attribute of "cmd",
  // arguments go into the "param" fields, and a click on "btnCmd" makes the page act. Answers come
  // back in the same fields.
  TestResponse page;
  page.body =
      "<html><head><title>Protocol</title><script src=\"/page.js\"></script></head><body>"
      "<input id=\"cmd\" value=\"\"><input type=\"button\" id=\"btnCmd\">"
      "<input id=\"param1\"><input id=\"param2\"><input id=\"param3\">"
      "<div id=\"text\">article</div></body></html>";
  page.headers.push_back("Content-Security-Policy: script-src 'self'; object-src 'none'");
  server.route("/protocol", [page](const TestRequest&) { return page; });
  TestResponse js;
  js.contentType = "text/javascript";
  // The script is loaded in the head, before the body exists, so it waits for the document before
  // it looks for the button. It reads and writes attributes, not the "value" property, so a call
  // has to do the same. "param3" is set for any command, which lets a test tell that the click
  // arrived even when the command is unknown.
  js.body =
      "document.addEventListener('DOMContentLoaded', function () {"
      " document.getElementById('btnCmd').addEventListener('click', function () {"
      "  var cmd = document.getElementById('cmd').getAttribute('value');"
      "  var p1 = document.getElementById('param1'), p2 = document.getElementById('param2');"
      "  if (cmd === 'echo') p1.setAttribute('value', 'echo:' + p2.getAttribute('value'));"
      "  if (cmd === 'upper') p1.setAttribute('value', (p2.getAttribute('value') || '').toUpperCase());"
      "  document.getElementById('param3').setAttribute('value', 'ran ' + cmd);"
      " }); });";
  // The route keeps its own copy of the response, because the local one is gone when this function
  // returns and requests come later.
  server.route("/page.js", [js](const TestRequest&) { return js; });
}

TEST_F(WebControlTest, ProtocolCallRoundTripsAwkwardTextInOneScript) {
  serveProtocolPage(server);
  ASSERT_TRUE(load(server.url("/protocol")));
  // Each text has something that could break a script if it were pasted in unescaped: quotes,
  // backslashes, line breaks, U+2028, which older JavaScript takes as the end of a line inside a
  // string, and a closing script tag.
  const wxString values[] = {
      "quote \" and ' apostrophe",
      "back\\slash \\n not a line break",
      "line\nbreak\r\nand\ttab",
      wxString::FromUTF8("non-ASCII: é ß 日本語 😀") + wxString(wchar_t(0x2028)) + "x",
      "</script><script>alert(1)</script>",
      "",
  };
  for (const wxString& value : values) {
    PageCall call;
    // The writes come first, then the command and its click, then the reads. A scripted click runs
    // the page's handler before it returns, so "param1" already holds the answer when it is read.
    // The result lists run parallel to the call's: written[0] belongs to writes[0], values[1] to
    // reads[1], here "param3" with "ran echo".
    call.writes = {{"param2", value}};
    call.command = "echo";
    call.query = true;
    call.reads = {"param1", "param3"};
    PageCallResult result = control->CallPage(call);
    ASSERT_EQ(result.written.size(), 1u);
    EXPECT_TRUE(result.written[0]);
    EXPECT_TRUE(result.sent);
    ASSERT_EQ(result.values.size(), 2u);
    EXPECT_EQ(result.values[0], "echo:" + value);
    EXPECT_EQ(result.values[1], "ran echo");
  }
}

TEST_F(WebControlTest, ProtocolCallsOnPagesWithoutTheElementsSendNothing) {
  server.route("/plain", "<html><body><input id=\"param2\"></body></html>");
  ASSERT_TRUE(load(server.url("/plain")));
  PageCall query;
  // The page has "param2" but no "curFont", so one write succeeds and one fails. A missing element
  // does not stop the rest: "x" is still written and is read back in values[1], although the
  // command itself is not sent.
  query.writes = {{"param2", "x"}, {"curFont", "Serif"}};
  query.command = "getFontName";
  query.query = true;
  query.reads = {"param1", "param2"};
  PageCallResult result = control->CallPage(query);
  EXPECT_EQ(result.written, (std::vector<bool>{true, false}));
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.values, (std::vector<wxString>{"", "x"}));

  // A query is not sent when "param1" is missing, even though "cmd" is there.
  server.route("/nop1", "<html><body><input id=\"cmd\"><input type=\"button\" id=\"btnCmd\"></body></html>");
  ASSERT_TRUE(load(server.url("/nop1")));
  EXPECT_FALSE(control->CallPage(query).sent);
  // The command was not even put into the field, so a refused query leaves nothing behind that a
  // later click would run.
  EXPECT_EQ(control->GetDOMDocument().GetElementById("cmd").GetAttribute("value"), "");
  // The same call with the query mark taken off expects no answer, so the missing "param1" no
  // longer matters; "cmd" and the button are enough.
  query.query = false;
  EXPECT_TRUE(control->CallPage(query).sent);
  EXPECT_EQ(control->GetDOMDocument().GetElementById("cmd").GetAttribute("value"), "getFontName");
}

// The page's change flag is known without asking while nothing but the
// page's own script and the program's calls change the page: told as the
// page loads, as it changes, and clean again once the article is taken; a
// real key in the page leaves it unknown until a call answers, and a new
// load forgets it until the new document tells.
TEST_F(WebControlTest, ThePagesChangeFlagIsToldByThePageAndForgottenOnInput) {
  server.route("/edit",
               "<html><body><input type=\"hidden\" id=\"textmodified\" value=\"...\">"
               "<input type=\"hidden\" id=\"outlinermode\" value=\"\">"
               "<div id=\"text\" contenteditable=\"true\">old</div><script>"
               "document.getElementById('text').addEventListener('input', function () {"
               " document.getElementById('textmodified').setAttribute('value', '.*.'); });"
               "</script></body></html>");
  // KnownPageChange() has three answers: false, true and no value, which means that the page would
  // have to be asked. Comparing with a filled optional makes "unknown" differ from both.
  const std::optional<bool> clean(false), changed(true);
  ASSERT_TRUE(load(server.url("/edit")));
  ASSERT_TRUE(pumpUntil([&] { return control->KnownPageChange() == clean; }));

  // No input event happens here. The attribute is changed directly, and that alone has to reach
  // the control.
  script("document.getElementById('textmodified').setAttribute('value', '.*.')");
  ASSERT_TRUE(pumpUntil([&] { return control->KnownPageChange() == changed; }));
  ArticleCall call;
  // Taking the article answers with the content of "text" and sets the flag back in the same call,
  // which is why the state is known straight afterwards, without a wait.
  ArticleResult taken = control->TakeArticle(call);
  EXPECT_EQ(taken.outcome, ArticleResult::taken);
  EXPECT_EQ(taken.body, "old");
  EXPECT_EQ(control->KnownPageChange(), clean) << "the take resets the flag";

  // The key goes to whatever has the focus, so the editable element gets it first, with the caret
  // behind the last letter. The x then turns "old" into "oldx"; with the caret at the start it
  // would give "xold".
  script(
      "var t = document.getElementById('text'); t.focus(); getSelection().selectAllChildren(t);"
      " getSelection().collapseToEnd()");
  sendKeyToWebView(findWebView(static_cast<GtkWidget*>(control->GetHandle())), GDK_KEY_x);
  EXPECT_EQ(control->KnownPageChange(), std::nullopt) << "a key the page may not have seen yet";
  // Once the text shows the x, the page's own input listener has marked the change too. The
  // control still says unknown, since what the page tells by itself does not settle the state
  // after real input.
  ASSERT_TRUE(pumpUntil([&] { return script("document.getElementById('text').textContent") == "oldx"; }));
  EXPECT_EQ(control->KnownPageChange(), std::nullopt) << "known again only through an answer";
  taken = control->TakeArticle(call);
  EXPECT_EQ(taken.outcome, ArticleResult::taken);
  EXPECT_EQ(taken.body, "oldx");
  EXPECT_EQ(control->KnownPageChange(), clean);

  // Opened without load(), because the unknown state has to be seen before the new document
  // reports; load() would pump the event loop past that moment.
  ASSERT_TRUE(control->OpenURI(server.url("/edit")));
  EXPECT_EQ(control->KnownPageChange(), std::nullopt) << "a new load";
  ASSERT_TRUE(pumpUntil([&] { return control->KnownPageChange() == clean; }));

  // A page without the flag is clean, as taking its article says.
  server.route("/plain", "<html><body><p id=\"text\">text</p></body></html>");
  ASSERT_TRUE(load(server.url("/plain")));
  ASSERT_TRUE(pumpUntil([&] { return control->KnownPageChange() == clean; }));
  EXPECT_EQ(control->TakeArticle(call).outcome, ArticleResult::unmodified);
}

// A script's result arrives through the event loop, and these handlers are themselves called from
// it. Each handler therefore waits inside a notification that is still being delivered. The page
// turns "abc" into "ABC", which shows that the whole protocol call ran in there and not just a
// plain script.
TEST_F(WebControlTest, ScriptsRunFromInsideNotificationHandlersDoNotHang) {
  serveProtocolPage(server);
  wxString inLoaded, inTitle;
  auto onLoaded = [&](WebEvent& event) {
    PageCall call;
    call.writes = {{"param2", "abc"}};
    call.command = "upper";
    call.query = true;
    call.reads = {"param1"};
    PageCallResult result = control->CallPage(call);
    // The question mark tells a call that came back without values from a handler that did not run
    // at all.
    inLoaded = result.values.empty() ? wxString("?") : result.values[0];
    // This handler was bound after record(), and wxWidgets tries the newest handler first. Without
    // Skip() the event would not reach record(), and load() would wait in vain.
    event.Skip();
  };
  auto onTitle = [&](WebEvent& event) {
    // Scripts run while another notification's script waits, too.
    if (!event.GetString().empty())
      inTitle =
          control->GetDOMDocument().GetElementsByTagName("title").Item(0).GetFirstChild().GetNodeValue();
    event.Skip();
  };
  testFrame()->Bind(WEB_EVT_DOM_CONTENT_LOADED, onLoaded, 67);
  testFrame()->Bind(WEB_EVT_TITLE_CHANGE, onTitle, 67);
  bool loaded = load(server.url("/protocol")) && pumpUntil([&] { return !inTitle.empty(); });
  // Unbound before the first ASSERT, which may leave the test: the handlers refer to locals of
  // this function, and the frame lives on. wxWidgets recognises a bound lambda by its address, so
  // the same named object has to be given to Bind and Unbind.
  testFrame()->Unbind(WEB_EVT_DOM_CONTENT_LOADED, onLoaded, 67);
  testFrame()->Unbind(WEB_EVT_TITLE_CHANGE, onTitle, 67);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(inLoaded, "ABC");
  EXPECT_EQ(inTitle, "Protocol");
}

TEST_F(WebControlTest, LocationTitleAndLoadedArriveInOrderAndInPageChangesAreLocations) {
  server.route("/titled", "<html><head><title>First title</title></head><body>x</body></html>");
  // The new control has not waited for its first page (about:blank); the
  // page asked for now still comes after it, and nothing of it is told.
  EXPECT_TRUE(webkit_web_view_is_loading(control->nativeView()));
  ASSERT_TRUE(load(server.url("/titled")));
  ASSERT_TRUE(pumpUntil([&] { return count("title") == 1; }));
  // The location of a load comes first, then its DOM-content-loaded; the
  // title comes when the engine has it, after the location.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], "location " + server.url("/titled"));
  // The title may come before or after the loaded notification, so these two are counted and not
  // looked up at a fixed index. With the size of 3 checked above, nothing else can be in the list.
  EXPECT_EQ(std::count(events.begin(), events.end(), "loaded"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "title First title"), 1);

  events.clear();
  // A changed fragment moves within the same document. It gives one location and no new loaded
  // notification, and the content still counts as loaded.
  control->RunScript("location.hash = 'part2'");
  ASSERT_TRUE(pumpUntil([&] { return count("location") == 1; }));
  EXPECT_EQ(events, std::vector<wxString>{"location " + server.url("/titled#part2")});
  EXPECT_TRUE(control->IsContentLoaded());
}

// What waits for the page drawn goes on once the engine has finished the
// page and the view has drawn since; a view off the screen draws nothing and
// lets its waits go on all the same.
TEST_F(WebControlTest, WaitsForThePageDrawnEndAfterItsFinishAndADraw) {
  // The picture comes late: the page is drawn before its load finishes.
  server.route("/drawn", "<html><body><p>drawn</p><img src=\"/late.png\"></body></html>");
  // The delay holds back the finish of the load, not the loaded notification or the first drawing.
  // An answer of 404 is enough, since a picture that fails also ends its part of the load.
  server.route("/late.png", [](const TestRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    TestResponse response;
    response.status = 404;
    return response;
  });
  struct Seen {
    bool finished = false;
    int drawsSinceFinish = 0;
  } seen;
  WebKitWebView* view = control->nativeView();
  // The plus sign turns the lambda into a plain function pointer, which the G_CALLBACK cast needs.
  // Such a lambda cannot capture, so the record travels as the signal's data pointer.
  const gulong onLoad = g_signal_connect(view, "load-changed",
                                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer to) {
                                           if (event == WEBKIT_LOAD_FINISHED)
                                             static_cast<Seen*>(to)->finished = true;
                                         }),
                                         &seen);
  const gulong onDraw = g_signal_connect(view, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer to) {
                                           // Draws before the finish are left out, since a wait
                                           // that ended on one of them would have ended too early.
                                           // Returning FALSE lets the view go on and draw itself.
                                           auto* s = static_cast<Seen*>(to);
                                           if (s->finished) ++s->drawsSinceFinish;
                                           return FALSE;
                                         }),
                                         &seen);
  // A copy taken at the moment the wait ends. Later draws still change "seen", and checking that
  // instead would hide a wait that ended before its draw.
  std::optional<Seen> atEnd;
  // The wait is asked for at the location notification, in the middle of the load, so both the
  // finish and a draw still lie ahead. Skip() lets the event travel on to the frame, where it is
  // recorded.
  control->Bind(WEB_EVT_LOCATION_CHANGE, [&](WebEvent& event) {
    event.Skip();
    seen = Seen{};  // the control's first page (about:blank) finished before
    control->WhenPageDrawn([&] { atEnd = seen; });
  });
  ASSERT_TRUE(load(server.url("/drawn")));
  ASSERT_TRUE(pumpUntil([&] { return atEnd.has_value(); }));
  EXPECT_TRUE(atEnd->finished);
  EXPECT_GE(atEnd->drawsSinceFinish, 1);

  // The page shown, no load: the next draw ends the wait.
  seen.drawsSinceFinish = 0;
  bool ended = false;
  // The callback notes whether a draw had been counted by then. If the wait ended without one,
  // "ended" stays false and the pump below gives up.
  control->WhenPageDrawn([&] { ended = seen.drawsSinceFinish > 0; });
  ASSERT_TRUE(pumpUntil([&] { return ended; }));

  control->Hide();
  // Hiding has to have reached the GTK widget first; otherwise a last draw could end the wait, and
  // the case without any drawing would not be tested.
  ASSERT_TRUE(pumpUntil([&] { return !gtk_widget_is_drawable(GTK_WIDGET(view)); }));
  bool hiddenEnded = false;
  control->WhenPageDrawn([&] { hiddenEnded = true; });
  EXPECT_TRUE(pumpUntil([&] { return hiddenEnded; }));
  g_signal_handler_disconnect(view, onLoad);
  g_signal_handler_disconnect(view, onDraw);
}

TEST_F(WebControlTest, PointerOverALinkGivesStatusTextAndAClickNamesTheLink) {
  // With no margin the link covers the area from (0, 0) to (300, 100). The point (50, 50) used
  // below is on it, and (50, 300) is on the empty block underneath.
  server.route("/links",
               "<html><body style=\"margin:0\">"
               "<a id=\"a\" href=\"/target\" style=\"display:block;width:300px;height:100px\">go</a>"
               "<div style=\"height:400px\"></div></body></html>");
  server.route("/target", "<html><body>target</body></html>");
  ASSERT_TRUE(load(server.url("/links")));
  wxUIActionSimulator sim;
  wxPoint origin = control->ClientToScreen(wxPoint(0, 0));
  // The pointer starts off the link and the engine gets time to notice, so that the next move is a
  // real entry onto the link. A pointer already resting there from before might give no new status
  // text.
  sim.MouseMove(origin + wxPoint(50, 300));
  pumpFor(100);
  sim.MouseMove(origin + wxPoint(50, 50));
  ASSERT_TRUE(pumpUntil([&] { return count("status " + server.url("/target")) == 1; }));
  sim.MouseClick();
  ASSERT_TRUE(pumpUntil([&] { return count("leftdown") == 1; }));
  EXPECT_EQ(count("leftdown " + server.url("/target")), 1u);
  ASSERT_TRUE(pumpUntil([&] { return count("location " + server.url("/target")) == 1; }));
  sim.MouseMove(origin + wxPoint(50, 300));
  EXPECT_TRUE(pumpUntil([&] { return !events.empty() && events.back() == "status "; }));
}

TEST_F(WebControlTest, FindSelectsTheNextHitWithTheFlagsGiven) {
  // The offsets expected below come from this text: "apple" starts at 0, "Apple" at 6, "banana" at
  // 12 and the last "apple" at 19.
  server.route("/find", "<html><body><p id=\"p\">apple Apple banana apple</p></body></html>");
  ASSERT_TRUE(load(server.url("/find")));
  // Gives the start of the selection and the selected text in one string, such as "19:apple", so a
  // hit at the wrong place and one of the wrong case both show.
  auto selectionStart = [&] {
    return control->RunScript("String(window.getSelection().anchorOffset) + ':' + window.getSelection()")
        .value;
  };
  unsigned caseFlags = WEB_FIND_WRAP | WEB_FIND_SEARCH_FRAMES | WEB_FIND_MATCH_CASE;
  ASSERT_TRUE(control->Find("apple", caseFlags));
  EXPECT_EQ(selectionStart(), "0:apple");
  ASSERT_TRUE(control->Find("apple", caseFlags));
  EXPECT_EQ(selectionStart(), "19:apple") << "match case skips \"Apple\"";
  ASSERT_TRUE(control->Find("apple", caseFlags));
  EXPECT_EQ(selectionStart(), "0:apple") << "wrapped around";
  // Each search starts from the current selection. From the hit at 0 the next one without regard
  // to case is at 6; going backwards from there leads to 0 again, and with no wrap flag nothing is
  // left before it.
  ASSERT_TRUE(control->Find("apple", WEB_FIND_SEARCH_FRAMES));
  EXPECT_EQ(selectionStart(), "6:Apple") << "without match case";
  ASSERT_TRUE(control->Find("apple", WEB_FIND_SEARCH_FRAMES | WEB_FIND_BACKWARDS));
  EXPECT_EQ(selectionStart(), "0:apple");
  EXPECT_FALSE(control->Find("apple", WEB_FIND_SEARCH_FRAMES | WEB_FIND_BACKWARDS)) << "no wrap";
  EXPECT_FALSE(control->Find("cherry", caseFlags));
  EXPECT_FALSE(control->Find("", caseFlags));
}

// Records what a download reports.
struct RecordingListener : WebProgressListener {
  std::vector<wxString> calls;
  // No byte count can be -2, so the size checks also fail when no progress was reported at all.
  int64_t lastSoFar = -2, lastTotal = -2;
  void onStart(const wxString& url, const wxString& path) override { calls.push_back("start " + url); }
  void onFinished() override { calls.push_back("finished"); }
  void onFailed(const wxString&) override { calls.push_back("failed"); }
  void onProgress(int64_t soFar, int64_t total) override {
    lastSoFar = soFar;
    lastTotal = total;
  }
};

std::string binaryBytes(size_t n) {
  std::string bytes(n, '\0');
  // The product alone would repeat after 256 bytes; adding the block number shifts each block.
  // Byte 0 is 0, byte 1 is 239 and byte 256 is 1, so a block that is lost, doubled or swapped with
  // its neighbour changes the result. Zero bytes occur too, which would cut short anything that
  // treats the data as a C string.
  for (size_t i = 0; i < n; ++i) bytes[i] = char((i * 7919 + (i >> 8)) & 0xFF);
  return bytes;
}

TEST_F(WebControlTest, DownloadIsSavedToTheChosenPathWithTheServedBytes) {
  std::string bytes = binaryBytes(300000);
  server.route("/file.bin", [bytes](const TestRequest&) {
    TestResponse r;
    r.contentType = "application/octet-stream";
    r.body = bytes;
    r.headers.push_back("Content-Disposition: attachment; filename=\"data.bin\"");
    return r;
  });
  ScratchFolder scratch("download");
  const wxString target = scratch.file(wxString("data.bin"));
  RecordingListener listener;
  wxString suggested;
  // The handler decides by filling in the event: where to save, who is told, and the action that
  // makes the download go ahead. The listener is a local of the test, so the test waits for its
  // "finished" before going on.
  auto onDownload = [&](WebEvent& event) {
    suggested = event.GetFilename();
    event.SetDownloadTarget(target);
    event.SetDownloadListener(&listener);
    event.SetDownloadAction(WEB_DOWNLOAD_SAVE_TO_PATH);
  };
  testFrame()->Bind(WEB_EVT_INIT_DOWNLOAD, onDownload, 67);
  control->OpenURI(server.url("/file.bin"));
  bool finished = pumpUntil([&] { return !listener.calls.empty() && listener.calls.back() == "finished"; });
  testFrame()->Unbind(WEB_EVT_INIT_DOWNLOAD, onDownload, 67);
  ASSERT_TRUE(finished);
  EXPECT_EQ(suggested, "data.bin");
  EXPECT_EQ(listener.calls.front(), "start " + server.url("/file.bin"));
  EXPECT_EQ(listener.lastSoFar, int64_t(bytes.size()));
  EXPECT_EQ(listener.lastTotal, int64_t(bytes.size()));
  wxFFile file(target, "rb");
  wxString contents;
  // One byte more than expected: a file that is too long then fills the buffer to 300001 bytes and
  // fails the comparison, where an exact buffer would cut the surplus off unseen.
  std::string saved(bytes.size() + 1, '\0');
  size_t n = file.Read(saved.data(), saved.size());
  saved.resize(n);
  // Compared inside EXPECT_TRUE, so that a failure does not print both blocks of binary data.
  EXPECT_TRUE(saved == bytes);
  file.Close();
  wxRemoveFile(target);
}

TEST_F(WebControlTest, ContentTheHandlerRefusesIsOfferedAsADownloadAndUndecidedDownloadsStop) {
  server.route("/doc.pdf", [](const TestRequest&) {
    TestResponse r;
    r.contentType = "application/pdf";
    r.body = "%PDF-1.4 not really";
    return r;
  });
  std::vector<wxString> asked;
  // Only the PDF is refused; other content is skipped and left to the default. The types are
  // collected so that the test can also see how often it was asked.
  auto onShould = [&](WebEvent& event) {
    asked.push_back(event.GetContentType());
    if (event.GetContentType() == "application/pdf")
      event.SetShouldHandle(false);
    else
      event.Skip();
  };
  wxString downloadUrl;
  auto onDownload = [&](WebEvent& event) { downloadUrl = event.GetURL(); };  // no action: cancelled
  testFrame()->Bind(WEB_EVT_SHOULD_HANDLE_CONTENT, onShould, 67);
  testFrame()->Bind(WEB_EVT_INIT_DOWNLOAD, onDownload, 67);
  control->OpenURI(server.url("/doc.pdf"));
  bool offered = pumpUntil([&] { return !downloadUrl.empty(); });
  // Pumped on after the offer, so that a second question about the content, or a page load that
  // should not happen, has time to show before the checks below.
  pumpFor(200);
  testFrame()->Unbind(WEB_EVT_SHOULD_HANDLE_CONTENT, onShould, 67);
  testFrame()->Unbind(WEB_EVT_INIT_DOWNLOAD, onDownload, 67);
  ASSERT_TRUE(offered);
  EXPECT_EQ(asked, std::vector<wxString>{"application/pdf"});
  EXPECT_EQ(downloadUrl, server.url("/doc.pdf"));
  EXPECT_NE(control->GetCurrentURI(), server.url("/doc.pdf"));
}

// Runs the pdfinfo tool and cuts the two numbers out of its size line. From "Page size: 360 x 504
// pts" the text after the colon gives 360 and the text after the x gives 504. If the tool is
// missing or cannot read the file, no such line comes, and the text returned instead fails the
// comparison.
wxString pdfInfo(const wxString& path) {
  wxArrayString output;
  wxExecute("pdfinfo " + path, output, wxEXEC_SYNC | wxEXEC_NODISABLE);
  for (const wxString& line : output)
    if (line.StartsWith("Page size:"))
      return line.AfterFirst(':').Trim(false).BeforeFirst(' ') + " x " +
             line.AfterFirst('x').Trim(false).BeforeFirst(' ');
  return "no page size";
}

TEST_F(WebControlTest, PrintToFileWritesAPdfOfTheChosenPageSize) {
  server.route("/print", "<html><body><h1>Printed page</h1></body></html>");
  ASSERT_TRUE(load(server.url("/print")));
  ScratchFolder scratch("print");
  const wxString path = scratch.file(wxString("page.pdf"));
  // The size is in inches and a PDF counts 72 points to the inch: 5 x 72 = 360 and 7 x 72 = 504.
  control->SetPageSettings(5, 7, 0.5, 0.5, 0.5, 0.5);
  ASSERT_TRUE(control->PrintToFile(path));
  EXPECT_EQ(pdfInfo(path), "360 x 504");
  // Removed, so that the second check cannot pass on the first print's file.
  wxRemoveFile(path);
  control->SetPageSettings(7, 5, 0.4, 0.4, 0.4, 0.4);  // wider than high: landscape
  ASSERT_TRUE(control->PrintToFile(path));
  EXPECT_EQ(pdfInfo(path), "504 x 360");
}

TEST_F(WebControlTest, EmulatedPostHandsTheBodyToTheServerThroughTheHook) {
  // Stands in for the program's store of posted bodies. The hook puts the body here under a token
  // and returns an address with that token; the engine then makes an ordinary GET, and the route
  // looks the body up again.
  std::map<std::string, std::string> parked;
  server.route("/preview", [&parked](const TestRequest& request) {
    TestResponse r;
    // The 6 is the length of "_post=", so "/preview?_post=t1" gives the token "t1".
    std::string token = request.target.substr(request.target.find("_post=") + 6);
    r.body = "<html><body><pre id=\"body\">" + parked[token] + "</pre></body></html>";
    return r;
  });
  PostData post{"p { color: red } /* \xC3\xA9 */", "text/plain"};
  EXPECT_FALSE(control->OpenURI(server.url("/preview"), 0, &post)) << "no hook: no load";
  WebControl::SetPostHook([&parked](const wxString& url, const PostData& data) {
    // Type and body are joined, so that one comparison in the page shows both arrived. The two
    // bytes \xC3\xA9 are one UTF-8 letter, which would come out garbled if the body were converted
    // on the way.
    parked["t1"] = data.contentType + "|" + data.body;
    return url + "?_post=t1";
  });
  ASSERT_TRUE(control->OpenURI(server.url("/preview"), 0, &post));
  bool loaded = pumpUntil([&] { return count("loaded") == 1; });
  // The hook belongs to the class, not to this control, and refers to the local map. It is taken
  // out before the first ASSERT that follows, so that a later load cannot call it once the map is
  // gone.
  WebControl::SetPostHook(PostHook());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(control->GetDOMDocument().GetElementById("body").GetFirstChild().GetNodeValue(),
            wxString::FromUTF8("text/plain|p { color: red } /* \xC3\xA9 */"));
  std::vector<TestRequest> seen = server.requests();
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const TestRequest& r) {
    return r.method == "GET" && r.target == "/preview?_post=t1";
  }));
}

// The cookie policy the engine's network process applies now; -1 while the
// answer is on its way.
int networkCookiePolicy() {
  // -1 is not among the engine's policy values, so it can mark the answer as outstanding.
  struct Answer {
    int policy = -1;
  };
  auto* answer = new Answer;
  auto done = [](GObject* manager, GAsyncResult* result, gpointer data) {
    static_cast<Answer*>(data)->policy =
        webkit_cookie_manager_get_accept_policy_finish(WEBKIT_COOKIE_MANAGER(manager), result, nullptr);
  };
  webkit_cookie_manager_get_accept_policy(webkit_web_context_get_cookie_manager(WebEngine::context()),
                                          nullptr, done, answer);
  pumpUntil([&] { return answer->policy != -1; });
  const int policy = answer->policy;
  if (policy != -1) delete answer;  // else the late answer still writes into it
  return policy;
}

TEST_F(WebControlTest, CookiePreferenceDecidesWhetherCookiesAreKeptInTheProfile) {
  // The part after the question mark becomes the cookie's name: "/set?kept" answers with "kept=1".
  // Max-Age makes it a lasting cookie; a session cookie would not have to reach the profile's
  // file.
  server.route("/set", [](const TestRequest& request) {
    TestResponse r;
    std::string name = request.target.substr(request.target.find('?') + 1);
    r.headers.push_back("Set-Cookie: " + name + "=1; Path=/; Max-Age=3600");
    r.body = "<html><body>set</body></html>";
    return r;
  });
  server.route("/check", "<html><body>check</body></html>");
  std::string last;
  // Sets a cookie on one page, then loads a second one and returns the Cookie header sent with it.
  // The server's list still holds the requests of earlier calls, so the loop runs to the end and
  // keeps the last "/check".
  auto cookieHeaderAfter = [&](const std::string& name) {
    EXPECT_TRUE(load(server.url("/set?" + name)));
    EXPECT_TRUE(load(server.url("/check")));
    for (const TestRequest& r : server.requests())
      if (r.target == "/check") last = r.header("cookie");
    return last;
  };
  // In this preference 0 lets cookies in and 2 refuses them, as the policy waited for below shows.
  WebControl::SetIntPref("network.cookie.cookieBehavior", 0);
  EXPECT_NE(cookieHeaderAfter("kept").find("kept=1"), std::string::npos);
  EXPECT_TRUE(pumpUntil([] { return wxFileName::FileExists(testProfileFolder() + "/cookies.sqlite"); }));
  WebControl::SetIntPref("network.cookie.cookieBehavior", 2);
  // The policy reaches the engine's network process on its own channel, which
  // a load started at once can overtake on a loaded machine: the engine's
  // answer to a question asked after it says it has arrived.
  ASSERT_TRUE(pumpUntil([] { return networkCookiePolicy() == WEBKIT_COOKIE_POLICY_ACCEPT_NEVER; }));
  EXPECT_EQ(cookieHeaderAfter("refused").find("refused=1"), std::string::npos);
  // The preference is set on the class and would stay in force for tests that run later in the
  // same process.
  WebControl::SetIntPref("network.cookie.cookieBehavior", 0);
}

TEST_F(WebControlTest, ManualProxyPreferencesSendWebRequestsThroughTheProxyButNotLocalOnes) {
  TestHttpServer proxy;
  proxy.fallback([](const TestRequest& request) {
    TestResponse r;
    r.body = "<html><body id=\"via\">proxied " + request.target + "</body></html>";
    return r;
  });
  WebControl::SetStringPref("network.proxy.http", "127.0.0.1");
  WebControl::SetIntPref("network.proxy.http_port", proxy.port());
  WebControl::SetIntPref("network.proxy.type", 1);
  bool loaded = load("http://quenvel-proxy-test.invalid/page");
  // Read now, because the load of the local page that follows replaces the document.
  wxString shown = control->GetDOMDocument().GetElementById("via").GetFirstChild().GetNodeValue();
  server.route("/local", "<html><body>local</body></html>");
  bool localLoaded = load(server.url("/local"));
  // Switched off before the ASSERTs, since an early return would leave the whole engine pointed at
  // a proxy that ends with this test.
  WebControl::SetIntPref("network.proxy.type", 0);
  ASSERT_TRUE(loaded);
  std::vector<TestRequest> seen = proxy.requests();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].target, "http://quenvel-proxy-test.invalid/page");
  EXPECT_EQ(shown, "proxied http://quenvel-proxy-test.invalid/page");
  EXPECT_TRUE(localLoaded);
  for (const TestRequest& r : seen)
    EXPECT_EQ(r.target.find("127.0.0.1"), std::string::npos)
        << "loopback requests never go through the proxy";
}

TEST_F(WebControlTest, SnapshotOfARenderedPageIsNotBlank) {
  server.route("/red",
               "<html><body style=\"margin:0;background:#ff0000\">"
               "<div style=\"width:200px;height:200px;background:#0000ff\"></div></body></html>");
  ASSERT_TRUE(load(server.url("/red")));
  // Painted a little after it loaded: snapshots until the page shows.
  wxImage shot;
  pumpUntil([&] {
    shot = control->TakeSnapshot();
    // The order counts: validity and width are tested before the pixel at x = 500 is read. That
    // point lies outside the blue square of 200 by 200, so red there means that the page's
    // background has been painted. The pump's result is not used; the checks below decide.
    return shot.IsOk() && shot.GetWidth() > 500 && shot.GetRed(500, 400) == 255;
  });
  ASSERT_TRUE(shot.IsOk());
  EXPECT_GE(shot.GetWidth(), 700);
  EXPECT_EQ(shot.GetBlue(50, 50), 255);
  EXPECT_EQ(shot.GetRed(50, 50), 0);
  EXPECT_EQ(shot.GetRed(500, 400), 255);
  EXPECT_EQ(shot.GetBlue(500, 400), 0);
}

TEST_F(WebControlTest, TextZoomSelectionQueriesAndViewSource) {
  server.route("/text",
               "<html><body><p id=\"p\">some text</p><div id=\"e\" contenteditable>edit</div>"
               "<input id=\"f\" value=\"field\"></body></html>");
  ASSERT_TRUE(load(server.url("/text")));
  EXPECT_TRUE(control->SetTextZoom(1.25));
  EXPECT_DOUBLE_EQ(control->GetTextZoom(), 1.25);
  EXPECT_FALSE(control->SetTextZoom(0));

  // The engine reports its editor state a little after it changes: no
  // selection is waited for, then a selection.
  control->RunScript("getSelection().removeAllRanges()");
  EXPECT_TRUE(pumpUntil([&] { return !control->CanCopySelection(); })) << "nothing is selected";
  control->RunScript("getSelection().selectAllChildren(document.getElementById('p'))");
  EXPECT_TRUE(pumpUntil([&] { return control->CanCopySelection(); }));
  EXPECT_FALSE(control->CanCutSelection()) << "the selection is not editable";
  // The engine alone would still say a copy is possible with nothing selected.
  control->RunScript("getSelection().removeAllRanges()");
  EXPECT_TRUE(pumpUntil([&] { return !control->CanCopySelection(); })) << "nothing is selected";
  // Marked text inside an input field is not part of the document's selection, so getSelection()
  // alone would not show it. The control has to recognise this case by itself.
  control->RunScript("var f = document.getElementById('f'); f.focus(); f.setSelectionRange(0, 4)");
  EXPECT_TRUE(pumpUntil([&] { return control->CanCopySelection(); })) << "marked text in a field";
  control->RunScript("var e = document.getElementById('e'); e.focus(); getSelection().selectAllChildren(e)");
  EXPECT_TRUE(pumpUntil([&] { return control->CanCutSelection() && control->CanPaste(); }));

  events.clear();
  control->ViewSource();
  ASSERT_TRUE(pumpUntil([&] { return count("loaded") == 1; }));
  EXPECT_EQ(events.front(), "location view-source:" + server.url("/text"));
  // In the source view the markup is the text of the document. The end of the tag appears in
  // textContent here, whereas in the page itself it would be read as markup and be missing.
  EXPECT_TRUE(control->RunScript("document.body.textContent").value.Contains("contenteditable>edit</div>"));
}

TEST_F(WebControlTest, FaviconNotificationBringsTheSiteIcon) {
  // The icon is made in memory in one flat colour. PNG keeps colours exactly, so the green value
  // of 128 can be compared without tolerance. The centre pixel is taken relative to the size
  // received, so an icon delivered in another size passes as well.
  wxImage icon(32, 32);
  icon.SetRGB(wxRect(0, 0, 32, 32), 0, 128, 0);
  wxMemoryOutputStream png;
  icon.SaveFile(png, wxBITMAP_TYPE_PNG);
  std::string bytes(png.GetLength(), '\0');
  png.CopyTo(bytes.data(), bytes.size());
  server.route("/icon.png", [bytes](const TestRequest&) {
    TestResponse r;
    r.contentType = "image/png";
    r.body = bytes;
    return r;
  });
  server.route("/withicon", "<html><head><link rel=\"icon\" href=\"/icon.png\"></head><body>x</body></html>");
  ASSERT_TRUE(load(server.url("/withicon")));
  ASSERT_TRUE(pumpUntil([&] { return count("favicon") >= 1; }));
  wxImage favicon = control->GetFavIcon();
  ASSERT_TRUE(favicon.IsOk());
  EXPECT_EQ(favicon.GetGreen(favicon.GetWidth() / 2, favicon.GetHeight() / 2), 128);
}

TEST_F(WebControlTest, ContextMenuNamesWhatIsUnderThePointerAndItsLinkCanBeCopied) {
  server.route("/menu",
               "<html><body style=\"margin:0\"><a href=\"/linked\" "
               "style=\"display:block;width:300px;height:100px\">link</a></body></html>");
  ASSERT_TRUE(load(server.url("/menu")));
  WebHitInfo hit;
  bool menu = false;
  // The hit is copied out, because the event is gone once the handler has returned. The copy
  // commands below are called later still, so the control itself has to remember what was under
  // the pointer.
  auto onMenu = [&](WebEvent& event) {
    menu = true;
    hit = event.GetHit();
  };
  testFrame()->Bind(WEB_EVT_CONTEXT_MENU, onMenu, 67);
  wxUIActionSimulator sim;
  sim.MouseMove(control->ClientToScreen(wxPoint(40, 40)));
  // The engine has seen the pointer over the link once it reports the link.
  ASSERT_TRUE(pumpUntil([&] { return count("status " + server.url("/linked")) >= 1; }));
  sim.MouseClick(wxMOUSE_BTN_RIGHT);
  bool shown = pumpUntil([&] { return menu; });
  testFrame()->Unbind(WEB_EVT_CONTEXT_MENU, onMenu, 67);
  ASSERT_TRUE(shown);
  EXPECT_EQ(hit.linkUri, server.url("/linked"));
  EXPECT_TRUE(control->CanCopyLinkLocation());
  EXPECT_FALSE(control->CanCopyImageLocation());
  control->CopyLinkLocation();
  wxString clip;
  // If the clipboard cannot be opened or holds no text, the string stays without the link and the
  // comparison fails.
  if (wxTheClipboard->Open()) {
    wxTextDataObject text;
    if (wxTheClipboard->GetData(text)) clip = text.GetText();
    wxTheClipboard->Close();
  }
  EXPECT_EQ(clip, server.url("/linked"));
}

// Start-up warms a page process up before the first control exists; that
// control shares it. Each control still has its own page script and
// notifications, and the warm-up's view goes once the process is up.
TEST(WebEngineWarmUp, FirstControlSharesTheWarmProcessAndKeepsItsOwnScripts) {
  // Written without the fixture, whose SetUp would make a control first. The warm-up does nothing
  // once a view has been made, so this test needs a process in which no control has existed yet.
  WebEngine::warmUp();
  ASSERT_TRUE(WebEngine::isWarming());
  TestHttpServer server;
  server.route("/a", "<html><head><title>A</title></head><body><p id=\"p\">a</p></body></html>");
  server.route("/b", "<html><head><title>B</title></head><body><p id=\"p\">b</p></body></html>");
  // Counts by control id; an id not seen yet starts at 0. The handler is bound without an id, so
  // it hears both controls and would notice a notification credited to the wrong one.
  std::map<int, int> loaded;
  auto onLoaded = [&](WebEvent& event) {
    ++loaded[event.GetId()];
    event.Skip();
  };
  testFrame()->Bind(WEB_EVT_DOM_CONTENT_LOADED, onLoaded);
  auto* first = new WebControl(testFrame(), 71, wxPoint(0, 0), wxSize(400, 300));
  auto* second = new WebControl(testFrame(), 72, wxPoint(400, 0), wxSize(400, 300));
  EXPECT_EQ(webkit_web_view_get_context(first->nativeView()), WebEngine::context());
  // In WebKit the content manager holds a view's injected scripts and message handlers. One
  // context with two managers is what lets the controls share the engine and still keep their
  // scripts apart.
  EXPECT_NE(webkit_web_view_get_user_content_manager(first->nativeView()),
            webkit_web_view_get_user_content_manager(second->nativeView()));
  EXPECT_TRUE(pumpUntil([] { return !WebEngine::isWarming(); }));
  ASSERT_TRUE(first->OpenURI(wxString::FromUTF8(server.url("/a"))));
  ASSERT_TRUE(second->OpenURI(wxString::FromUTF8(server.url("/b"))));
  EXPECT_TRUE(pumpUntil([&] { return loaded[71] == 1 && loaded[72] == 1; }));
  EXPECT_EQ(first->RunScript("document.getElementById('p').textContent").value, "a");
  EXPECT_EQ(second->RunScript("document.getElementById('p').textContent").value, "b");
  pumpFor(50);  // a notification sent to both controls would have arrived by now
  EXPECT_EQ(loaded[71], 1);
  EXPECT_EQ(loaded[72], 1);
  // A later warm-up does nothing: the first view has been made.
  WebEngine::warmUp();
  EXPECT_FALSE(WebEngine::isWarming());
  testFrame()->Unbind(WEB_EVT_DOM_CONTENT_LOADED, onLoaded);
  first->Destroy();
  second->Destroy();
  pumpFor(20);
}

// With the page server's address known, the warm-up also asks the server
// for one small file through the engine's network side and saves nothing:
// the request is a download, ended at its answer.
TEST(WebEngineWarmUp, OneRequestOfThePageServerSetsUpTheNetworkSideAndSavesNothing) {
  TestHttpServer server;
  server.route("/appdata/html/bonvenon.css", [](const TestRequest&) {
    TestResponse response;
    response.contentType = "text/css";
    response.body = "body { margin: 0 }";
    return response;
  });
  server.route("/page", "<html><body><p id=\"p\">page</p></body></html>");
  // GLib returns null when no download folder is set up; the home folder is looked at in that
  // case.
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  const wxString saved = wxString::FromUTF8(downloads ? downloads : g_get_home_dir()) + "/bonvenon.css";
  // A file of this name from before the test would say nothing about the warm-up, so the check at
  // the end is left out then.
  const bool savedBefore = wxFileExists(saved);
  // The warm-up takes the server's address from this global, so it has to be set first. The old
  // value comes back when the test ends, also after a failed ASSERT.
  ScopedGlobal<wxString> base(serverBaseUrl, wxString::FromUTF8(server.url("/")));
  WebEngine::warmUp();
  auto asked = [&] {
    int n = 0;
    for (const TestRequest& request : server.requests())
      n += request.method == "GET" && request.target == "/appdata/html/bonvenon.css";
    return n;
  };
  ASSERT_TRUE(pumpUntil([&] { return asked() == 1; }));
  // A page of the same server loads as usual; by its end the request has
  // long had its answer.
  auto* control = new WebControl(testFrame(), 73, wxPoint(0, 0), wxSize(400, 300));
  bool loaded = false;
  // Bound on the control itself, so it goes away with the control and needs no Unbind.
  control->Bind(WEB_EVT_DOM_CONTENT_LOADED, [&](WebEvent& event) {
    loaded = true;
    event.Skip();
  });
  ASSERT_TRUE(control->OpenURI(wxString::FromUTF8(server.url("/page"))));
  ASSERT_TRUE(pumpUntil([&] { return loaded; }));
  EXPECT_EQ(control->RunScript("document.getElementById('p').textContent").value, "page");
  // Still one: neither opening a control nor loading a page of the same server asks for the file
  // again.
  EXPECT_EQ(asked(), 1);
  if (!savedBefore) {
    EXPECT_FALSE(wxFileExists(saved)) << saved;
  }
  control->Destroy();
  pumpFor(20);
}

}  // namespace
