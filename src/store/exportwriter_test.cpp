#include "store/exportwriter.h"

#include <clocale>
#include <regex>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/inifile.h"
#include "core/scopedglobal.h"
#include "core/filepath.h"
#include "html/linkify.h"
#include "store/docmanager.h"
#include "store/exportfile.h"
#include "testsupport/store.h"

namespace {}  // namespace

// Problems as the failure messages show them.
void PrintTo(const ExportProblem& p, std::ostream* os) { *os << p.key << " " << p.path.utf8_string(); }

namespace {

const std::string testData = QUENVEL_SOURCE_DIR "/src/store/testdata/export/";

std::string fixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(readWholeFile(testData + name, bytes)) << name;
  return bytes;
}

void replaceAllIn(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// A saved document in "docs" of the scratch folder with the outline
//   R&D <draft>            a page
//     Links                links to the child, to files and an image of the stored PNG
//       Child "quoted"     a plain-text page
//     Bookmark             an absolute file link, with a font and colours
// and a data folder with an export style sheet and the expanded-node picture.
class ExportWriterTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    writeFile(scratch.file("data/html/export.css"), "body { margin: 0; }\n");
    writeFile(scratch.file("data/html/e.gif"), fixture("e.gif"));
    wxMkdir(scratch.file("docs"));
    wxMkdir(scratch.file("out"));
    doc = newSavedDocument(scratch.file("docs/notes.vesk"));
    Node* object = doc->newObject("image/png");
    object->setObjectData(fixture("dot.png"), "dot.png");
    root = make(doc->getNode(rootNodeId), "R&D <draft>", "<p>Top</p>");
    links = make(root, "Links", "");
    child = make(links, "Child \"quoted\"", "one  two\nhttp://example.org/?a=1&b=2");
    child->setMime("text/plain");
    bookmark = make(root, "Bookmark", "");
    bookmark->setAttr(Key::url, "file:////home/u/a.pdf");
    bookmark->setAttr(Key::Fname, "Serif");
    bookmark->setAttr(Key::Fsize, "12");
    bookmark->setAttr(Key::fc, "FF0000");
    bookmark->setAttr(Key::bg, "FFFFFF\" onmouseover=\"x");  // a damaged value stays in its attribute
    links->setBodyText(wxString::Format(
        "<p><a href=\"%d\">to child</a> <a href=\"/file/~./a.pdf\">pdf</a> "
        "<a href=\"/file/My%%20Pics/a.png\">pics</a></p>\n<img src=\"%d.png\"><img src=\"/H/c.gif\">\n"
        "<div class=\"_node_\" style=\"display:none;\"><p>hidden</p></div>\n",
        child->id, object->id));
    objectId = object->id;
    ASSERT_TRUE(doc->saveAll());
  }
  Node* make(Node* parent, const char* caption, const char* body) {
    Node* n = doc->newNode(parent->id);
    n->setAttr(Key::cap, wxString::FromUTF8(caption));
    n->setBodyText(wxString::FromUTF8(body));
    parent->editChildren(n->id, ChildEdit::append, 0);
    return n;
  }
  bool exportTo(const ExportOptions& options, const std::string& name, Node* from = nullptr) {
    writer = std::make_unique<ExportWriter>(doc.get(), options);
    return writer->exportTo(out(name), from ? from : root);
  }
  wxString out(const std::string& name) const { return scratch.file("out/" + name); }
  std::string outFile(const std::string& name) const { return readFile(out(name)); }
  // The written file against the golden file, the scratch folder written
  // "@SCRATCH@" there (QUENVEL_WRITE_GOLDEN set writes the golden file).
  void expectGolden(const std::string& written, const std::string& golden) {
    std::string text = outFile(written);
    replaceAllIn(text, scratch.path(), "@SCRATCH@");
    if (getenv("QUENVEL_WRITE_GOLDEN")) writeFile(testData + golden, text);
    EXPECT_EQ(text, fixture(golden)) << written << " differs from " << golden;
  }
  // Nothing staged is left in the output folder.
  void expectNoStagedFiles() {
    wxArrayString files;
    wxDir::GetAllFiles(scratch.file("out"), &files, "*.$$$");
    EXPECT_TRUE(files.empty()) << files[0];
  }

  ScopedGlobal<bool> flagSwap{exportLinksAbsolute, true};
  std::unique_ptr<Database> doc;
  std::unique_ptr<ExportWriter> writer;
  Node *root = nullptr, *links = nullptr, *child = nullptr, *bookmark = nullptr;
  int32_t objectId = 0;
};

ExportOptions htmlOptions(int imageMode, int navigator = 0) {
  ExportOptions o;
  o.rangeChoice = ExportOptions::rangeClan;
  o.imageModeChoice = imageMode;
  o.navigatorChoice = ExportOptions::Navigator(navigator);
  return o;
}

