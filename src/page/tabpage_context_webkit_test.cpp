// The page's context menu with the real engine: a right click through the X
// server on a node page opens the page's own menu; its image import stores
// an embedded PNG byte for byte (read back from the saved file with the
// sqlite3 command line and compared with cmp), and its web search posts the
// selected text's first 200 characters while another program keeps owning
// the clipboard (read with xclip).
#include <gtest/gtest.h>

#include <future>

#include <wx/base64.h>
#include <wx/mstream.h>
#include <wx/uiaction.h>

#include "core/commands.h"
#include "page/model/pagecommands.h"
#include "page/servedpage_test.h"
#include "testsupport/command.h"
#include "testsupport/testserver.h"
#include "testsupport/window/clipboard.h"
#include "testsupport/window/panelstandin.h"

namespace {

// Drives the page through real pointer input while replacing the last step, the menu popup, with a
// hook. Each test serves HTML, right-clicks one element and lets the hook record the menu's ids
// and send the chosen command at once, so the command's handler has returned when the click helper
// does. The results are then read from outside the page: from the document's nodes, the saved
// file, the clipboard or the search events caught on the test frame. The frame outlives a test, so
// its binding is made and removed around each one.
class FrameOwner : public PanelStandIn {
 public:
  wxFrame* getFrame() override { return testFrame(); }
};

// Builds a gradient whose colours follow from the position, so a test can compute the expected
// pixel without keeping the image. The largest values are 23 * 10 = 230 and 15 * 15 = 225, which
// fit in a byte.
std::string pngBytes() {
  wxImage image(24, 16);
  for (int x = 0; x < 24; ++x)
    for (int y = 0; y < 16; ++y) image.SetRGB(x, y, x * 10, y * 15, 128);
  wxMemoryOutputStream out;
  image.SaveFile(out, wxBITMAP_TYPE_PNG);
  std::string bytes(size_t(out.GetSize()), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

class WebKitContextMenu : public ServedPageTest {
 protected:
  static void SetUpTestSuite() { serveDocument("contextmenu", true); }
  static void TearDownTestSuite() { stopServing(); }

  void SetUp() override {
    showPage(&owner);
    // Stands in for the modal popup, which would block until someone picked an entry.
    page->popupMenu = [this](wxWindow* window, wxMenu& menu, const wxPoint&) {
      for (wxMenuItem* item : menu.GetMenuItems()) shownIds.push_back(item->GetId());
      // Counted before the choice is looked at, so a menu opened with `choose` at 0 still ends the
      // wait in rightClickOn.
      ++popups;
      if (!choose) return;
      wxCommandEvent event(wxEVT_MENU, choose);
      event.SetEventObject(&menu);
      // ProcessEvent runs the handler before it returns, unlike a queued event.
      window->GetEventHandler()->ProcessEvent(event);
    };
    testFrame()->Bind(wxEVT_MENU, &WebKitContextMenu::onSearch, this, cmd::searchText);
  }
  void TearDown() override {
    // Unbind must name the same handler and object as Bind; a binding left behind would call into
    // a destroyed fixture.
    testFrame()->Unbind(wxEVT_MENU, &WebKitContextMenu::onSearch, this, cmd::searchText);
    closePage();
    pumpFor(50);
  }
  void onSearch(wxCommandEvent& event) { searches.emplace_back(event.GetString(), event.GetInt()); }

  // A right click of the real pointer at the centre of the element, which
  // opens the menu and chooses the entry `id`.
  void rightClickOn(const wxString& elementId, int id) {
    // The point lies at most 40 pixels right of and 8 below the element's top left corner: a 96 x
    // 64 image is hit at (40, 8), a 24 x 16 one at its middle (12, 8). In a long paragraph this
    // stays on the first line of text.
    const wxString at =
        script("(() => { const r = document.getElementById('" + elementId +
               "').getBoundingClientRect(); return Math.round(r.left + Math.min(r.width / 2, 40)) + "
               "',' + Math.round(r.top + Math.min(r.height / 2, 8)); })()");
    long x = 0, y = 0;
    ASSERT_TRUE(at.BeforeFirst(',').ToLong(&x) && at.AfterFirst(',').ToLong(&y)) << at;
    choose = id;
    // Taken before the click, so that the wait ends only for a menu this click opened.
    const int before = popups;
    wxUIActionSimulator pointer;
    pointer.MouseMove(page->browser()->GetWindow()->ClientToScreen(wxPoint(int(x), int(y))));
    pumpFor(80);
    pointer.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(pumpUntil([&] { return popups > before; })) << "no context menu";
  }
  bool shown(int id) const { return std::find(shownIds.begin(), shownIds.end(), id) != shownIds.end(); }
  // Reads the file in a separate process, so it sees only what has been saved.
  static std::string sqlite(const std::string& query) {
    return runCommand({"sqlite3", "-batch", scratch->file("notes.vesk"), query}).out;
  }

  FrameOwner owner;
  std::vector<int> shownIds;
  int popups = 0;
  int choose = 0;
  std::vector<std::pair<wxString, int>> searches;
};

TEST_F(WebKitContextMenu, AnEmbeddedPngIsImportedByteForByte) {
  const std::string png = pngBytes();
  scratch->write("source.png", png);
  const wxString address = "data:image/png;base64," + wxBase64Encode(png.data(), png.size());
  load("text/html", "<p>before</p><p><img id=\"pic\" width=\"96\" height=\"64\" src=\"" +
                        std::string(address.utf8_str()) + "\"></p>");
  ASSERT_TRUE(pumpUntil([&] { return script("document.getElementById('pic').complete") == "true"; }));
  rightClickOn("pic", pagecmd::imageImport);
  EXPECT_TRUE(shown(pagecmd::copyImageLink) && shown(pagecmd::copyImage) && shown(pagecmd::imageImport));

  int32_t stored = 0;
  {
    // The lock covers just the search for the node and is released before saveAll.
    DocumentStoreGuard lock;
    for (int32_t id = 1; id < 200 && !stored; ++id)
      if (Node* n = document->getNode(id); n && n->getAttr(Key::fname) == "embedded.png") stored = id;
  }
  ASSERT_NE(stored, 0) << "no object stored";
  ASSERT_TRUE(document->saveAll());
  const std::string out = scratch->file("stored.png");
  // writefile is a function of the sqlite3 command line shell; it writes the blob's raw bytes,
  // with no text conversion for cmp to trip over.
  sqlite("select writefile('" + out + "', body) from block where id=" + std::to_string(stored));
  EXPECT_EQ(runCommand({"cmp", scratch->file("source.png"), out}).exitCode, 0);
  // View mode: the page still shows the embedded image.
  EXPECT_EQ(script("document.getElementById('pic').src.slice(0, 22)"), "data:image/png;base64,");
}

TEST_F(WebKitContextMenu, AWebImageIsFetchedByTheEngineNotThroughTheClipboard) {
  TestHttpServer images;
  const std::string png = pngBytes();
  images.route("/img/pic.png", [&](const TestRequest&) {
    TestResponse response;
    response.contentType = "image/png";
    response.body = png;
    return response;
  });
  load("text/html", "<p><img id=\"web\" src=\"" + images.url("/img/pic.png") + "\"></p>");
  // A natural width of 24 shows that the engine has fetched and decoded the image, which has no
  // size attributes.
  ASSERT_TRUE(pumpUntil([&] { return script("document.getElementById('web').naturalWidth") == "24"; }));
  // The offer must live until xclip has read it at the end of the test.
  ClipboardOffer offer("kept by another program", "");
  ASSERT_TRUE(offer.ready);
  rightClickOn("web", pagecmd::imageImport);

  std::string stored;
  wxString name;
  {
    DocumentStoreGuard lock;
    // Only the start of the name is compared, as the stored type, and with it the extension, may
    // differ from PNG.
    for (int32_t id = 1; id < 200 && name.empty(); ++id)
      if (Node* n = document->getNode(id); n && n->getAttr(Key::fname).StartsWith("pic.")) {
        name = n->getAttr(Key::fname);
        // Copied under the lock, because the pointer leads into the node.
        if (const std::string* body = n->readableBody()) stored = *body;
      }
  }
  ASSERT_FALSE(name.empty()) << "no object stored";
  wxMemoryInputStream in(stored.data(), stored.size());
  wxImage back(in);
  ASSERT_TRUE(back.IsOk()) << name;
  EXPECT_EQ(back.GetSize(), wxSize(24, 16));
  // The pixels are the served image's (allowing for a lossy stored type).
  for (const wxPoint p : {wxPoint(0, 0), wxPoint(23, 15), wxPoint(12, 8)}) {
    // For (12, 8) red and green are both expected at 120, give or take 12.
    EXPECT_NEAR(back.GetRed(p.x, p.y), p.x * 10, 12) << p.x << "," << p.y;
    EXPECT_NEAR(back.GetGreen(p.x, p.y), p.y * 15, 12) << p.x << "," << p.y;
  }
  auto reading = std::async(std::launch::async, [] {
    return runCommand({"xclip", "-selection", "clipboard", "-out"}).out;
  });
  ASSERT_TRUE(
      pumpUntil([&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(reading.get(), "kept by another program");
}

TEST_F(WebKitContextMenu, AWebSearchSendsTheSelectionAndLeavesTheClipboardAlone) {
  std::string words;
  for (int i = 0; words.size() < 500; ++i) words += "word" + std::to_string(i) + " ";
  // Cuts the overshoot to exactly 500 characters, ending in "word72". A trailing space would be
  // collapsed by the layout and missing from the selection's length.
  words.resize(500);
  load("text/html", "<p id=\"t\">" + words + "</p>");
  ClipboardOffer offer("kept by another program", "");
  ASSERT_TRUE(offer.ready);
  ASSERT_EQ(
      script("(() => { const r = document.createRange(); r.selectNodeContents(document.getElementById('t'));"
             " const s = getSelection(); s.removeAllRanges(); s.addRange(r); return String(s).length; })()"),
      "500");
  // The engine reports the selection to the program with a delay, so the click waits for it.
  ASSERT_TRUE(pumpUntil([&] { return page->browser()->CanCopySelection(); }));
  rightClickOn("t", pagecmd::webSearchFirst);
  ASSERT_TRUE(pumpUntil([&] { return !searches.empty(); }));
  // The first 200 characters are word0 to word29 with a space after each (10 * 6 + 20 * 7), so
  // trimming leaves 199.
  wxString expected = wxString::FromUTF8(words.substr(0, 200));
  expected.Trim(true).Trim(false);
  EXPECT_EQ(searches[0].first, expected);
  EXPECT_EQ(searches[0].second, 1);
  // xclip still reads the other program's text (read off the main thread,
  // so that the program can answer should it have taken the clipboard).
  auto reading = std::async(std::launch::async, [] {
    return runCommand({"xclip", "-selection", "clipboard", "-out"}).out;
  });
  ASSERT_TRUE(
      pumpUntil([&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(reading.get(), "kept by another program");
}

}  // namespace
