// The recording fake behaves like the real control where window tests rely on it.
#include <gtest/gtest.h>
#include "testsupport/window/fakewebcontrol.h"
#include "testsupport/window/pump.h"

namespace {

// A protocol page in the fake: "getFontName" answers in param1, "bold" is only recorded.
void protocolPage(FakeWebControl& fake) {
  // Starting a new document gives the protocol elements a page of their own, which the later
  // newDocument call in the test takes away again.
  fake.newDocument();
  for (const char* id : {"cmd", "param1", "param2"}) fake.addElement("input", {{"id", id}, {"value", ""}});
  fake.addElement("input", {{"id", "btnCmd"}, {"type", "button"}});
  // The script gets the page as an argument instead of capturing it. It reads param2 while
  // handling the command, so its answer shows whether the arguments were written before the
  // command was sent.
  fake.pageScript = [](FakeWebControl& page, const wxString& command) {
    if (command == "getFontName") page.setElementValue("param1", "Serif " + page.elementValue("param2"));
  };
}

TEST(FakeWebControl, PageProtocolFollowsTheRealRules) {
  FakeWebControl fake(testFrame(), 67);
  protocolPage(fake);
  fake.setElementValue("param1", "stale");
  PageCall call;
  // No element has the id "curFont", so its write reports false. That must not stop the command:
  // param2 still gets "x" and the script answers "Serif x" over the stale text.
  call.writes = {{"param2", "x"}, {"curFont", "Sans"}};
  call.command = "getFontName";
  call.query = true;
  call.reads = {"param1"};
  PageCallResult r = fake.CallPage(call);
  EXPECT_EQ(r.written, (std::vector<bool>{true, false}));
  EXPECT_TRUE(r.sent);
  EXPECT_EQ(r.values, std::vector<wxString>{"Serif x"});

  fake.newDocument();  // a web page: nothing is sent, nothing is read
  r = fake.CallPage(call);
  EXPECT_FALSE(r.sent);
  // A read of a missing element still takes its place in the result, so one id gives one empty
  // string and not an empty vector.
  EXPECT_EQ(r.values, std::vector<wxString>{""});
  EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "page getFontName"), 1);
}

TEST(FakeWebControl, DomWrappersWalkTheFakeDocumentAndGoStaleWithIt) {
  FakeWebControl fake(testFrame(), 67);
  DomHandle p = fake.addElement("p", {{"id", "text"}, {"_x", "1"}});
  fake.addText("a", p);
  fake.addElement("br", {}, p);
  fake.addText("b", p);
  DomDocument doc = fake.GetDOMDocument();
  DomElement text = doc.GetElementById("text");
  ASSERT_TRUE(text.IsOk());
  EXPECT_EQ(text.GetNodeName(), "P");
  // The children are the text "a", the br and the text "b", so the sibling after the first child
  // is the br. Names come back in upper case although the tags were added in lower case.
  EXPECT_EQ(text.GetFirstChild().GetNextSibling().GetNodeName(), "BR");
  EXPECT_EQ(text.GetLastChild().GetNodeValue(), "b");
  EXPECT_EQ(text.GetAttributes().Item(1).GetNodeName(), "_x");
  EXPECT_EQ(doc.GetDocumentElement().GetLastChild().GetNodeName(), "BODY");
  DomTree tree;
  ASSERT_TRUE(text.GetTree(tree));
  EXPECT_EQ(tree.children.size(), 3u);
  fake.newDocument();
  // The wrappers keep the generation they were made with. The new document changes the backend's
  // generation, so both turn invalid although the fake itself is still there.
  EXPECT_FALSE(text.IsOk());
  EXPECT_FALSE(doc.IsOk());
}

TEST(FakeWebControl, NotificationsAndQueriesReachTheParentsHandlers) {
  FakeWebControl fake(testFrame(), 67);
  wxString location;
  bool refused = false;
  // The handlers have names because Unbind must be given the same function object as Bind. They
  // capture locals by reference and the frame outlives the test, so they have to be unbound before
  // it returns.
  auto onLocation = [&](WebEvent& e) { location = e.GetString(); };
  auto onShould = [&](WebEvent& e) {
    e.SetShouldHandle(e.GetContentType() != "application/pdf");
    refused = !e.GetShouldHandle();
  };
  testFrame()->Bind(WEB_EVT_LOCATION_CHANGE, onLocation, 67);
  testFrame()->Bind(WEB_EVT_SHOULD_HANDLE_CONTENT, onShould, 67);
  fake.emit(WEB_EVT_LOCATION_CHANGE, "http://example.org/");
  WebEvent answer = fake.askShouldHandle("http://example.org/a.pdf", "application/pdf");
  testFrame()->Unbind(WEB_EVT_LOCATION_CHANGE, onLocation, 67);
  testFrame()->Unbind(WEB_EVT_SHOULD_HANDLE_CONTENT, onShould, 67);
  EXPECT_EQ(location, "http://example.org/");
  EXPECT_TRUE(refused);
  EXPECT_FALSE(answer.GetShouldHandle());
  // The prepared results are handed out in order, one per Find.
  fake.findResults = {true, false};
  EXPECT_TRUE(fake.Find("x", 36));
  EXPECT_FALSE(fake.Find("x", 38));
  // The exact comparison also shows that emit and askShouldHandle leave no entry in the call log.
  EXPECT_EQ(fake.calls, (std::vector<wxString>{"Find x 36", "Find x 38"}));
}

}  // namespace