TEST_F(ExportWriterTest, TextExportIsTheGoldenFile) {
  ExportOptions o;
  o.outputChoice = ExportOptions::outputText;
  o.rangeChoice = ExportOptions::rangeClan;
  ASSERT_TRUE(exportTo(o, "notes.txt"));
  EXPECT_TRUE(writer->problems().empty());
  expectGolden("notes.txt", "notes.txt");
  // The text file is UTF-8 that iconv reads back.
  CommandResult iconv = runCommand({"iconv", "-f", "UTF-8", "-t", "UTF-8", out("notes.txt").utf8_string()});
  EXPECT_EQ(iconv.exitCode, 0) << iconv.err;
  EXPECT_EQ(iconv.out, outFile("notes.txt"));
  expectNoStagedFiles();
}

TEST_F(ExportWriterTest, PageWithImagesInAFolderIsTheGoldenFile) {
  ASSERT_TRUE(exportTo(htmlOptions(ExportOptions::imagesInFolder), "page.html"));
  EXPECT_TRUE(writer->problems().empty());
  expectGolden("page.html", "page.html");
  EXPECT_EQ(outFile("images/" + std::to_string(objectId) + ".png"), fixture("dot.png"));
  EXPECT_EQ(outFile("images/html/e.gif"), fixture("e.gif"));
  EXPECT_EQ(writer->imageIds, std::vector<int32_t>{objectId});
  EXPECT_EQ(writer->assetPaths, std::vector<std::string>{"html/e.gif"});
  expectNoStagedFiles();
}

TEST_F(ExportWriterTest, EmbeddedPageCarriesTheObjectAsADataAddress) {
  ASSERT_TRUE(exportTo(htmlOptions(ExportOptions::imagesEmbedded), "embedded.html"));
  expectGolden("embedded.html", "embedded.html");
  // No images folder; the asset lies beside the page under its own path.
  EXPECT_FALSE(wxDirExists(out("images")));
  EXPECT_EQ(outFile("html/e.gif"), fixture("e.gif"));
  // Python decodes the address into the object's bytes.
  const std::string page = outFile("embedded.html"), prefix = "src=\"data:image/png;base64,";
  size_t start = page.find(prefix);
  ASSERT_NE(start, std::string::npos);
  start += prefix.size();
  CommandResult python =
      runCommand({"python3", "-c",
                  "import base64,sys; sys.stdout.buffer.write(base64.b64decode(sys.argv[1], validate=True))",
                  page.substr(start, page.find('"', start) - start)});
  EXPECT_EQ(python.exitCode, 0) << python.err;
  EXPECT_EQ(python.out, fixture("dot.png"));
}

TEST_F(ExportWriterTest, FramesetNavigatorAndArticleAreTheGoldenFiles) {
  ASSERT_TRUE(exportTo(htmlOptions(ExportOptions::imagesInFolder, 1), "my book.html"));
  EXPECT_TRUE(writer->problems().empty());
  expectGolden("my book.html", "frameset.html");
  expectGolden("my bookNav.html", "navigator.html");
  expectGolden("my bookArt.html", "page.html");  // the article is the single page
  EXPECT_EQ(outFile("images/" + std::to_string(objectId) + ".png"), fixture("dot.png"));
}

TEST_F(ExportWriterTest, ExportFileNames) {
  struct Case {
    const char* chosen;
    const char* navigator;
    const char* article;
  } cases[] = {
      {"/out/book.html", "/out/bookNav.html", "/out/bookArt.html"},
      {"/out/my.book.htm", "/out/my.bookNav.htm", "/out/my.bookArt.htm"},
      {"/out/book", "/out/bookNav.", "/out/bookArt."},
  };
  for (const Case& c : cases) {
    ExportFileNames names = exportFileNames(c.chosen);
    EXPECT_EQ(names.frameset, c.chosen);
    EXPECT_EQ(names.navigator, c.navigator);
    EXPECT_EQ(names.article, c.article);
  }
}

// Headings off: the bodies alone; the single-node range: the node alone,
// unnumbered at level 0, and no frameset even when one is asked for.
TEST_F(ExportWriterTest, HeadingsOffAndTheSingleNode) {
  ExportOptions text;
  text.outputChoice = ExportOptions::outputText;
  text.rangeChoice = ExportOptions::rangeClan;
  text.captionCheck = false;
  ASSERT_TRUE(exportTo(text, "bodies.txt"));
  EXPECT_EQ(outFile("bodies.txt"),
            "Top\n\n"
            "to child pdf pics\n  \nhidden\n \n\n"  // the page as HtmlToPlain writes it
            "one  two\nhttp://example.org/?a=1&b=2\n\n"
            "file:///home/u/a.pdf\n\n");

  ExportOptions html = htmlOptions(ExportOptions::imagesInFolder);
  html.captionCheck = false;
  ASSERT_TRUE(exportTo(html, "plain.html"));
  EXPECT_EQ(outFile("plain.html").find("nodelevel"), std::string::npos);
  EXPECT_EQ(outFile("plain.html").find("<a id="), std::string::npos);

  ExportOptions single = htmlOptions(ExportOptions::imagesInFolder, 1);
  single.rangeChoice = ExportOptions::rangeNode;
  ASSERT_TRUE(exportTo(single, "single.html", links));
  const std::string page = outFile("single.html");
  EXPECT_NE(page.find("<title>Links</title>"), std::string::npos);
  EXPECT_NE(page.find("<div class=\"nodelevel0\"><a id=\"" + std::to_string(links->id) + "\"> Links</a>"),
            std::string::npos);
  EXPECT_EQ(page.find("Child"), std::string::npos);
  EXPECT_FALSE(wxFileExists(out("singleNav.html")));
  EXPECT_FALSE(wxFileExists(out("singleArt.html")));
}

