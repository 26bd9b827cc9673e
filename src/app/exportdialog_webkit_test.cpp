// Exported pages as WebKit shows them under Xvfb: every image of a page with
// its images in a folder resolves to a file, an embedded one to a data
// address that Python decodes into the object's bytes, and every link of a
// frameset's navigator reaches its node's anchor in the article. Also the
// window clean-up of the test main that these tests share one process with
// the main window's: the frame they draw into, the windows a test destroys.
#include <optional>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include "core/folders.h"
#include "core/inifile.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "core/urlutil.h"
#include "html/linkify.h"
#include "store/database.h"
#include "store/exportwriter.h"
#include "store/format.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/program.h"
#include "testsupport/window/pump.h"
#include "webcontrol/model/jsonstring.h"
#include "webcontrol/webcontrol.h"

namespace {

const std::string testData = QUENVEL_SOURCE_DIR "/src/store/testdata/export/";

std::string fixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(readWholeFile(testData + name, bytes)) << name;
  return bytes;
}

// R > {Links > Child, Bookmark}; Links shows the stored PNG and the
// collapsed-node picture of the data folder and links to Child.
class ExportedPagesInWebKit : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch.write("data/html/export.css", "body { margin: 0; }\n");
    scratch.write("data/html/e.gif", fixture("e.gif"));
    scratch.write("data/html/customstyles.css", "");
    dataSwap.emplace(dataFolder, scratch.file(wxString("data/")));
    db.initNew();
    db.fileName = scratch.file(wxString("docs/notes.vesk"));
    db.getNode(rootNodeId)->setIntList(Key::ch, {});
    Node* object = db.newObject("image/png");
    object->setObjectData(fixture("dot.png"), "dot.png");
    root = make(db.getNode(rootNodeId), "R&D <draft>", "<p>Top</p>");
    Node* links = make(root, "Links", "");
    Node* child = make(links, "Child", "text");
    make(root, "Bookmark", "")->setAttr(Key::url, "https://example.org/");
    links->setBodyText(
        wxString::Format("<p><a href=\"%d\">to child</a></p><img src=\"%d.png\"><img src=\"/H/c.gif\">",
                         child->id, object->id));
    control = new WebControl(testFrame(), wxID_ANY, wxPoint(0, 0), wxSize(800, 600));
  }
  void TearDown() override {
    control->Destroy();
    settle();
  }
  Node* make(Node* parent, const char* caption, const char* body) {
    Node* n = db.newNode(parent->id);
    n->setAttr(Key::cap, caption);
    n->setBodyText(body);
    parent->editChildren(n->id, ChildEdit::append, 0);
    return n;
  }
  wxString exportAs(int imageMode, int navigator, const std::string& name) {
    ExportOptions o;
    o.rangeChoice = ExportOptions::rangeClan;
    o.imageModeChoice = imageMode;
    o.navigatorChoice = ExportOptions::Navigator(navigator);
    ExportWriter writer(&db, o);
    const wxString path = scratch.file(wxString::FromUTF8("out/" + name));
    wxMkdir(scratch.file(wxString("out")));
    EXPECT_TRUE(writer.exportTo(path, root));
    EXPECT_TRUE(writer.problems().empty());
    return path;
  }
  static wxString fileUrl(const wxString& path) {
    return "file://" + wxString::FromUTF8(percentEncodePath(path.utf8_string()));
  }
  wxString script(const wxString& code) { return control->RunScript(code).value; }
  // Opens the address and waits until the document and its images have loaded.
  bool load(const wxString& url) {
    control->OpenURI(url);
    return pumpUntil(
        [&] { return script("location.href + ' ' + document.readyState") == url + " complete"; });
  }
  // Whether every image of the shown page was loaded and decoded, one digit an image.
  wxString imagesResolved() {
    return script("Array.from(document.images).map(i => i.complete && i.naturalWidth > 0 ? 1 : 0).join('')");
  }

  ScratchFolder scratch{"exportweb"};
  std::optional<ScopedGlobal<wxString>> dataSwap;
  ScopedGlobal<bool> flagSwap{exportLinksAbsolute, true};
  Database db{nullptr};
  Node* root = nullptr;
  WebControl* control = nullptr;
};

