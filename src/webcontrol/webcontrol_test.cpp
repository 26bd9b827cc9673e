// End-to-end tests of WebControl with the real WebKit under Xvfb, against a
// loopback server of the test's own.
#include <algorithm>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>
#include <wx/filename.h>
#include <wx/ffile.h>
#include "testserver_test.h"
#include "webcontrol/webcontrol.h"
#include "webtestsupport_test.h"

namespace {

// A control in the test window, with the kinds of the notifications it sent, in order.
class WebControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        control = new WebControl(testFrame(), 67, wxPoint(0, 0), wxSize(800, 600));
        testFrame()->Layout();
        forEachKind([this](const wxEventTypeTag<WebEvent>& type) {
            testFrame()->Bind(type, &WebControlTest::record, this, 67);
        });
    }
    template <typename F> static void forEachKind(F f)
    {
        for (const wxEventTypeTag<WebEvent>* type : {&WEB_EVT_LOCATION_CHANGE, &WEB_EVT_DOM_CONTENT_LOADED,
                                                     &WEB_EVT_TITLE_CHANGE, &WEB_EVT_STATUS_TEXT,
                                                     &WEB_EVT_LEFT_DOWN, &WEB_EVT_FAVICON})
            f(*type);
    }
    void TearDown() override
    {
        forEachKind([this](const wxEventTypeTag<WebEvent>& type) {
            testFrame()->Unbind(type, &WebControlTest::record, this, 67);
        });
        control->Destroy();
        pumpFor(20);
    }
    void record(WebEvent& event)
    {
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
        event.Skip();
    }
    size_t count(const wxString& prefix) const
    {
        size_t n = 0;
        for (const wxString& e : events)
            n += e.StartsWith(prefix);
        return n;
    }
    // Opens the address and waits for its DOM-content-loaded notification.
    bool load(const std::string& url)
    {
        size_t before = count("loaded");
        if (!control->OpenURI(wxString::FromUTF8(url)))
            return false;
        return pumpUntil([&] { return count("loaded") > before; });
    }
    wxString script(const wxString& code)
    {
        return control->RunScript(code).value;
    }

    TestHttpServer server;
    WebControl* control = nullptr;
    std::vector<wxString> events;
};

TEST_F(WebControlTest, ViewsLiveInTheEngineContextWithTheProfileFolder)
{
    WebKitWebContext* context = webkit_web_view_get_context(control->nativeView());
    EXPECT_EQ(context, WebEngine::context());
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context);
    EXPECT_EQ(wxString::FromUTF8(webkit_website_data_manager_get_base_data_directory(data)), testProfileFolder());
}

TEST_F(WebControlTest, PageLoadsAndItsDomIsReadAndChanged)
{
    server.route("/page", "<html><head><title>T</title></head><body>"
                          "<p id=\"p\" class=\"c\" data-x=\"1\">one<br>two</p>"
                          "<input id=\"in\" value=\"start\"><span>s1</span><span>s2</span></body></html>");
    ASSERT_TRUE(control->OpenURI(server.url("/page")));
    EXPECT_FALSE(control->IsContentLoaded());
    ASSERT_TRUE(pumpUntil([&] { return count("loaded") == 1; }));
    EXPECT_TRUE(control->IsContentLoaded());
    EXPECT_EQ(control->GetCurrentURI(), server.url("/page"));

    DomDocument doc = control->GetDOMDocument();
    ASSERT_TRUE(doc.IsOk());
    DomElement p = doc.GetElementById("p");
    ASSERT_TRUE(p.IsOk());
    EXPECT_EQ(p.GetNodeName(), "P");
    EXPECT_EQ(p.GetNodeType(), 1);
    EXPECT_EQ(p.GetAttribute("class"), "c");
    DomNamedNodeMap attrs = p.GetAttributes();
    ASSERT_EQ(attrs.GetLength(), 3u);
    EXPECT_EQ(attrs.Item(0).GetNodeName(), "id");
    EXPECT_EQ(attrs.Item(2).GetNodeValue(), "1");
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

    EXPECT_TRUE(p.SetAttribute("data-x", "changed"));
    EXPECT_EQ(script("document.getElementById('p').getAttribute('data-x')"), "changed");

    DomHTMLInputElement input(doc.GetElementById("in"));
    ASSERT_TRUE(input.IsOk());
    EXPECT_FALSE(DomHTMLInputElement(p).IsOk());
    EXPECT_EQ(input.GetValue(), "start");
    EXPECT_TRUE(input.SetValue("typed"));
    EXPECT_EQ(script("document.getElementById('in').value"), "typed");
    EXPECT_EQ(input.GetId(), "in");

    // A new page makes the old handles stale.
    ASSERT_TRUE(load(server.url("/page")));
    EXPECT_FALSE(p.IsOk());
    EXPECT_EQ(p.GetAttribute("class"), "");
    EXPECT_TRUE(control->GetDOMDocument().GetElementById("p").IsOk());
}