TEST_F(ExportWriterTest, DeepNodesShareTheLastHeadingLevel) {
  Node* deep = child;
  for (int level = 3; level <= 10; ++level) deep = make(deep, ("L" + std::to_string(level)).c_str(), "x");
  ASSERT_TRUE(exportTo(htmlOptions(ExportOptions::imagesEmbedded), "deep.html"));
  const std::string page = outFile("deep.html");
  EXPECT_NE(page.find("<div class=\"nodelevel6\"><a id=\"" + std::to_string(deep->id) +
                      "\">1.1.1.1.1.1.1.1.1.1. L10</a></div>"),
            std::string::npos);
  EXPECT_NE(page.find("<div class=\"nodelevel5\"><a id=\""), std::string::npos);
  EXPECT_EQ(page.find("nodelevel7"), std::string::npos);
}

// A damaged child list that leads back up ends the walk: each node once.
TEST_F(ExportWriterTest, ChildListCycleEndsTheWalk) {
  child->setIntList(Key::ch, {root->id, child->id});
  ASSERT_TRUE(exportTo(htmlOptions(ExportOptions::imagesEmbedded, 1), "cycle.html"));
  const std::string article = outFile("cycleArt.html"), navigator = outFile("cycleNav.html");
  EXPECT_EQ(article.find("<a id=\"" + std::to_string(root->id) + "\">"),
            article.rfind("<a id=\"" + std::to_string(root->id) + "\">"));
  const std::string rootLink = "#" + std::to_string(root->id) + "\"";
  EXPECT_EQ(navigator.find(rootLink), navigator.rfind(rootLink));
}

// Failures leave the chosen file as it was and nothing staged behind.
TEST_F(ExportWriterTest, FailedPagesLeaveNothingBehind) {
  writeFile(out("keep.html"), "old export");
  {  // the export style sheet is missing: no page, no image
    wxRemoveFile(scratch.file("data/html/export.css"));
    EXPECT_FALSE(exportTo(htmlOptions(ExportOptions::imagesInFolder), "keep.html"));
    EXPECT_EQ(writer->problems(),
              (std::vector<ExportProblem>{{"exp.CSSNotFound", scratch.file("data/html/export.css")}}));
    EXPECT_EQ(outFile("keep.html"), "old export");
    EXPECT_FALSE(wxDirExists(out("images")));
    writeFile(scratch.file("data/html/export.css"), "body { margin: 0; }\n");
  }
  {  // a folder that does not exist
    EXPECT_FALSE(exportTo(htmlOptions(ExportOptions::imagesInFolder), "none/a.txt"));
    EXPECT_EQ(writer->problems(),
              (std::vector<ExportProblem>{{"exp.FileOpenWriteError", out("none/a.txt")}}));
  }
  {  // the last step of a frameset fails: the article is never put in place, nor the frameset
    ScopedGlobal<bool (*)(const wxString&)> seam{
        testSeamExportRename, [](const wxString& target) { return !target.EndsWith("keepArt.html"); }};
    EXPECT_FALSE(exportTo(htmlOptions(ExportOptions::imagesInFolder, 1), "keep.html"));
    EXPECT_EQ(writer->problems(),
              (std::vector<ExportProblem>{{"exp.FileOpenWriteError", out("keepArt.html")}}));
    EXPECT_EQ(outFile("keep.html"), "old export");
    EXPECT_FALSE(wxFileExists(out("keepNav.html")));
    EXPECT_FALSE(wxFileExists(out("keepArt.html")));
  }
  {  // text output into a path that is a folder
    ExportOptions text;
    text.outputChoice = ExportOptions::outputText;
    EXPECT_FALSE(exportTo(text, "images"));
    EXPECT_EQ(writer->problems(), (std::vector<ExportProblem>{{"exp.FileOpenWriteError", out("images")}}));
  }
  expectNoStagedFiles();
}

