// The page's context menu as a table of what the browser reports, the web
// search text and engine ids, the embedded-image parse and where an image
// is imported from.
#include "page/model/pagecontextmenu.h"

#include <gtest/gtest.h>

#include "core/scopedglobal.h"
#include "core/urlutil.h"

namespace {

// The slash at the end counts: the cases append "doc/...", "file/..." and "appdata/..." straight
// to it, so that base + "file//srv/img/d.gif" leaves the absolute path "/srv/img/d.gif" after
// "file/".
const wxString base = "http://localhost:2345/";

// Entries as their text keys ("-" a separator, an engine "name=id", a
// submenu "key[...]").
std::string render(const std::vector<PageMenuEntry>& entries) {
  // Built recursively, so one string shows the order and the nesting: two engines in a submenu
  // read "m.WebSearchTxt2[Engine2=79 Engine3=80]".
  std::string out;
  for (const PageMenuEntry& e : entries) {
    if (!out.empty()) out += ' ';
    // The submenu is tested before the id, because a submenu has id 0 as a separator does and
    // would otherwise come out as "-".
    if (!e.submenu.empty())
      out += std::string(e.textKey) + "[" + render(e.submenu) + "]";
    else if (e.id == 0)
      out += "-";
    else if (e.textKey)
      out += e.textKey;
    else
      out += e.label.ToStdString() + "=" + std::to_string(e.id);
  }
  return out;
}

// Each row starts from one default query (document open, HTML node, content loaded, nothing that
// can be copied or pasted) and its extras change only what the row is about. Comparing the
// rendered string checks presence, order and separators at once.
TEST(PageContextMenu, EntriesFollowWhatIsUnderThePointerAndThePageState) {
  // The global gets the same address that is passed to pageContextMenu below, so code reading
  // either of them sees one and the same server.
  ScopedGlobal<wxString> server{serverBaseUrl, base};
  const wxString web = "https://example.org/a";
  const wxString own = base + "doc/7/1/2";
  // One value for each departure from the default query. "none" and "link" set nothing; "link"
  // marks a row whose link comes without the permission to copy it, so that m.CopyLink must be
  // missing.
  enum Extra {
    none,
    link,
    linkCopy,
    image,
    imageNoDoc,
    paste,
    pasteHtml,
    pastePlain,
    pasteWeb,
    select,
    edit,
    loading
  };
  // The expected string is in the notation of render; an empty one means that there is no menu at
  // all.
  struct Case {
    const char* name;
    wxString current;
    wxString linkUri;
    std::vector<Extra> extras;
    std::vector<int> engines;
    const char* expected;
  } cases[] = {
      {"plain text of a loaded web page", web, "", {}, {}, "m.SelectAll - m.CopyURL m.ViewSource"},
      {"link to another site",
       web,
       "https://other.org/x",
       {linkCopy},
       {},
       "m.OpenLinkInNewTab m.OpenLinkInNewWindow m.OpenLinkInBrowser - m.CopyLink m.SelectAll - m.CopyURL "
       "m.ViewSource"},
      {"link of the local server",
       own,
       base + "doc/7/1/3",
       {linkCopy},
       {},
       "m.OpenLinkInNewTab m.OpenLinkInNewWindow - m.SelectAll"},
      {"file link that is not viewable",
       web,
       "file:///home/u/a.pdf",
       {linkCopy},
       {},
       "m.CopyLink m.SelectAll - m.CopyURL m.ViewSource"},
      {"viewable external file link",
       own,
       "file:///home/u/a.htm",
       {link},
       {},
       "m.OpenLinkInNewTab m.OpenLinkInNewWindow m.OpenLinkInBrowser - m.SelectAll"},
      {"image, document open", own, "", {image}, {}, "m.CopyImageLink m.CopyImage a.ImageImport m.SelectAll"},
      {"image, no document", own, "", {imageNoDoc}, {}, "m.CopyImageLink m.CopyImage m.SelectAll"},
      {"paste on the node's HTML page",
       own,
       "",
       {pasteHtml},
       {},
       "m.Paste m.PasteWithUrl m.PasteText m.SelectAll"},
      {"paste on the node's text page", own, "", {pastePlain}, {}, "m.Paste m.PasteWithUrl m.SelectAll"},
      {"paste without HTML on the clipboard", own, "", {paste}, {}, "m.Paste m.SelectAll"},
      {"paste on a web page", web, "", {pasteWeb}, {}, "m.Paste m.SelectAll - m.CopyURL m.ViewSource"},
      {"selection, no further engine", own, "", {select}, {}, "m.Copy m.Cut m.SelectAll - m.WebSearchTxt"},
      {"selection, one further engine",
       own,
       "",
       {select},
       {2},
       "m.Copy m.Cut m.SelectAll - m.WebSearchTxt Engine2=79"},
      {"selection, several engines",
       own,
       "",
       {select},
       {2, 3, 50},
       "m.Copy m.Cut m.SelectAll - m.WebSearchTxt m.WebSearchTxt2[Engine2=79 Engine3=80 Engine50=127]"},
      {"an engine past the id range", own, "", {select}, {51}, "m.Copy m.Cut m.SelectAll - m.WebSearchTxt"},
      {"edit mode", own, "", {edit}, {}, "m.SelectAll - cal.Ins"},
      {"loading a web page", web, "", {loading}, {}, "m.SelectAll - m.StopHttpReq - m.CopyURL m.ViewSource"},
      {"a file page", "file:///home/u/a.txt", "", {}, {}, "m.SelectAll - m.CopyURL"},
      {"about:blank", "about:blank", "https://other.org/x", {linkCopy, select}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageMenuQuery q;
    q.currentUri = c.current;
    q.linkUri = c.linkUri;
    // Derived from the address rather than set by an extra: a row on "own" shows its node's
    // content, a row on "web" or a file does not.
    q.nodeShown = c.current == own;
    q.documentOpen = true;
    q.nodeMime = "text/html";
    for (Extra extra : c.extras) {
      switch (extra) {
        case none: break;
        case link: break;
        case linkCopy: q.canCopyLink = true; break;
        case image: q.canCopyImageLocation = q.canCopyImageContents = true; break;
        // Same image flags as above with the document closed; the expected entries differ only by
        // a.ImageImport, which needs an open document.
        case imageNoDoc:
          q.canCopyImageLocation = q.canCopyImageContents = true;
          q.documentOpen = false;
          break;
        case paste: q.canPaste = true; break;
        case pasteHtml: q.canPaste = q.clipboardHtml = true; break;
        // Differs from pasteHtml in the node's type alone: a text node keeps m.PasteWithUrl but
        // loses m.PasteText.
        case pastePlain:
          q.canPaste = q.clipboardHtml = true;
          q.nodeMime = "text/plain";
          break;
        // The same flags as pasteHtml. The row differs by its web address, which leaves nodeShown
        // false, so HTML on the clipboard adds nothing to the plain m.Paste.
        case pasteWeb: q.canPaste = q.clipboardHtml = true; break;
        case select: q.canCopySelection = q.canCut = true; break;
        case edit: q.editMode = true; break;
        case loading: q.contentLoaded = false; break;
      }
    }
    // Number and name are pushed together because the two vectors are matched by index. An
    // engine's id is 77 plus its number: 2 gives 79 and 50 gives 127, while 51 would need 128 and
    // is expected to be left out.
    for (int n : c.engines) {
      q.engineNumbers.push_back(n);
      q.engineNames.push_back(wxString::Format("Engine%d", n));
    }
    EXPECT_EQ(render(pageContextMenu(q, base)), c.expected);
  }
}

// Pins the numeric command ids, which render leaves out for entries with a text key. The query
// turns on enough at once for links, clipboard, image, search, editing and page commands to meet
// in one menu, which also fixes the order of the groups.
TEST(PageContextMenu, EveryEntryOfTheMenuHasItsCommand) {
  PageMenuQuery q;
  q.currentUri = "https://example.org/a";
  q.linkUri = "https://other.org/x";
  q.canCopySelection = q.canCopyLink = q.canCut = q.canCopyImageLocation = q.canCopyImageContents = true;
  q.canPaste = q.documentOpen = q.editMode = true;
  // Still loading, as m.StopHttpReq is shown only then.
  q.contentLoaded = false;
  const std::vector<std::pair<std::string, int>> expected = {{"m.OpenLinkInNewTab", 73},
                                                             {"m.OpenLinkInNewWindow", 74},
                                                             {"m.OpenLinkInBrowser", 75},
                                                             {"-", 0},
                                                             {"m.Copy", 5032},
                                                             {"m.CopyLink", 69},
                                                             {"m.Cut", 5031},
                                                             {"m.CopyImageLink", 70},
                                                             {"m.CopyImage", 71},
                                                             {"a.ImageImport", 32},
                                                             {"m.Paste", 5033},
                                                             {"m.SelectAll", 5037},
                                                             {"-", 0},
                                                             {"m.WebSearchTxt", 78},
                                                             {"-", 0},
                                                             {"cal.Ins", 55},
                                                             {"-", 0},
                                                             {"m.StopHttpReq", 77},
                                                             {"-", 0},
                                                             {"m.CopyURL", 68},
                                                             {"m.ViewSource", 76}};
  std::vector<std::pair<std::string, int>> got;
  // A null text key becomes "-". That is unambiguous here because the query has no further
  // engines, whose entries would have no text key either.
  for (const PageMenuEntry& e : pageContextMenu(q, base)) got.emplace_back(e.textKey ? e.textKey : "-", e.id);
  EXPECT_EQ(got, expected);
}

// The ids are tried on both sides of each end of the range: 78 and 127 are the first and last that
// give an engine, 77 and 128 give 0.
TEST(WebSearch, EngineIdsAndTheTextSent) {
  EXPECT_EQ(webSearchEngine(78), 1);
  EXPECT_EQ(webSearchEngine(79), 2);
  EXPECT_EQ(webSearchEngine(127), 50);
  EXPECT_EQ(webSearchEngine(77), 0);
  EXPECT_EQ(webSearchEngine(128), 0);

  // 500 characters, with the change of letter at 150, so the cut at 200 must leave exactly 50 of
  // the second letter.
  const wxString longText = wxString('a', 150) + wxString('b', 350);
  EXPECT_EQ(webSearchText(longText), wxString('a', 150) + wxString('b', 50));
  EXPECT_EQ(webSearchText("  two words \n"), "two words");
  // Cut first, then trimmed: blanks that end the first 200 go too.
  EXPECT_EQ(webSearchText(wxString('x', 190) + wxString(' ', 20) + "tail"), wxString('x', 190));
  // A selection of nothing but blanks ends up empty.
  EXPECT_EQ(webSearchText(" \t "), "");
  // Accented letters, the percent sign and the euro sign come back unchanged: the text is not
  // percent-encoded at this stage.
  EXPECT_EQ(webSearchText(wxString::FromUTF8("\xc3\xa9t\xc3\xa9 100% \xe2\x82\xac")),
            wxString::FromUTF8("\xc3\xa9t\xc3\xa9 100% \xe2\x82\xac"));
}

TEST(EmbeddedImage, OnlyWellFormedBase64AddressesDecode) {
  // "PNG\r\n" and one more byte: 6 bytes, no padding; "hi" with "==".
  const auto png = parseEmbeddedImage("data:image/png;base64,iVBORw0K");
  // ASSERT instead of EXPECT, since the lines below dereference the optional and must not run on
  // an empty one.
  ASSERT_TRUE(png);
  EXPECT_EQ(png->bytes, std::string("\x89PNG\r\n", 6));
  EXPECT_EQ(png->mimeType, "image/png");
  EXPECT_EQ(png->fileName, "embedded.png");
  EXPECT_EQ(png->shown, "data:image/png");
  // The MIME type ends at the first ';', so the charset parameter is in neither the type nor the
  // shown address, yet the ";base64" marker after it is still found. One '=' makes four characters
  // stand for two bytes.
  const auto gif = parseEmbeddedImage("data:image/gif;charset=x;base64,aGk=");
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->bytes, "hi");
  EXPECT_EQ(gif->fileName, "embedded.gif");
  // Two '=' leave a single byte. The extension is "jpg" although the type says "jpeg".
  const auto jpeg = parseEmbeddedImage("data:image/jpeg;base64,aA==");
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->bytes, "h");
  EXPECT_EQ(jpeg->fileName, "embedded.jpg");

