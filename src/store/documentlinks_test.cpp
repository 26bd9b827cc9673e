/*
 * Checks the link passes against real documents on disk: links rewritten from one document to
 * another, links rewritten for export, and the anchor of a link node. The tests start from the
 * fixture's saved source, send a short piece of HTML or a link through a pass and compare the text
 * that comes back. Where a stored object is involved they also look at its node, the id maps or
 * the saved file, so that a right link to a wrong body still fails.
 */
#include "store/documentlinks.h"
#include "core/scopedglobal.h"

#include <gtest/gtest.h>

#include "html/linkify.h"
#include "testsupport/store.h"

namespace {

// Two saved documents: the source in "a/sub" holds a page and a stored PNG,
// the destination lies in "a".
class DocumentLinks : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The parent comes first, since wxMkdir makes one level at a time.
    wxMkdir(scratch.file("a"));
    wxMkdir(scratch.file("a/sub"));
    source = newSavedDocument(scratch.file("a/sub/src.vesk"));
    destination = newSavedDocument(scratch.file("a/dst.vesk"));
    // The pattern holds zero bytes and bytes above 127 (i = 0 gives 0, i = 8 gives 248 ^ 1 = 249),
    // so handling the body as text would show.
    for (int i = 0; i < 3000; ++i) imageBytes += char((i * 31) ^ (i >> 3));
    Node* object = source->newObject("image/png");
    object->setObjectData(std::string(imageBytes), "photo.png");
    objectId = object->id;
    // The export test opens this file a second time, so the object must be on disk.
    ASSERT_TRUE(source->saveAll());
  }
  // The maps belong to the caller, so that several calls can act as one paste.
  std::string rewritten(const std::string& html, Database* to, IdMap& nodeMap, IdMap& objectMap,
                        bool* changed) {
    std::string out;
    *changed = rewriteLinksBetweenDocuments(html.data(), html.data() + html.size(), nodeMap, objectMap,
                                            source.get(), to, out);
    return out;
  }
  std::unique_ptr<Database> source, destination;
  std::string imageBytes;
  int32_t objectId = 0;
};

TEST_F(DocumentLinks, CopiedImageBecomesOneObjectOfTheDestination) {
  const std::string id = std::to_string(objectId);
  const std::string html = "<p><img src=\"" + id + ".png\"> <img alt=b src='" + id +
                           ".png'><img src=\"999.png\">" + "<a href=\"/file/notes.txt\">n</a></p>";
  IdMap nodeMap, objectMap;
  bool changed = false;
  int32_t before = destination->lastNodeId;
  std::string out = rewritten(html, destination.get(), nodeMap, objectMap, &changed);
  EXPECT_TRUE(changed);
  // Two tags name the same object and 999 names none, so exactly one pair is expected.
  ASSERT_EQ(objectMap.pairs().size(), 1u);
  const int32_t copyId = objectMap.find(objectId);
  EXPECT_GT(copyId, before);
  const std::string copy = std::to_string(copyId);
  // The link gains "sub/" because notes.txt is read against the source's folder a/sub but written
  // relative to a.
  EXPECT_EQ(out, "<p><img src=\"" + copy + ".png\"> <img alt=\"b\" src=\"" + copy +
                     ".png\"><img src=\"0\"><a href=\"/file/sub/notes.txt\">n</a></p>");

  // The copy is the object: header and body; saved, the file holds it once.
  Node* node = destination->getNode(copyId);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->type, kBlockObject);
  EXPECT_EQ(node->getAttr(Key::m), "image/png");
  EXPECT_EQ(node->getAttr(Key::fname), "photo.png");
  EXPECT_EQ(node->body(), imageBytes);
  ASSERT_TRUE(destination->saveAll());
  // A second copy would add another line to the query's output.
  EXPECT_EQ(sqliteQuery(destination->fileName, "select id from block where type = 2"), copy + "\n");
  EXPECT_EQ(sqliteQuery(destination->fileName, "pragma integrity_check"), "ok\n");
  Database reopened(defaults.get());
  ASSERT_EQ(reopened.open(destination->fileName), 0);
  EXPECT_EQ(reopened.getNode(copyId)->body(), imageBytes);

  // A later page of the same paste reuses the copy.
  out = rewritten("<img src=\"" + id + ".jpg\">", destination.get(), nodeMap, objectMap, &changed);
  // Only the id is replaced; the extension stays as the page wrote it.
  EXPECT_EQ(out, "<img src=\"" + copy + ".jpg\">");
  EXPECT_EQ(objectMap.pairs().size(), 1u);
}