// An image or asset that cannot be written is reported; the page stands.
TEST_F(ExportWriterTest, FailedImagesAreReportedAndThePageStands) {
  links->setBodyText(links->bodyText() + "<img src=\"/H/missing.gif\">");
  ExportOptions o = htmlOptions(ExportOptions::imagesInFolder);
  o.imageFolderText = "pics of notes";
  ASSERT_TRUE(exportTo(o, "page.html"));
  EXPECT_EQ(writer->problems(),
            (std::vector<ExportProblem>{{"exp.ImageWriteError", out("pics of notes/html/missing.gif")}}));
  EXPECT_EQ(outFile("pics of notes/html/e.gif"), fixture("e.gif"));
  EXPECT_EQ(outFile("pics of notes/" + std::to_string(objectId) + ".png"), fixture("dot.png"));

  writeFile(out("blocked"), "a file where the image folder goes");
  o.imageFolderText = "blocked";
  ASSERT_TRUE(exportTo(o, "page.html"));
  EXPECT_EQ(writer->problems(), (std::vector<ExportProblem>{{"exp.ImageWriteError", out("blocked")}}));
  EXPECT_TRUE(wxFileExists(out("page.html")));
}

// The images go into one folder beside the page: a name that is empty,
// leads up or names a path is refused before anything is written.
TEST_F(ExportWriterTest, TheImagesFolderIsOneFolderName) {
  for (const char* name : {"", "..", "../x", "/", "/tmp/x", "a/b", "a\\b", "images/"}) {
    ExportOptions o = htmlOptions(ExportOptions::imagesInFolder, 1);
    o.imageFolderText = wxString::FromUTF8(name);
    EXPECT_FALSE(exportTo(o, "book.html")) << name;
    EXPECT_EQ(writer->problems(), (std::vector<ExportProblem>{{"exp.ImageFolderName", o.imageFolderText}}))
        << name;
    wxArrayString written;
    EXPECT_EQ(wxDir::GetAllFiles(scratch.file("out"), &written), 0u) << name << ": " << written[0];
    EXPECT_FALSE(wxDirExists(scratch.file("x"))) << name;
  }
  for (const char* name : {"my pictures", "...", "a..b", "."}) {
    ExportOptions o = htmlOptions(ExportOptions::imagesInFolder);
    o.imageFolderText = wxString::FromUTF8(name);
    ASSERT_TRUE(exportTo(o, "page.html")) << name;
    EXPECT_EQ(outFile(std::string(name) + "/" + std::to_string(objectId) + ".png"), fixture("dot.png"))
        << name;
  }
  // Embedded images and text have no folder: the box is not read.
  ExportOptions embedded = htmlOptions(ExportOptions::imagesEmbedded);
  embedded.imageFolderText = "../x";
  EXPECT_TRUE(exportTo(embedded, "embedded.html"));
  ExportOptions text;
  text.outputChoice = ExportOptions::outputText;
  text.imageFolderText = "";
  EXPECT_TRUE(exportTo(text, "notes.txt"));
}

// Typed over the path of an open document, the export would put HTML where
// the document was: refused, under any spelling of the path, and so are a
// frameset's navigator and article names and a frameset at a document's
// folder. The documents stay databases that sqlite3 reads.
TEST_F(ExportWriterTest, AnOpenDocumentsFileIsNeverExportedOver) {
  const wxString own = doc->fileName;
  const std::string rows = sqliteQuery(own, "select count(*) from block");
  auto other = newSavedDocument(out("bookArt.html"));
  DocManager manager;
  wxEvtHandler window;
  manager.addWindow(&window);
  manager.setDocument(&window, other.get());
  ScopedGlobal<DocManager*> managerSwap{docManager, &manager};
  ASSERT_EQ(::symlink(own.fn_str(), out("link.vesk").fn_str()), 0);
  ExportOptions text;
  text.outputChoice = ExportOptions::outputText;
  text.rangeChoice = ExportOptions::rangeClan;
  struct Case {
    ExportOptions options;
    wxString path, refused;
  } cases[] = {
      {text, own, own},
      {htmlOptions(ExportOptions::imagesInFolder), scratch.file("docs/../docs/notes.vesk"),
       scratch.file("docs/notes.vesk")},
      {htmlOptions(ExportOptions::imagesInFolder, 1), out("link.vesk"), out("link.vesk")},
      {htmlOptions(ExportOptions::imagesInFolder), out("bookArt.html"), out("bookArt.html")},
      {htmlOptions(ExportOptions::imagesInFolder, 1), out("book.html"), out("bookArt.html")},
      {htmlOptions(ExportOptions::imagesEmbedded, 1), scratch.file("docs"), scratch.file("docs")},
  };
  for (const Case& c : cases) {
    writer = std::make_unique<ExportWriter>(doc.get(), c.options);
    EXPECT_FALSE(writer->exportTo(c.path, root)) << c.path;
    EXPECT_EQ(writer->problems(), (std::vector<ExportProblem>{{"exp.OpenDocument", c.refused}})) << c.path;
  }
  EXPECT_EQ(sqliteQuery(own, "pragma integrity_check"), "ok\n");
  EXPECT_EQ(sqliteQuery(own, "select count(*) from block"), rows);
  EXPECT_EQ(sqliteQuery(out("bookArt.html"), "pragma integrity_check"), "ok\n");
  EXPECT_FALSE(wxFileExists(out("book.html")));
  EXPECT_FALSE(wxFileExists(out("bookNav.html")));
  // A name beside them is no document: written as always.
  EXPECT_TRUE(exportTo(htmlOptions(ExportOptions::imagesInFolder, 1), "notes.html"));
  manager.removeWindow(&window);
}

