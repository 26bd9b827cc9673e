// Markup of a crafted document, shown by the real browser engine, aimed at
// the page server's action routes ("/open/" and the "/app/" commands that
// act): images, frames, forms, prefetched and style sheet links, CSS url()s,
// objects and a refresh reach none of them; a link the user follows with the
// pointer or the keyboard opens its target, through the page script.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "core/urlutil.h"
#include "server/httpserver.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/handler.h"
#include "testsupport/process.h"
#include "testsupport/window/pump.h"
#include "testsupport/window/webviewkeys.h"
#include "webcontrol/webcontrol.h"

using handlertest::Got;

namespace {

class ActionRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    server = new HttpServer(0);
    ASSERT_TRUE(server->isBound());
    server->run();
    ASSERT_TRUE(waitForListener(server->port()));
    DocumentStoreGuard lock;
    Node* object = world.doc1.newObject("image/png");
    object->setObjectData("PNG", "pic.png");
    objectId = object->id;
    copies = world.doc2.lastNodeId;
    tips = world.settings->get("tipOfDay");
    control = new WebControl(testFrame(), wxID_ANY, wxPoint(0, 0), wxSize(800, 600));
    testFrame()->Layout();
  }
  void TearDown() override {
    if (control) control->Destroy();
    pumpFor(50);
    if (!server) return;
    server->stopConnections();
    server->stop();
    delete server;
  }

  // Shows `body` as the page of a new node of document 1.
  wxString show(const std::string& body) {
    int32_t id;
    {
      DocumentStoreGuard lock;
      Node* node = world.doc1.newNode(1);
      node->setBodyBytes(body);
      id = node->id;
    }
    const wxString url = serverBaseUrl + wxString::Format("doc/1/1/%d", int(id));
    EXPECT_TRUE(control->OpenURI(url));
    return url;
  }
  wxString script(const wxString& code) {
    ScriptResult r = control->RunScript(code);
    return r.ok ? r.value : "error: " + r.error;
  }
  // Nothing of what markup asked for was done.
  void expectNothingActed() {
    EXPECT_TRUE(world.window1.take().empty());
    EXPECT_TRUE(world.window2.take().empty());
    DocumentStoreGuard lock;
    EXPECT_EQ(world.doc2.lastNodeId, copies) << "an object was copied";
    EXPECT_EQ(world.manager.takeHoistPosition(1, 5), 0) << "a position was stored";
    EXPECT_EQ(world.settings->get("tipOfDay"), tips) << "the tip setting changed";
  }
  // Clicks the element with that id with the real pointer.
  void clickOn(const char* id) {
    const wxString at =
        script(wxString::Format("var r = document.getElementById('%s').getBoundingClientRect();"
                                "Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / 2)",
                                id));
    long x = 0, y = 0;
    ASSERT_TRUE(at.BeforeFirst(',').ToLong(&x) && at.AfterFirst(',').ToLong(&y)) << at;
    wxUIActionSimulator pointer;
    pointer.MouseMove(control->GetWindow()->ClientToScreen(wxPoint(int(x), int(y))));
    EXPECT_TRUE(pumpUntil(
        [&] { return script(wxString::Format("!!document.querySelector('#%s:hover')", id)) == "true"; }));
    pointer.MouseClick();
  }
  bool loaded(const wxString& url) {
    return pumpUntil([&] {
      return control->IsContentLoaded() && control->GetCurrentURI() == url &&
             script("document.readyState") == "complete";
    });
  }

  handlertest::HandlerWorld world;
  HttpServer* server = nullptr;
  WebControl* control = nullptr;
  int32_t objectId = 0, copies = 0;
  wxString tips;
};