TEST_F(DocumentLinks, IntoAnUnsavedDocumentFileLinksBecomeAbsolute) {
  Database fresh(defaults.get());
  fresh.initNew();
  IdMap nodeMap, objectMap;
  bool changed = false;
  std::string out = rewritten("<a href=\"/file/~./x.pdf\">x</a>", &fresh, nodeMap, objectMap, &changed);
  // With the source in a/sub, "~./" leads one folder up, to a/x.pdf.
  EXPECT_EQ(out, "<a href=\"/file/" + scratch.file("a/x.pdf") + "\">x</a>");
  bool kept = false;
  EXPECT_EQ(localUrlToStoredPath("http://localhost:1/file/y.png", source.get(), &fresh, kept),
            "/file/" + scratch.file("a/sub/y.png"));
  EXPECT_TRUE(kept);
}

TEST_F(DocumentLinks, WithinOneDocumentNothingIsCopied) {
  IdMap nodeMap, objectMap;
  bool changed = true;
  const std::string html = "<img src=\"" + std::to_string(objectId) + ".png\"><a href='2'>p</a>";
  int32_t before = source->lastNodeId;
  EXPECT_EQ(rewritten(html, source.get(), nodeMap, objectMap, &changed),
            "<img src=\"" + std::to_string(objectId) + ".png\"><a href=\"2\">p</a>");
  // The href came back with other quotes, yet that alone does not count as a change.
  EXPECT_FALSE(changed);
  EXPECT_EQ(source->lastNodeId, before);
}

// The export reads the object from the file, and Python's base64 gives back
// the stored bytes from the embedded address.
TEST_F(DocumentLinks, ExportEmbedsTheStoredObject) {
  // A second Database has to read the body from the file rather than find it in the source's
  // memory.
  Database reopened(defaults.get());
  ASSERT_EQ(reopened.open(source->fileName), 0);
  const std::string html = "<img src=\"" + std::to_string(objectId) + ".png\">";
  std::vector<int32_t> imageIds;
  std::vector<std::string> assetPaths;
  std::string out = rewriteLinksForExport(html.data(), html.data() + html.size(), std::nullopt, &reopened,
                                          imageIds, assetPaths);
  const std::string prefix = "<img src=\"data:image/png;base64,";
  ASSERT_EQ(out.rfind(prefix, 0), 0u) << out.substr(0, 80);
  // The last 2 characters are the closing quote and bracket; the 3000 bytes between give 4000
  // base64 characters without padding.
  std::string text = out.substr(prefix.size(), out.size() - prefix.size() - 2);
  CommandResult python = runCommand(
      {"python3", "-c",
       "import base64,sys; sys.stdout.buffer.write(base64.b64decode(sys.argv[1], validate=True))", text});
  EXPECT_EQ(python.exitCode, 0) << python.err;
  EXPECT_EQ(python.out, imageBytes);
  EXPECT_FALSE(reopened.getNode(objectId)->bodyData.has_value());  // released after reading

  // Given a folder, the same pass links to a file named by the object's id and reports that id for
  // the caller to write.
  out = rewriteLinksForExport(html.data(), html.data() + html.size(), std::string("images"), &reopened,
                              imageIds, assetPaths);
  EXPECT_EQ(out, "<img src=\"images/" + std::to_string(objectId) + ".png\">");
  EXPECT_EQ(imageIds, std::vector<int32_t>{objectId});
}

TEST_F(DocumentLinks, AnchorOfALinkNode) {
  ScopedGlobal<bool> absolute{exportLinksAbsolute, true};
  EXPECT_EQ(fileLinksToAnchors("file:///~./r.pdf", source.get()),
            "<a href=\"file://" + scratch.file("a/r.pdf") + "\">file://" + scratch.file("a/r.pdf") + "</a>");
}

}  // namespace