// Another user who may write in a shared export folder can plant links
// under the names the export writes: each is replaced or refused, and
// nothing outside the folder changes.
TEST_F(ExportWriterTest, ALinkPlantedInTheExportFolderIsNeverWrittenThrough) {
  const std::string png = std::to_string(objectId) + ".png";
  struct Case {
    const char* link;     // in the export folder
    bool toFolder;        // the link points at the outside folder, else at its file
    const char* problem;  // the image write refused, if any
  } cases[] = {
      {"page.html", false, nullptr},    {"page.html.$$$", false, nullptr},
      {"images/@PNG@", false, nullptr}, {"images/html/e.gif", false, nullptr},
      {"images", true, "images"},       {"images/html", true, "images/html/e.gif"},
  };
  for (const Case& c : cases) {
    std::string link = c.link;
    replaceAllIn(link, "@PNG@", png);
    wxFileName::Rmdir(scratch.file("out"), wxPATH_RMDIR_RECURSIVE);
    wxFileName::Rmdir(scratch.file("outside"), wxPATH_RMDIR_RECURSIVE);
    ASSERT_TRUE(wxFileName::Mkdir(scratch.file("outside"), 0777, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(out(link)).GetPath(), 0777, wxPATH_MKDIR_FULL));
    writeFile(scratch.file("outside/kept"), "not the export's");
    const wxString target = c.toFolder ? scratch.file("outside") : scratch.file("outside/kept");
    ASSERT_EQ(::symlink(target.fn_str(), out(link).fn_str()), 0) << link;

    ASSERT_TRUE(exportTo(htmlOptions(ExportOptions::imagesInFolder), "page.html")) << link;
    if (c.problem)
      EXPECT_EQ(writer->problems(), (std::vector<ExportProblem>{{"exp.ImageWriteError", out(c.problem)}}))
          << link;
    else
      EXPECT_TRUE(writer->problems().empty()) << link;
    wxArrayString outside;
    wxDir::GetAllFiles(scratch.file("outside"), &outside);
    EXPECT_EQ(std::vector<wxString>(outside.begin(), outside.end()),
              std::vector<wxString>{scratch.file("outside/kept")})
        << link;
    EXPECT_EQ(readFile(scratch.file("outside/kept")), "not the export's") << link;
    EXPECT_NE(outFile("page.html").find("Top"), std::string::npos) << link;
    if (!c.toFolder) {
      EXPECT_EQ(outFile("images/" + png), fixture("dot.png")) << link;
      EXPECT_EQ(outFile("images/html/e.gif"), fixture("e.gif")) << link;
    }
    expectNoStagedFiles();
  }
}

// A page may show any file of the data folder by "/appdata/" or "/H/"; the
// export copies only the installation's page files, never the user's
// settings, saved logins, history or log, in either image mode.
TEST_F(ExportWriterTest, NoFileOfTheUsersDataFolderLeavesWithTheExport) {
  const std::string secret = "SECRET-of-the-data-folder";
  for (const char* name :
       {"Settings.sql", "settings.ini", "WebHistory.sql", "LOG.txt", "html/../LOG.txt.OLD"})
    writeFile(scratch.file("data/" + std::string(name)), secret + " in " + name);
  wxMkdir(scratch.file("data/WebProfile"));
  writeFile(scratch.file("data/WebProfile/cookies"), secret);
  links->setBodyText(links->bodyText() +
                     "<img src=\"/appdata/Settings.sql\"><img src=\"/appdata/settings.ini\">"
                     "<img src=\"/appdata/WebHistory.sql\"><img src=\"/appdata/LOG.txt\">"
                     "<img src=\"/appdata/WebProfile/cookies\"><img src=\"/H/../LOG.txt.OLD\">"
                     "<img src=\"/appdata/html/%2e%2e/Settings.sql\"><img src=\"/appdata/%53ettings.sql\">");
  for (int mode : {ExportOptions::imagesInFolder, ExportOptions::imagesEmbedded}) {
    ASSERT_TRUE(exportTo(htmlOptions(mode, 1), "book.html")) << mode;
    EXPECT_EQ(writer->assetPaths, std::vector<std::string>{"html/e.gif"}) << mode;
    CommandResult grep = runCommand({"grep", "-r", "-l", secret, scratch.file("out")});
    EXPECT_EQ(grep.exitCode, 1) << mode << ": " << grep.out;
    wxArrayString written;
    wxDir::GetAllFiles(scratch.file("out"), &written);
    for (const wxString& file : written)
      EXPECT_TRUE(file.EndsWith(".html") || file.EndsWith(".gif") || file.EndsWith(".png")) << file;
  }
}