TEST_F(ExportedPagesInWebKit, ImagesInAFolderResolveToFiles) {
  ASSERT_TRUE(load(fileUrl(exportAs(ExportOptions::imagesInFolder, 0, "page.html"))));
  EXPECT_EQ(imagesResolved(), "11");
  const wxString folder = fileUrl(scratch.file(wxString("out/images/")));
  EXPECT_TRUE(script("document.images[0].src").StartsWith(folder)) << script("document.images[0].src");
  EXPECT_TRUE(script("document.images[1].src").StartsWith(folder)) << script("document.images[1].src");
  EXPECT_EQ(script("document.title"), "R&D <draft>");
}

TEST_F(ExportedPagesInWebKit, EmbeddedImagesAreTheObjectsBytes) {
  ASSERT_TRUE(load(fileUrl(exportAs(ExportOptions::imagesEmbedded, 0, "embedded.html"))));
  EXPECT_EQ(imagesResolved(), "11");
  const std::string prefix = "data:image/png;base64,";
  const std::string src = script("document.images[0].src").utf8_string();
  ASSERT_EQ(src.rfind(prefix, 0), 0u) << src;
  CommandResult python =
      runCommand({"python3", "-c",
                  "import base64,sys; sys.stdout.buffer.write(base64.b64decode(sys.argv[1], validate=True))",
                  src.substr(prefix.size())});
  EXPECT_EQ(python.exitCode, 0) << python.err;
  EXPECT_EQ(python.out, fixture("dot.png"));
  EXPECT_EQ(script("document.images[1].src"), fileUrl(scratch.file(wxString("out/html/e.gif"))));
}

TEST_F(ExportedPagesInWebKit, EveryNavigatorLinkReachesItsAnchor) {
  const wxString frameset = exportAs(ExportOptions::imagesInFolder, 1, "my book.html");
  const wxString article = fileUrl(scratch.file(wxString("out/my bookArt.html")));
  ASSERT_TRUE(load(fileUrl(frameset)));
  EXPECT_EQ(script("document.getElementsByName('nodes')[0].src"), article);
  EXPECT_TRUE(pumpUntil([&] { return script("window.frames.length") == "2"; }));

  ASSERT_TRUE(load(fileUrl(scratch.file(wxString("out/my bookNav.html")))));
  wxArrayString links =
      wxSplit(script("Array.from(document.links).map(a => a.target + ' ' + a.href).join('\\n')"), '\n');
  ASSERT_EQ(links.size(), 4u);  // the root and its three descendants
  for (const wxString& link : links) {
    SCOPED_TRACE(link.utf8_string());
    EXPECT_TRUE(link.StartsWith("nodes " + article + "#"));
    const wxString href = link.AfterFirst(' ');
    control->OpenURI(href);
    EXPECT_TRUE(pumpUntil([&] {
      return script("location.href == " + wxString::FromUTF8(jsonString(href)) +
                    " && document.readyState == 'complete' && "
                    "document.getElementById(location.hash.slice(1)) !== null") == "true";
    }));
  }
}

// The frame the controls go into outlives a test that destroys every
// top-level window (the main window's fixtures do): the next test that asks
// for it gets a shown one, never the deleted frame.
TEST(TestFrameTest, ComesBackAfterATestDestroysEveryWindow) {
  testFrame();
  ASSERT_TRUE(destroyTopLevelWindows());
  wxFrame* frame = testFrame();
  ASSERT_NE(wxTopLevelWindows.Find(frame), nullptr) << "the deleted frame";
  EXPECT_TRUE(frame->IsShownOnScreen());
}

// The windows a test destroys leave the X server too, not only the toolkit:
// a test that runs the real program next, without running this process's
// loop, finds them still mapped on the display otherwise.
TEST(DestroyTopLevelWindowsTest, TheWindowsLeaveTheDisplay) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "window to go", wxPoint(40, 40), wxSize(200, 100));
  frame->Show();
  auto onTheServer = [] { return !xdotool({"search", "--onlyvisible", "--name", "window to go"}).empty(); };
  ASSERT_TRUE(pumpUntil(onTheServer));
  ASSERT_TRUE(destroyTopLevelWindows(testFrame()));
  EXPECT_FALSE(onTheServer());
}

}  // namespace