// A page of the editor protocol, served with the local server's script policy
// (only the page's own script file may run): the script answers "echo" with
// param2 and "upper" with param1 in upper case.
void serveProtocolPage(TestHttpServer& server)
{
    TestResponse page;
    page.body = "<html><head><title>Protocol</title><script src=\"/page.js\"></script></head><body>"
                "<input id=\"cmd\" value=\"\"><input type=\"button\" id=\"btnCmd\">"
                "<input id=\"param1\"><input id=\"param2\"><input id=\"param3\">"
                "<div id=\"text\">article</div></body></html>";
    page.headers.push_back("Content-Security-Policy: script-src 'self'; object-src 'none'");
    server.route("/protocol", [page](const TestRequest&) { return page; });
    TestResponse js;
    js.contentType = "text/javascript";
    js.body = "document.addEventListener('DOMContentLoaded', function () {"
              " document.getElementById('btnCmd').addEventListener('click', function () {"
              "  var cmd = document.getElementById('cmd').getAttribute('value');"
              "  var p1 = document.getElementById('param1'), p2 = document.getElementById('param2');"
              "  if (cmd === 'echo') p1.setAttribute('value', 'echo:' + p2.getAttribute('value'));"
              "  if (cmd === 'upper') p1.setAttribute('value', (p2.getAttribute('value') || '').toUpperCase());"
              "  document.getElementById('param3').setAttribute('value', 'ran ' + cmd);"
              " }); });";
    server.route("/page.js", [js](const TestRequest&) { return js; });
}

TEST_F(WebControlTest, ProtocolCallRoundTripsAwkwardTextInOneScript)
{
    serveProtocolPage(server);
    ASSERT_TRUE(load(server.url("/protocol")));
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

TEST_F(WebControlTest, ProtocolCallsOnPagesWithoutTheElementsSendNothing)
{
    server.route("/plain", "<html><body><input id=\"param2\"></body></html>");
    ASSERT_TRUE(load(server.url("/plain")));
    PageCall query;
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
    EXPECT_EQ(control->GetDOMDocument().GetElementById("cmd").GetAttribute("value"), "");
    query.query = false;
    EXPECT_TRUE(control->CallPage(query).sent);
    EXPECT_EQ(control->GetDOMDocument().GetElementById("cmd").GetAttribute("value"), "getFontName");
}

TEST_F(WebControlTest, ScriptsRunFromInsideNotificationHandlersDoNotHang)
{
    serveProtocolPage(server);
    wxString inLoaded, inTitle;
    auto onLoaded = [&](WebEvent& event) {
        PageCall call;
        call.writes = {{"param2", "abc"}};
        call.command = "upper";
        call.query = true;
        call.reads = {"param1"};
        PageCallResult result = control->CallPage(call);
        inLoaded = result.values.empty() ? wxString("?") : result.values[0];
        event.Skip();
    };
    auto onTitle = [&](WebEvent& event) {
        // A script that itself waits for a nested script run.
        inTitle = control->GetDOMDocument().GetElementById("text").GetFirstChild().GetNodeValue();
        event.Skip();
    };
    testFrame()->Bind(WEB_EVT_DOM_CONTENT_LOADED, onLoaded, 67);
    testFrame()->Bind(WEB_EVT_TITLE_CHANGE, onTitle, 67);
    bool loaded = load(server.url("/protocol"));
    testFrame()->Unbind(WEB_EVT_DOM_CONTENT_LOADED, onLoaded, 67);
    testFrame()->Unbind(WEB_EVT_TITLE_CHANGE, onTitle, 67);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(inLoaded, "ABC");
    EXPECT_EQ(inTitle, "article");
}

TEST_F(WebControlTest, LocationTitleAndLoadedArriveInOrderAndInPageChangesAreLocations)
{
    server.route("/titled", "<html><head><title>First title</title></head><body>x</body></html>");
    ASSERT_TRUE(load(server.url("/titled")));
    ASSERT_TRUE(pumpUntil([&] { return count("title") == 1; }));
    // The location of a load comes first, then its DOM-content-loaded; the
    // title comes when the engine has it, after the location.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "location " + server.url("/titled"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "loaded"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "title First title"), 1);

    events.clear();
    control->RunScript("location.hash = 'part2'");
    ASSERT_TRUE(pumpUntil([&] { return count("location") == 1; }));
    EXPECT_EQ(events, std::vector<wxString>{"location " + server.url("/titled#part2")});
    EXPECT_TRUE(control->IsContentLoaded());
}

} // namespace
