// The custom style sheets: what the reader makes of a CSS text and the
// writer gives back, what the reader keeps that it does not model, the
// three sheets' sources, and the preview address.
#include "page/model/customstyles.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "core/folders.h"
#include "core/scopedglobal.h"
#include "testsupport/printto.h"
#include "testsupport/scratchfolder.h"

namespace {

// A sheet as text: "selector: decl / decl" per entry, entries joined by " | ".
std::string describe(const CustomStyleMap& sheet) {
  std::string out;
  for (const auto& [selector, declarations] : sheet) {
    if (!out.empty()) out += " | ";
    out += selector.utf8_string() + ":";
    for (size_t i = 0; i < declarations.size(); ++i) out += (i ? " / " : " ") + declarations[i].utf8_string();
  }
  return out;
}

CustomStyleMap parsed(const wxString& text) {
  CustomStyleMap sheet;
  parseCustomStyles(sheet, text);
  return sheet;
}

TEST(CustomStyles, ReadAndWrittenBack) {
  struct Case {
    const char* text;
    const char* sheet;
    const char* written;
  } cases[] = {
      {"p{color:red}", "p: color:red", "p {color:red; }\n"},
      {"h1 , h2 { margin: 0 ; border:1px; }", "h1 , h2: margin: 0 / border:1px",
       "h1 , h2 {margin: 0; border:1px; }\n"},
      {"p {a:b;;c:d}", "p: a:b /  / c:d", "p {a:b; ; c:d; }\n"},
      // A selector met twice keeps both blocks' declarations, in order.
      {"p {a:b} q {e:f} p {c:d}", "p: a:b / c:d | q: e:f", "p {a:b; c:d; }\nq {e:f; }\n"},
      {"/* note */ p {a:b}", "/* note */ p: a:b", "/* note */ p {a:b; }\n"},
      {"color:red;", ": color:red", " {color:red; }\n"},
      {"b {x:y} trailing", "b: x:y", "b {x:y; }\n"},
      // Comments, strings, escapes and url() values never split a rule.
      {"p { /* a; b } */ color: red }", "p: /* a; b } */ color: red", "p {/* a; b } */ color: red; }\n"},
      {"p::after { content: \"a;b}\" ; x: 'c{' }", "p::after: content: \"a;b}\" / x: 'c{'",
       "p::after {content: \"a;b}\"; x: 'c{'; }\n"},
      {".i { background: url(data:image/png;base64,iVBO=) no-repeat }",
       ".i: background: url(data:image/png;base64,iVBO=) no-repeat",
       ".i {background: url(data:image/png;base64,iVBO=) no-repeat; }\n"},
      {".e\\;x { a: b }", ".e\\;x: a: b", ".e\\;x {a: b; }\n"},
      // An at-rule keeps its block, as lines; a second block of the same
      // prelude stays a block of its own; statements go first.
      {"@media print { p {a:b}\n  .x {c:d} }", "@media print: p {a:b} /   .x {c:d}",
       "@media print {\np {a:b}\n  .x {c:d}\n}\n"},
      {"@font-face { font-family: A; src: url(a.woff) }\n@font-face { font-family: B }",
       "@font-face: font-family: A; src: url(a.woff) / } / @font-face { / font-family: B",
       "@font-face {\nfont-family: A; src: url(a.woff)\n}\n@font-face {\nfont-family: B\n}\n"},
      {"p {a:b} @import url(\"x;y.css\"); @media screen{q{c:d}}",
       "@import url(\"x;y.css\"): | @media screen: q{c:d} | p: a:b",
       "@import url(\"x;y.css\");\np {a:b; }\n@media screen {\nq{c:d}\n}\n"},
      // A comment at the end is kept, after the rules.
      {"p {a:b}\n/* the end; } */", "/* the end; } */: | p: a:b", "p {a:b; }\n/* the end; } */\n"},
  };
  for (const Case& c : cases) {
    const CustomStyleMap sheet = parsed(wxString::FromUTF8(c.text));
    EXPECT_EQ(describe(sheet), c.sheet) << c.text;
    const wxString written = writeCustomStyles(sheet);
    EXPECT_EQ(written.utf8_string(), c.written) << c.text;
    // What is written reads back the same.
    EXPECT_EQ(describe(parsed(written)), c.sheet) << c.text;
  }
}

TEST(CustomStyles, RulesComeBackSortedByCodeUnits) {
  const wxString written = writeCustomStyles(parsed("p {a:b} B {a:b} .c {a:b} #d {a:b} a {a:b}"));
  EXPECT_EQ(written, "#d {a:b; }\n.c {a:b; }\nB {a:b; }\na {a:b; }\np {a:b; }\n");
}

TEST(CustomStyles, UnclosedCommentStringAndBlockLoseNothingBeforeThem) {
  EXPECT_EQ(describe(parsed("p {a:b} q {c: \"open\n; d:e}")), "p: a:b | q: c: \"open / d:e");
  EXPECT_EQ(describe(parsed("p {a:b} q {c:d /* open ; }")), "p: a:b | q:");
  EXPECT_EQ(describe(parsed("p {a:b} @media print { q {c:d}")), "@media print: q {c:d} | p: a:b");
}

TEST(CustomStyleSet, DeclarationsTextAndClassSelectors) {
  CustomStyleSet set(nullptr);
  EXPECT_TRUE(set.addSelector(1, "p"));
  EXPECT_FALSE(set.addSelector(1, "p"));
  EXPECT_TRUE(set.isModified(1));
  set.setDeclarations(1, "p", "a:b\n\n\nc:d\n");
  EXPECT_EQ(set.declarationsText(1, "p"), "a:b\nc:d\n");
  set.setDeclarations(1, "p", set.declarationsText(1, "p"));
  EXPECT_EQ(describe(set.sheet(1)), "p: a:b / c:d");
  for (const char* s : {".a", ".b:hover", "p.c", "#d"}) set.addSelector(0, s);
  EXPECT_EQ(set.classSelectors(0), (std::vector<wxString>{".a", ".b:hover"}));
  set.removeSelector(0, ".a");
  EXPECT_EQ(set.classSelectors(0), (std::vector<wxString>{".b:hover"}));
}

class StyleFiles : public ::testing::Test {
 protected:
  void SetUp() override { scratch.write("html/.keep", ""); }
  ScratchFolder scratch{"styles"};
  ScopedGlobal<wxString> folderSwap{dataFolder, scratch.wxPath() + "/"};
};

TEST_F(StyleFiles, FilesLoadOnceWithTheirEncodingAndSaveWhole) {
  // UTF-16 with its signature, and UTF-8 without one.
  scratch.write("html/customstyles.css", std::string("\xFF\xFE.\0\xE9\0{\0a\0:\0b\0}\0", 16));
  scratch.write("html/export.css", "h1 { color: #c00 } .caf\xC3\xA9 {x:y}");
  CustomStyleSet set(nullptr);
  set.load(1);
  set.load(2);
  EXPECT_EQ(describe(set.sheet(1)), ".\xC3\xA9: a:b");
  EXPECT_EQ(describe(set.sheet(2)), ".caf\xC3\xA9: x:y | h1: color: #c00");
  EXPECT_FALSE(set.isModified(1));
  // Loaded only while empty.
  scratch.write("html/export.css", "changed {}");
  set.load(2);
  EXPECT_EQ(describe(set.sheet(2)), ".caf\xC3\xA9: x:y | h1: color: #c00");

  // Unchanged sheets are not written; a changed one is written whole, as
  // UTF-8 without a signature, and nothing is left beside it.
  EXPECT_TRUE(set.save(1));
  EXPECT_EQ(scratch.read("html/customstyles.css").substr(0, 2), "\xFF\xFE");
  set.setDeclarations(1, ".new", "color: blue");
  EXPECT_TRUE(set.save(1));
  EXPECT_EQ(scratch.read("html/customstyles.css"), ".new {color: blue; }\n.\xC3\xA9 {a:b; }\n");
  EXPECT_FALSE(wxFileExists(scratch.file(wxString("html/customstyles.css.new"))));
}

TEST_F(StyleFiles, MissingFileIsAnEmptySheetAndAFailedWriteKeepsTheOldFile) {
  CustomStyleSet set(nullptr);
  set.load(2);
  EXPECT_TRUE(set.sheet(2).empty());
  set.addSelector(2, "p");
  EXPECT_TRUE(set.save(2));
  EXPECT_EQ(scratch.read("html/export.css"), "p {}\n");

  // The new file cannot be made beside the old one: the old one stays.
  scratch.write("html/export.css.new/x", "");
  set.addSelector(2, "q");
  EXPECT_FALSE(set.save(2));
  EXPECT_EQ(scratch.read("html/export.css"), "p {}\n");
}

class MemorySheet : public DocumentStyleSource {
 public:
  bool isOpen() override { return true; }
  bool readStyles(wxString& out) override {
    ++reads;
    out = text;
    return readable;
  }
  void writeStyles(const wxString& t) override { text = t; }
  wxString text;
  int reads = 0;
  bool readable = true;
};

TEST(CustomStyleSet, DocumentSheetGoesThroughItsSource) {
  MemorySheet document;
  CustomStyleSet set(&document);
  set.load(0);  // empty: read again next time
  document.text = ".note {a:b}";
  set.load(0);
  set.load(0);
  EXPECT_EQ(document.reads, 2);
  EXPECT_EQ(set.classSelectors(0), (std::vector<wxString>{".note"}));
  set.setDeclarations(0, ".note", "c:d");
  EXPECT_TRUE(set.save(0));
  EXPECT_EQ(document.text, ".note {c:d; }\n");
  set.clear(0);
  EXPECT_TRUE(set.sheet(0).empty());

  // A declaration holding a line break stays one line of the text.
  document.text = "q { grid-template-areas: 'a'\n  'b' }";
  CustomStyleSet read(&document);
  read.load(0);
  EXPECT_EQ(read.declarationsText(0, "q"), "grid-template-areas: 'a'   'b'\n");
  // An absent selector is added empty, leaving the flag alone.
  EXPECT_EQ(read.declarationsText(0, "absent"), "");
  EXPECT_EQ(read.sheet(0).count("absent"), 1u);
  EXPECT_FALSE(read.isModified(0));

  // A stored sheet that cannot be read is never written over.
  document.readable = false;
  CustomStyleSet damaged(&document);
  damaged.load(0);
  damaged.addSelector(0, ".new");
  EXPECT_FALSE(damaged.save(0));
  EXPECT_EQ(document.text, "q { grid-template-areas: 'a'\n  'b' }");
}

TEST(CustomStyles, PreviewAddressEncodesTheWholeSelector) {
  struct Case {
    const char* selector;
    const char* query;
  } cases[] = {
      {".note", ".note"},
      {"a:hover", "a%3Ahover"},
      {"p&q=r?s%t#u+v", "p%26q%3Dr%3Fs%25t%23u%2Bv"},
      {"h1 > .caf\xC3\xA9", "h1%20%3E%20.caf%C3%A9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stylePreviewUrl("http://localhost:2000/", wxString::FromUTF8(c.selector)),
              std::string("http://localhost:2000/app/stylepreview?stylename=") + c.query);
}

}  // namespace