  // Each address breaks one rule, so a failure points at the check that let it through.
  for (const char* bad : {
           "data:image/png,iVBORw0K",            // no ";base64"
           "data:image/png;base64",              // no ','
           "data:image/png;base64,",             // no payload
           "data:image/png;base64,iVBO Rw0K",    // a blank
           "data:image/png;base64,iVBO%20Rw0K",  // percent-encoded
           "data:image/png;base64,iVBORw0K===",  // three '='
           "data:image/png;base64,a",            // one character is no byte
           "data:image/png,x;base64,aGk=",       // the marker after the ','
           "http://example.org/data:image/png;base64,aGk=",
       }) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseEmbeddedImage(bad));
  }
}

// The rows pair an image address with the page it is on, because the same address can be allowed
// on one page and refused on another: "appdata/html/icons/e.png" is a local file on "own" and
// nothing on "web".
TEST(ImageImport, TheSourceOfEachKindOfAddress) {
  const wxString own = base + "doc/7/1/2";
  const wxString web = "https://example.org/page";
  // Without a slash at its end, unlike the data folder below. Relative paths are joined to it,
  // "%20" is decoded and the query dropped: "file/pics/a%20b.png?dbid=7" gives
  // "/home/u/docs/pics/a b.png". A leading "~." goes one folder up, to "/home/u/shared/c.png".
  const wxString docs = "/home/u/docs";
  const wxString data = "/opt/q/Data/";
  using K = ImageImportSource;
  // The kind tells which text is expected: localFile rows fill only the path, embedded and
  // webImage rows only the file name, and rows that import nothing leave both empty.
  struct Case {
    const char* name;
    wxString image;
    wxString page;
    ImageImportSource::Kind kind;
    const char* path;
    const char* fileName;
  } cases[] = {
      {"embedded", "data:image/png;base64,iVBORw0K", web, K::embedded, "", "embedded.png"},
      {"malformed embedded", "data:image/png,iVBORw0K", own, K::nothing, "", ""},
      {"document file, relative", base + "file/pics/a%20b.png?dbid=7", own, K::localFile,
       "/home/u/docs/pics/a b.png", ""},
      {"document file, parent marker", base + "file/~./shared/c.png", own, K::localFile,
       "/home/u/shared/c.png", ""},
      {"document file, absolute", base + "file//srv/img/d.gif", own, K::localFile, "/srv/img/d.gif", ""},
      {"data folder file", base + "appdata/html/icons/e.png", own, K::localFile,
       "/opt/q/Data/html/icons/e.png", ""},
      {"data folder, leaving it", base + "appdata/../../etc/passwd", own, K::nothing, "", ""},
      {"data folder, encoded step", base + "appdata/html/%2e%2e/%2E%2E/x.png", own, K::nothing, "", ""},
      {"data folder, backslash step", base + "appdata/html\\..\\..\\x.png", own, K::nothing, "", ""},
      {"other server address", base + "doc/7/1/5", own, K::nothing, "", ""},
      {"server file on a foreign page", base + "file//etc/passwd", web, K::nothing, "", ""},
      {"server data file on a foreign page", base + "appdata/html/icons/e.png", web, K::nothing, "", ""},
      {"web image", "https://cdn.example.org/img/f%20g.png?w=20", web, K::webImage, "", "f g.png"},
      {"web image on an own page", "http://example.org/h.jpg", own, K::webImage, "", "h.jpg"},
      {"local file image on a foreign page", "file:///home/u/secret.png", web, K::nothing, "", ""},
      {"empty", "", own, K::nothing, "", ""},
  };
  for (const Case& c : cases) {
    // Puts the row's name into a failure message, as the checks below are shared by the whole
    // table.
    SCOPED_TRACE(c.name);
    const ImageImportSource s = imageImportSource(c.image, c.page, base, docs, data);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.path, wxString::FromUTF8(c.path));
    EXPECT_EQ(s.fileName, wxString::FromUTF8(c.fileName));
  }
}

}  // namespace
