// What the page view's tests against the recording browser control share: the
// main window the page reports to, a tab page over a new recording control,
// and the editor protocol's elements of a node's own page.
#pragma once

#include "page/tabpage.h"
#include "testsupport/window/fakewebcontrol.h"
#include "testsupport/window/panelstandin.h"
#include "testsupport/window/pump.h"

// The page's main window as far as these tests need it: the frame that
// receives posted commands; no panes.
class FakeOwner : public PanelStandIn {
 public:
  wxFrame* getFrame() override { return testFrame(); }
};

// A tab page of the document's group 1 in the test frame, its browser a
// recording control that is kept in `fake` whenever the page makes one.
inline TabPage* newRecordingPage(IGetPanel* owner, Database* document, FakeWebControl*& fake) {
  return new TabPage(testFrame(), owner, document, 1, [&fake](wxWindow* parent, wxWindowID id) {
    fake = new FakeWebControl(parent, id);
    return fake;
  });
}

// The protocol elements a node's own page starts with, added to the control's
// document: the command box and its button, the five parameters and the
// change flag holding `modified`.
inline void addProtocolElements(FakeWebControl& fake, const wxString& modified) {
  fake.addElement("input", {{"id", "cmd"}, {"value", ""}});
  fake.addElement("input", {{"id", "btnCmd"}, {"type", "button"}});
  for (int i = 1; i <= 5; ++i)
    fake.addElement("input", {{"id", wxString::Format("param%d", i)}, {"value", ""}});
  fake.addElement("input", {{"id", "textmodified"}, {"value", modified}});
}