// A document received from someone else may hold scripts: the exported
// pages carry none of them, which Chromium shows by running none, while the
// export's own frameset and navigator stay as they are.
TEST_F(ExportWriterTest, ExportedPagesRunNoScriptOfTheDocument) {
  links->setBodyText(links->bodyText() +
                     "<script>document.title = 'ran';</script>"
                     "<img src=\"none.png\" onerror=\"document.title = 'ran'\">"
                     "<a href=\" javascript:document.title='ran'\" ONCLICK=\"x()\">go</a>"
                     "<iframe src=\"javascript:parent.document.title='ran'\"></iframe>"
                     "<iframe srcdoc=\"&lt;script&gt;parent.document.title='ran'&lt;/script&gt;\"></iframe>"
                     "<p id=\"kept\">kept text</p>");
  // Pages that never spell the word: a frame's page with a handler, and an
  // address split by a tab, which a browser drops as it reads the address;
  // and a script after a comment a browser ends at once.
  make(root, "Framed", "<iframe srcdoc=\"<img src=none.png onerror=parent.document.title='ran'>\"></iframe>");
  make(root, "Split", "<a href=\"javas\tcript:document.title='ran'\">split</a>");
  make(root, "Comment", "<!---><script>document.title = 'ran';</script><!-- -->");
  bookmark->setAttr(Key::url, "javascript:document.title='ran'");
  doc->getStyleNode()->setBodyText("p.note { color: red; }</STYLE><script>document.title = 'ran';</script>");
  ASSERT_TRUE(exportTo(htmlOptions(ExportOptions::imagesInFolder, 1), "my book.html"));
  expectGolden("my book.html", "frameset.html");
  const std::string article = outFile("my bookArt.html");
  const std::string body = article.substr(article.find("<body>"));
  for (const char* gone : {"<script", "onerror", "ONCLICK", "srcdoc"})
    EXPECT_EQ(body.find(gone), std::string::npos) << gone;
  EXPECT_FALSE(std::regex_search(article, std::regex("=\"\\s*javascript:", std::regex::icase))) << article;
  EXPECT_NE(article.find("<p id=\"kept\">kept text</p>"), std::string::npos);
  EXPECT_NE(article.find("p.note { color: red; }<\\/STYLE>"), std::string::npos)
      << "the sheet stays one element";
  EXPECT_NE(article.find("<a>go</a>"), std::string::npos);
  EXPECT_NE(article.find("<a>split</a>"), std::string::npos);
  if (runCommand({"sh", "-c", "command -v chromium"}).exitCode != 0) GTEST_SKIP() << "no chromium";
  CommandResult dom = runCommand({"timeout", "120", "chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                  "--no-first-run", "--disable-background-networking",
                                  "--user-data-dir=" + scratch.file("chromium"), "--dump-dom",
                                  fileUrlOf(out("my bookArt.html").utf8_string())});
  ASSERT_EQ(dom.exitCode, 0) << dom.err;
  EXPECT_NE(dom.out.find("kept text"), std::string::npos) << dom.out.substr(0, 400);
  EXPECT_NE(dom.out.find("<title>R&amp;D &lt;draft&gt;</title>"), std::string::npos)
      << dom.out.substr(0, 400);
}

