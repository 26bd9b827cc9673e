// Node pages kept once built: every answer to "/doc/" is the page a fresh
// build gives, whatever changed in between (the node, its document, the
// settings, the address, the page template on disk).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "server/docpage.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/handler.h"

using handlertest::HandlerWorld;

namespace {

class KeptNodePages : public ::testing::Test {
 protected:
  void SetUp() override {
    DocumentStoreGuard lock;
    page = world.doc1.getNode(2);
    page->setBodyText("<p>First body</p>");
  }

  // The page the server answers for the target.
  std::string served(const std::string& target) {
    HttpResponse response = world.answer(target);
    EXPECT_EQ(response.status, "200 OK") << target;
    return std::string(response.bodyBytes());
  }

  // The page built from the node now, as if never asked for before.
  std::string fresh(long group, const std::string& query) {
    HttpRequest request;
    request.method = "GET";
    request.url = "/doc/1/" + std::to_string(group) + "/2" + query;
    request.classifyPath();
    HttpResponse response(&request);
    DocumentStoreGuard lock;
    if (page->getAttr(Key::m) == "text/plain")
      response.buildTextNodePage(page, 1, group);
    else
      response.buildHtmlNodePage(page, 1, group);
    return response.body;
  }

  HandlerWorld world;
  Node* page = nullptr;
};

TEST_F(KeptNodePages, EveryChangeOfWhatAPageShowsGivesTheFreshPage) {
  struct Case {
    const char* what;
    std::function<void(Node*, Database&)> change;
    long group;
    const char* query;
  } cases[] = {
      {"nothing", [](Node*, Database&) {}, 1, ""},
      {"caption", [](Node* n, Database&) { n->setAttr(Key::cap, "Second caption"); }, 1, ""},
      {"body", [](Node* n, Database&) { n->setBodyText("<p>Second body</p>"); }, 1, ""},
      {"colour", [](Node* n, Database&) { n->setAttr(Key::fc, "112233"); }, 1, ""},
      {"colour removed", [](Node* n, Database&) { n->removeAttr(Key::fc); }, 1, ""},
      {"document font", [](Node*, Database& d) { d.setProjectAttr(Key::Fname, "Serif"); }, 1, ""},
      {"document font removed", [](Node*, Database& d) { d.removeProjectAttr(Key::Fname); }, 1, ""},
      {"outliner mode", [](Node* n, Database&) { n->setAttr(Key::ol, "1"); }, 1, ""},
      {"setting", [](Node*, Database&) { settingsIni->set("dropimage", "drop.png"); }, 1, ""},
      {"setting removed", [](Node*, Database&) { settingsIni->remove("dropimage"); }, 1, ""},
      {"group", [](Node*, Database&) {}, 3, ""},
      {"webwin", [](Node*, Database&) {}, 3, "?webwin=true"},
      {"plain text", [](Node* n, Database&) { n->setAttr(Key::m, "text/plain"); }, 3, "?webwin=true"},
      {"plain body", [](Node* n, Database&) { n->setBodyText("see http://example.org/"); }, 3, ""},
  };
  for (const Case& c : cases) {
    {
      DocumentStoreGuard lock;
      c.change(page, world.doc1);
    }
    const std::string target = "/doc/1/" + std::to_string(c.group) + "/2" + c.query;
    const std::string first = served(target);
    EXPECT_EQ(first, fresh(c.group, c.query)) << c.what;
    EXPECT_EQ(served(target), first) << c.what << ", asked again";
  }
}

// A kept page is answered as the kept bytes themselves, shared by the answers
// rather than copied into each, and those bytes go on the wire whole after
// the header block, whose length names them.
TEST_F(KeptNodePages, AKeptPageIsSharedByTheAnswersAndSentWhole) {
  const std::string target = "/doc/1/1/2";
  HttpResponse first = world.answer(target);
  HttpResponse second = world.answer(target);
  ASSERT_TRUE(first.sharedBody);
  EXPECT_EQ(first.sharedBody.get(), second.sharedBody.get());
  EXPECT_TRUE(second.body.empty());
  EXPECT_EQ(second.headers["content-length"], std::to_string(second.sharedBody->size()));
  EXPECT_EQ(world.wire(target), "200 OK " + fresh(1, ""));
  // An answer that then becomes another sends the other's body.
  second.notFound();
  MemoryByteSink sink;
  second.send(sink);
  EXPECT_EQ(sink.bytes.substr(sink.bytes.find("\r\n\r\n") + 4), second.body);
  EXPECT_EQ(second.headers["content-length"], std::to_string(second.body.size()));
}

// The template file is looked at no more than once a second, so a change on
// disk shows within a moment rather than at once; a page kept from the old
// template is never served after that.
TEST_F(KeptNodePages, ATemplateChangedOnDiskShowsWithinSeconds) {
  ScratchFolder data("keptpages");
  std::ifstream in(std::string(dataFolder.utf8_string()) + "html/quenvelhtml.html", std::ios::binary);
  std::stringstream original;
  original << in.rdbuf();
  data.write("html/quenvelhtml.html", original.str());
  ScopedGlobal<wxString> dataSwap(dataFolder, data.wxPath() + "/");
  const std::string before = served("/doc/1/1/2");
  ASSERT_EQ(before, fresh(1, ""));

  data.write("html/quenvelhtml.html", "<p>@title@ in a new template</p>");
  const auto start = std::chrono::steady_clock::now();
  std::string now = served("/doc/1/1/2");
  while (now == before && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    now = served("/doc/1/1/2");
  EXPECT_NE(now, before);
  EXPECT_EQ(now, fresh(1, ""));
  EXPECT_NE(now.find(" in a new template</p>"), std::string::npos) << now;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(served("/doc/1/1/2"), now);
}

}  // namespace
