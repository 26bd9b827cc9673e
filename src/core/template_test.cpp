#include "core/template.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/inifile.h"
#include "testsupport/scratchfolder.h"

TEST(Template, NextField) {
  std::string t = "ab@name@cd";
  TemplateField f = nextTemplateField(t.data(), t.size());
  EXPECT_EQ(f.name, "name");
  EXPECT_EQ(f.first, 2u);
  EXPECT_EQ(f.second, 7u);
  std::string lone = "a@b";
  f = nextTemplateField(lone.data(), lone.size());
  EXPECT_EQ(f.name, "");
  EXPECT_EQ(f.first, 0u);
  EXPECT_EQ(f.second, 0u);
}

TEST(Template, ExpandsFieldsVerbatim) {
  struct Case {
    std::string text, expected;
  } cases[] = {{"<p>@title@</p>", "<p>A&B @body@</p>"},  // values go in verbatim, not expanded again
               {"x@missing@y", "xy"},                    // unknown name: nothing
               {"mail a@b", "mail a@b"},                 // a lone "@" is copied
               {"@@ then @title@", "@@ then @title@"},   // "@@" ends the expansion
               {"@title@@@@title@", "A&B @body@@@@title@"},
               {"a @ b\n@title@", "a title@"},  // any two "@" pair up
               {"", ""}};
  for (const Case& c : cases) {
    TemplateValues values{{"title", "A&B @body@"}};
    std::string out = "";
    expandTemplate(c.text, values, out);
    EXPECT_EQ(out, c.expected) << c.text;
  }
  TemplateValues values;
  std::string out = "kept:";
  expandTemplate("@new@", values, out);
  EXPECT_EQ(out, "kept:");
  ASSERT_TRUE(values.count("new"));
  EXPECT_EQ(values["new"], "");
}

// Around the field, before + value + after is what expandTemplate gives.
TEST(Template, ExpandsAroundOneField) {
  for (const char* text : {"<p>@a@ @body@ @a@</p>", "@body@", "x@y z@ @body@@a@", "@a@@body@@@@a@"}) {
    TemplateValues values{{"a", "1"}, {"body", "TEXT"}};
    std::string whole, before, after;
    expandTemplate(text, values, whole);
    ASSERT_TRUE(expandTemplateAround(text, "body", values, before, after)) << text;
    EXPECT_EQ(before + "TEXT" + after, whole) << text;
  }
  TemplateValues values{{"a", "1"}};
  std::string before, after;
  EXPECT_FALSE(expandTemplateAround("<p>@a@</p>", "body", values, before, after));
  EXPECT_EQ(before, "<p>1</p>");
  EXPECT_EQ(after, "");
}

TEST(Template, FileThatCannotBeReadAddsNothing) {
  ScratchFolder scratch("template");
  const wxString file = scratch.file(wxString("page.html"));
  ASSERT_TRUE(writeFileSynced(file, "<b>@v@</b>"));
  TemplateValues values{{"v", "1"}};
  std::string out = "x";
  EXPECT_TRUE(expandTemplateFile(file, values, out));
  EXPECT_EQ(out, "x<b>1</b>");
  wxRemoveFile(file);
  EXPECT_FALSE(expandTemplateFile(file, values, out));
  EXPECT_EQ(out, "x<b>1</b>");
}

// The bytes are kept between calls: a change of the file, even one of the
// same size right after it was read, is seen by the next call.
TEST(Template, FileIsReadAgainWhenItChanges) {
  ScratchFolder scratch("template");
  const wxString file = scratch.file(wxString("page.html"));
  TemplateValues values{{"v", "1"}};
  for (const char* text : {"<b>@v@</b>", "<i>@v@</i>", "<p>@v@ and more</p>", "<p>@v@ and more</p>"}) {
    ASSERT_TRUE(writeFileSynced(file, text));
    std::string out;
    EXPECT_TRUE(expandTemplateFile(file, values, out));
    std::string expected;
    expandTemplate(text, values, expected);
    EXPECT_EQ(out, expected);
  }
}