// A long outline's bodies are rewritten on worker threads: the pages and
// files are byte for byte those of the export made on the walk's thread
// alone, in every form the bodies take (links, stored and installed images,
// a script the filter reads in two passes, plain text, bookmarks).
TEST_F(ExportWriterTest, WorkersWriteTheBytesOfTheWalkAlone) {
  std::vector<int32_t> objects;
  for (int i = 0; i < 40; ++i) {
    Node* object = doc->newObject(i % 2 ? "image/png" : "image/gif");
    object->setObjectData(fixture("dot.png") + std::to_string(i), "dot.png");
    objects.push_back(object->id);
  }
  std::string filler;
  while (filler.size() < 3000)
    filler += "<p>Words &amp; more <b>words</b> <a href=\"/file/~./a.pdf\">pdf</a></p>\n";
  for (int s = 0; s < 4; ++s) {
    Node* section = make(root, ("Section " + std::to_string(s)).c_str(), "<h2>Section</h2>");
    for (int p = 0; p < 120; ++p) {
      const int n = s * 120 + p;
      std::string body = "<h1>Page " + std::to_string(n) + "</h1>";
      if (n % 7 == 0) body += "<img src=\"" + std::to_string(objects[n % objects.size()]) + ".png\">";
      if (n % 11 == 0)
        body += "<img src=\"/H/c.gif\"><a href=\"" + std::to_string(child->id) + "\">child</a>";
      if (n % 13 == 0) body += "<!-- note --><script>x()</script>";
      Node* page = make(section, ("Page " + std::to_string(n)).c_str(), (body + filler).c_str());
      if (n % 17 == 0) page->setMime("text/plain");
      if (n % 19 == 0) page->setAttr(Key::url, "file:////home/u/b.pdf");
    }
    // The last two sections are stored compressed: the workers' bodies are
    // read from either kind of row.
    if (s == 1) {
      ASSERT_TRUE(doc->saveAll());
      doc->setProjectInt(Key::comp, 1);
    }
  }
  ASSERT_TRUE(doc->saveAll());
  auto filesOf = [&](const std::string& folder) {
    wxArrayString names;
    wxDir::GetAllFiles(out(folder), &names);
    names.Sort();
    std::vector<std::pair<std::string, std::string>> files;
    for (const wxString& name : names)
      files.emplace_back(name.Mid(out(folder).size()).utf8_string(), readFile(name));
    return files;
  };
  for (int mode : {ExportOptions::imagesInFolder, ExportOptions::imagesEmbedded})
    for (int navigator : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "images " << mode << ", frameset " << navigator);
      std::vector<int32_t> ids[2];
      std::vector<std::string> assets[2];
      for (int workers : {0, 2}) {
        ScopedGlobal<int> seam(testSeamBodyWorkers, workers);
        const std::string folder =
            "w" + std::to_string(workers) + std::to_string(mode) + std::to_string(navigator);
        wxMkdir(out(folder));
        ASSERT_TRUE(exportTo(htmlOptions(mode, navigator), folder + "/book.html"));
        EXPECT_TRUE(writer->problems().empty());
        ids[workers / 2] = writer->imageIds;
        assets[workers / 2] = writer->assetPaths;
      }
      const std::string suffix = std::to_string(mode) + std::to_string(navigator);
      const auto alone = filesOf("w0" + suffix), withWorkers = filesOf("w2" + suffix);
      ASSERT_EQ(alone.size(), withWorkers.size());
      for (size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(alone[i].first, withWorkers[i].first);
        EXPECT_TRUE(alone[i].second == withWorkers[i].second) << alone[i].first << " differs";
      }
      size_t largest = 0;
      for (const auto& file : alone) largest = std::max(largest, file.second.size());
      EXPECT_GT(largest, 1u << 20) << "the page fills several batches";
      EXPECT_EQ(ids[0], ids[1]);
      EXPECT_EQ(assets[0], assets[1]);
    }
  expectNoStagedFiles();
}

// Frames go into a folder of their own: a folder that does not exist yet is
// made (with its parents); a frameset that fails takes the folders it made
// away again.
TEST_F(ExportWriterTest, AFramesetIntoANewFolderMakesIt) {
  ASSERT_TRUE(exportTo(htmlOptions(ExportOptions::imagesInFolder, 1), "new/book/book.html"));
  EXPECT_TRUE(writer->problems().empty());
  for (const char* file : {"new/book/book.html", "new/book/bookNav.html", "new/book/bookArt.html"})
    EXPECT_TRUE(wxFileExists(out(file))) << file;
  EXPECT_EQ(outFile("new/book/images/" + std::to_string(objectId) + ".png"), fixture("dot.png"));

  wxRemoveFile(scratch.file("data/html/export.css"));
  EXPECT_FALSE(exportTo(htmlOptions(ExportOptions::imagesInFolder, 1), "other/deeper/book.html"));
  EXPECT_FALSE(wxDirExists(out("other")));
}

// The installation's own sheets: the document's style sheet (made from the
// custom style file) and the export style sheet go into the page's style
// block, each rule once, so the document's own classes are not overridden
// by a second copy of the installed ones.
TEST_F(ExportWriterTest, ThePageHoldsEachCustomStyleRuleOnce) {
  ScopedGlobal<wxString> installed{dataFolder, QUENVEL_BINARY_DIR "/Data/"};
  auto fresh = newSavedDocument(scratch.file("docs/fresh.vesk"));
  Node* page = fresh->newNode(rootNodeId);
  page->setAttr(Key::cap, "Page");
  page->setBodyText("<p class=\"note\">n</p>");
  fresh->getNode(rootNodeId)->editChildren(page->id, ChildEdit::append, 0);
  ExportOptions o = htmlOptions(ExportOptions::imagesInFolder);
  o.rangeChoice = ExportOptions::rangeNode;
  ExportWriter one(fresh.get(), o);
  ASSERT_TRUE(one.exportTo(out("styled.html"), page));
  const std::string html = outFile("styled.html");
  const std::string style = html.substr(0, html.find("</style>"));
  std::string custom;
  ASSERT_TRUE(readWholeFile(QUENVEL_BINARY_DIR "/Data/html/customstyles.css", custom));
  size_t rules = 0;
  for (size_t at = 0, end; (end = custom.find('}', at)) != std::string::npos; at = end + 1, ++rules) {
    std::string selector = custom.substr(at, custom.find('{', at) - at);
    selector.erase(0, selector.find_first_not_of(" \n"));
    const std::string head = selector + "{";
    size_t count = 0;
    for (size_t p = style.find(head); p != std::string::npos; p = style.find(head, p + 1)) ++count;
    EXPECT_EQ(count, 1u) << head;
  }
  EXPECT_GT(rules, 3u);
  EXPECT_NE(style.find(".nodelevel0 {"), std::string::npos) << "the export's own rules are there too";
}

