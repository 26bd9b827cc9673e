// The script policies of the page server's answers with the real browser
// engine: a crafted node page names its own stored script object and frames
// a stored SVG object, the style sheet (stored as HTML) and an HTML file
// beside the document. Each script would record a position through
// "/app/setPosBfHoist"; none of them may run, while the installation's own
// page script does.
#include <gtest/gtest.h>

#include <mutex>

#include "core/urlutil.h"
#include "testsupport/window/pump.h"
#include "testsupport/handler.h"
#include "server/httpserver.h"
#include "testsupport/pageserver.h"
#include "testsupport/process.h"
#include "store/format.h"
#include "store/node.h"
#include "webcontrol/webcontrol.h"

namespace {

// A script that records `block` at once (a synchronous request, so it is
// done before the frame that runs it has loaded), with the page script's
// token as the node page holds it: were the script let run, the server would
// take the request as the page script's.
std::string recorder(int block) {
  return "var t = ''; try { t = window.top.document.querySelector('meta[name=\"quenvel-token\"]').content; }"
         " catch (e) {}"
         " var x = new XMLHttpRequest(); x.open('GET', '/app/setPosBfHoist?dbid=1&block=" +
         std::to_string(block) + "&ypos=7', false); x.setRequestHeader('X-Quenvel-Token', t); x.send();";
}

class PagePolicy : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      DocumentStoreGuard lock;
      Node* script = world.doc1.newObject("text/javascript");
      script->setObjectData(recorder(11), "own.js");
      Node* svg = world.doc1.newObject("image/svg+xml");
      svg->setObjectData(
          "<svg xmlns=\"http://www.w3.org/2000/svg\"><script><![CDATA[" + recorder(12) + "]]></script></svg>",
          "picture.svg");
      Node* style = world.doc1.getStyleNode();
      style->setAttr(Key::m, "text/html");
      style->setBodyBytes("<script>" + recorder(13) + "</script>");
      world.scratch.write("docs/beside.html", "<script>" + recorder(14) + "</script>");
      world.doc1.getNode(2)->setBodyBytes("<p>crafted</p><script src=\"/doc/1/1/" +
                                          std::to_string(script->id) +
                                          ".js\"></script><iframe src=\"/doc/1/1/" + std::to_string(svg->id) +
                                          ".svg\"></iframe><iframe src=\"/app/stylesheet?dbid=1\"></iframe>"
                                          "<iframe src=\"/file/beside.html?dbid=1\"></iframe>");
    }
    server = std::make_unique<ScopedPageServer>();
    ASSERT_TRUE(server->isBound());
    ASSERT_TRUE(waitForListener(server->port()));
    control = new WebControl(testFrame(), wxID_ANY, wxPoint(0, 0), wxSize(800, 600));
    testFrame()->Layout();
  }
  void TearDown() override {
    if (control) control->Destroy();
    pumpFor(50);
    server.reset();
  }
  wxString script(const wxString& code) {
    ScriptResult r = control->RunScript(code);
    return r.ok ? r.value : "error: " + r.error;
  }

  handlertest::HandlerWorld world;
  std::unique_ptr<ScopedPageServer> server;
  WebControl* control = nullptr;
};

TEST_F(PagePolicy, StoredAndLinkedScriptsDoNotRunInNodePages) {
  ASSERT_TRUE(control->OpenURI(serverBaseUrl + "doc/1/1/2"));
  // The load event comes after every frame has loaded and run its scripts.
  ASSERT_TRUE(pumpUntil([&] {
    return control->IsContentLoaded() && script(
                                             "document.readyState === 'complete' && "
                                             "document.querySelectorAll('iframe').length === 3") == "true";
  }));
  EXPECT_EQ(world.manager.takeHoistPosition(1, 11), 0) << "the stored script object ran";
  EXPECT_EQ(world.manager.takeHoistPosition(1, 12), 0) << "the stored SVG object's script ran";
  EXPECT_EQ(world.manager.takeHoistPosition(1, 13), 0) << "the style sheet's script ran";
  EXPECT_EQ(world.manager.takeHoistPosition(1, 14), 0) << "the linked file's script ran";
  // The same script, run in the page, does record: the check above can fail.
  script(wxString::FromUTF8(recorder(15)) + " 'sent'");
  EXPECT_EQ(world.manager.takeHoistPosition(1, 15), 7) << "the recorder itself does not work";
  // The page script from the installation's "/H/" runs: it answers the protocol.
  EXPECT_EQ(script("document.getElementById('cmd').setAttribute('value', 'editMode');"
                   "document.getElementById('btnCmd').click();"
                   "document.getElementById('text').isContentEditable"),
            "true");
}

}  // namespace
