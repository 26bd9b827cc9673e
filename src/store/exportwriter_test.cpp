#include "store/exportwriter.h"

#include <clocale>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include "core/inifile.h"
#include "core/scopedglobal.h"
#include "html/linkify.h"
#include "testsupport/store.h"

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
  o.imageFolderText = "pics/of/notes";  // made with its parents
  ASSERT_TRUE(exportTo(o, "page.html"));
  EXPECT_EQ(writer->problems(),
            (std::vector<ExportProblem>{{"exp.ImageWriteError", out("pics/of/notes/html/missing.gif")}}));
  EXPECT_EQ(outFile("pics/of/notes/html/e.gif"), fixture("e.gif"));
  EXPECT_EQ(outFile("pics/of/notes/" + std::to_string(objectId) + ".png"), fixture("dot.png"));

  writeFile(out("blocked"), "a file where the image folder goes");
  o.imageFolderText = "blocked";
  ASSERT_TRUE(exportTo(o, "page.html"));
  EXPECT_EQ(writer->problems(), (std::vector<ExportProblem>{{"exp.ImageWriteError", out("blocked")}}));
  EXPECT_TRUE(wxFileExists(out("page.html")));
}

TEST_F(ExportWriterTest, AnEmptyFolderNamePutsTheImagesBesideThePage) {
  ExportOptions o = htmlOptions(ExportOptions::imagesInFolder);
  o.imageFolderText = "";
  ASSERT_TRUE(exportTo(o, "page.html"));
  EXPECT_NE(outFile("page.html").find("<img src=\"./" + std::to_string(objectId) + ".png\">"),
            std::string::npos);
  EXPECT_EQ(outFile(std::to_string(objectId) + ".png"), fixture("dot.png"));
  EXPECT_EQ(outFile("html/e.gif"), fixture("e.gif"));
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