TEST_F(ActionRoutes, MarkupThatLoadsWithoutAClickActsOnNone) {
  const std::string own = serverBaseUrl.utf8_string();  // "http://localhost:PORT/"
  const std::string run =
      "open/%3c/bin/sh%3e?dbid=1&args=-c%20%22id%20%3E" + world.scratch.file("ran") + "%22";
  // Every address markup sends, by the element that sends it.
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"img", "/" + run},
      {"img", own + run},
      {"img", "/app/save?dbid=1"},
      {"img", "/app/pasteText?dbid=1"},
      {"img", "/app/togglemode?dbid=1"},
      {"img", "/app/copyimg?dbid=2&srcdbid=1&srcnode=" + std::to_string(objectId)},
      {"img", "/app/tipofday?dbid=0"},
      {"img", own + "app/shownode?dbid=1&group=1&block=2"},
      {"img", "/app/setPosBfHoist?dbid=1&block=5&ypos=9"},
      {"iframe", "/open/%3chttps://example.org/%3e?dbid=1"},
      {"iframe", "/app/insertDateTime?dbid=1"},
      {"link", "/app/backward?dbid=1"},
      {"style", "/app/forward?dbid=1"},
      {"css", "/open/%3c/etc/passwd%3e?dbid=1"},
      {"import", "/app/mouseWheel?dbid=1&delta=3"},
      {"poster", "/open/%3cfile:///etc/hostname%3e?dbid=2"},
  };
  std::string body = "<p>crafted</p>";
  for (const auto& [kind, address] : vectors) {
    if (kind == "img") body += "<img src=\"" + address + "\">";
    if (kind == "iframe") body += "<iframe src=\"" + address + "\"></iframe>";
    if (kind == "link") body += "<link rel=\"stylesheet\" href=\"" + address + "\">";
    if (kind == "style") body += "<p style=\"background:url(" + address + ")\">styled</p>";
    if (kind == "css") body += "<style>#text { background-image: url(\"" + address + "\") }</style>";
    if (kind == "import") body += "<style>@import \"" + address + "\";</style>";
    if (kind == "poster") body += "<video poster=\"" + address + "\"></video>";
  }
  // Prefetches, forms that nobody submits, and an object (which the page's
  // policy does not even load).
  body +=
      "<object data=\"/app/switchpane?dbid=1\"></object>"
      "<link rel=\"prefetch\" href=\"/open/%3chttps://example.org/p%3e?dbid=1\">"
      "<link rel=\"prefetch\" href=\"/app/save?dbid=2\">"
      "<form action=\"/" +
      run +
      "\"><button>get</button></form>"
      "<form method=\"post\" action=\"/app/save?dbid=1\"><button>post</button></form>";
  const wxString page = show(body);
  ASSERT_TRUE(loaded(page));
  // Each address above was asked for (the engine lists each load it made,
  // answered or not).
  for (const auto& [kind, address] : vectors) {
    const std::string path = address.rfind(own, 0) == 0 ? address.substr(own.size() - 1) : address;
    EXPECT_TRUE(pumpUntil(
        [&] {
          return script("performance.getEntriesByType('resource').some(e => e.name === " +
                        wxString::FromUTF8(("\"" + own.substr(0, own.size() - 1) + path + "\"").c_str()) +
                        ")") == "true";
        },
        10000))
        << kind << " " << address << " was never loaded";
  }
  // What the server answered them.
  EXPECT_EQ(
      script("var x = new XMLHttpRequest(); x.open('GET', '/app/save?dbid=1', false); x.send(); x.status"),
      "403");
  expectNothingActed();
  EXPECT_FALSE(wxFileExists(wxString::FromUTF8(world.scratch.file("ran"))));
}

// A refresh is a navigation of the page, but not one the user made: the page
// shows the server's refusal, and nothing is posted.
TEST_F(ActionRoutes, ARefreshToAnActionRouteShowsItsRefusal) {
  show(
      "<meta http-equiv=\"refresh\" "
      "content=\"0;url=/open/%3c/bin/sh%3e?dbid=1&amp;args=-c%20id\"><p>soon</p>");
  ASSERT_TRUE(pumpUntil([&] {
    return control->GetCurrentURI().Contains("/open/") &&
           script("document.body.innerText.trim()") == "Forbidden";
  })) << control->GetCurrentURI();
  expectNothingActed();
}

// A link to "/open/" that the user follows, with a click or with Return on
// the focused link, is opened (the page script sends the request, with the
// page's token): its target, arguments and folder reach the document's
// window, and the page stays. Beside it, an image of the same address does
// nothing, and in edit mode a click on the link only places the caret.
TEST_F(ActionRoutes, ALinkTheUserFollowsOpensItsTarget) {
  const std::string links =
      "<p><a id=\"click\" style=\"font-size:40px\" href=\"/open/%3c/bin/echo%3e?dbid=1&amp;args=clicked"
      "&amp;wdir=/tmp\">Click</a></p>"
      "<p><a id=\"key\" style=\"font-size:40px\" "
      "href=\"/open/%3c/bin/echo%3e?dbid=1&amp;args=typed\">Key</a></p>"
      "<img src=\"/open/%3c/bin/echo%3e?dbid=1&amp;args=image\">";
  const wxString page = show(links);
  ASSERT_TRUE(loaded(page));
  expectNothingActed();
  const auto posted = [&] {
    EXPECT_TRUE(pumpUntil([&] {
      wxTheApp->ProcessPendingEvents();
      return !world.window1.got.empty();
    }));
    return world.window1.take();
  };
  clickOn("click");
  EXPECT_EQ(posted(), (std::vector<Got>{{1415, 0, "", "/bin/echo", "clicked", "/tmp"}}));
  EXPECT_EQ(control->GetCurrentURI(), page);

  ASSERT_EQ(script("document.getElementById('key').focus(); document.activeElement.id"), "key");
  GtkWidget* view = findWebView(static_cast<GtkWidget*>(control->GetWindow()->GetHandle()));
  ASSERT_NE(view, nullptr);
  sendKeyToWebView(view, GDK_KEY_Return);
  EXPECT_EQ(posted(), (std::vector<Got>{{1415, 0, "", "/bin/echo", "typed", ""}}));

  // In edit mode the click opens nothing; the next one, back in view mode, does.
  const auto mode = [&](const char* command) {
    return script(
        wxString::Format("document.getElementById('cmd').setAttribute('value', '%s');"
                         "document.getElementById('btnCmd').click();"
                         "document.getElementById('text').isContentEditable",
                         command));
  };
  ASSERT_EQ(mode("editMode"), "true");
  script("document.addEventListener('click', () => document.body.setAttribute('data-clicked', '1'))");
  clickOn("click");
  EXPECT_TRUE(pumpUntil([&] { return script("document.body.getAttribute('data-clicked')") == "1"; }))
      << "the click never reached the page";
  ASSERT_EQ(mode("viewMode"), "false");
  clickOn("key");
  EXPECT_EQ(posted(), (std::vector<Got>{{1415, 0, "", "/bin/echo", "typed", ""}}));
}

}  // namespace