// Header cells of a table are cells: the text export sets them apart with
// the same " | " as data cells.
TEST_F(ExportWriterTest, TextExportKeepsTableHeaderCellsApart) {
  links->setBodyText(
      "<table><tr><th>Plant</th><th>Height</th></tr><tr><td>Fern</td><td>30</td></tr></table>");
  ExportOptions o;
  o.outputChoice = ExportOptions::outputText;
  o.rangeChoice = ExportOptions::rangeNode;
  o.captionCheck = false;
  ASSERT_TRUE(exportTo(o, "table.txt", links));
  EXPECT_EQ(outFile("table.txt"), " | Plant | Height |\n | Fern | 30 |\n\n");
}

// The locale's character set: a character it lacks becomes "?", and iconv
// reads the file back in that charset.
TEST_F(ExportWriterTest, TextInTheLocaleCharsetUsesReplacementCharacters) {
  root->setAttr(Key::cap, wxString::FromUTF8("Grüße €"));
  ExportOptions o;
  o.outputChoice = ExportOptions::outputText;
  o.rangeChoice = ExportOptions::rangeNode;
  o.charsetChoice = ExportOptions::charsetSystem;
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  bool written = exportTo(o, "ascii.txt");
  std::setlocale(LC_CTYPE, saved.c_str());
  ASSERT_TRUE(written);
  const std::string expected = " Gr??e ?\n" + std::string(50, '-') + "\nTop\n\n";
  EXPECT_EQ(outFile("ascii.txt"), expected);
  CommandResult iconv = runCommand({"iconv", "-f", "ASCII", "-t", "UTF-8", out("ascii.txt").utf8_string()});
  EXPECT_EQ(iconv.exitCode, 0) << iconv.err;
  EXPECT_EQ(iconv.out, expected);

  o.charsetChoice = ExportOptions::charsetUtf8;
  ASSERT_TRUE(exportTo(o, "utf8.txt"));
  iconv = runCommand({"iconv", "-f", "UTF-8", "-t", "UTF-16LE", out("utf8.txt").utf8_string()});
  EXPECT_EQ(iconv.exitCode, 0) << iconv.err;
  EXPECT_EQ(wxString(iconv.out.data(), wxMBConvUTF16LE(), iconv.out.size()),
            wxString::FromUTF8(" Grüße €\n") + wxString('-', 50) + "\nTop\n\n");
}

// A page longer than a piece is written on a thread of its own: a write
// that fails there (the file may grow no further) fails the commit, and the
// earlier file stays as it was.
TEST_F(ExportWriterTest, AFailedWriteOfALongPageFailsTheCommit) {
  const wxString target = out("page.html");
  writeFile(target, "earlier");
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*savedSignal)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 3 << 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool committed;
  {
    ExportFile file(target);
    ASSERT_TRUE(file.isOpen());
    const std::string piece(300 * 1024, 'x');
    for (int i = 0; i < 20; ++i) file.write(piece);
    committed = file.commit();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, savedSignal);
  EXPECT_FALSE(committed);
  EXPECT_EQ(readFile(target), "earlier");
  EXPECT_FALSE(wxFileExists(target + ".$$$"));
  // Within the limit the same page stands whole.
  {
    ExportFile file(target);
    const std::string piece(300 * 1024, 'y');
    for (int i = 0; i < 20; ++i) file.write(piece);
    EXPECT_TRUE(file.commit());
  }
  EXPECT_EQ(readFile(target), std::string(20 * 300 * 1024, 'y'));
}

TEST(ExportProblemMessage, EachKeyOnceWithItsFiles) {
  IniPropSimple texts{""};
  texts.set("exp.ImageWriteError", "Images:");
  texts.set("exp.CSSNotFound", "Style:");
  ScopedGlobal<IniPropSimple*> swap{constantsIni, &texts};
  std::vector<ExportProblem> problems{{"exp.CSSNotFound", "/d/export.css"}};
  for (int i = 1; i <= 12; ++i) problems.push_back({"exp.ImageWriteError", wxString::Format("/o/%d.png", i)});
  wxString expected = "Style:\n/d/export.css\n\nImages:";
  for (int i = 1; i <= 10; ++i) expected += wxString::Format("\n/o/%d.png", i);
  EXPECT_EQ(exportProblemMessage(problems), expected + "\n...");
}

}  // namespace
