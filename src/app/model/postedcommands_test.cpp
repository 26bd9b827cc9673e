#include "app/model/postedcommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include <wx/filename.h>

#include "core/filepath.h"
#include "core/inipropsimple.h"
#include "core/openfilerequest.h"
#include "core/scopedglobal.h"
#include "testsupport/scratchfolder.h"

namespace {

using Op = Posted::OpenPlan::Op;

TEST(PostedCommandsTest, ZoomStepsOfTheWheel) {
  const std::vector<int> steps = {50, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300};
  struct Row {
    int current, delta;
    std::optional<int> expected;
  } rows[] = {
      {100, -3, 110}, {100, 3, 90}, {300, -3, {}}, {300, 3, 250}, {50, 3, {}},  {95, -3, 110},
      {95, 3, 90},    {400, 3, {}}, {10, -3, 75},  {100, 0, 110}, {100, 1, 90},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Posted::zoomStep(row.current, steps, row.delta), row.expected)
        << row.current << " " << row.delta;
  EXPECT_FALSE(Posted::zoomStep(100, {}, -3));
}

TEST(PostedCommandsTest, GoToANodeByGroupAndNode) {
  struct Row {
    const char* text;
    int32_t node;  // 0: nothing happens
    const char* anchor;
  } rows[] = {
      {"3/15#sec2", 15, "#sec2"},
      {"3/15", 15, ""},
      {"0/7", 7, ""},
      {"3/15/x", 0, ""},
      {"15", 0, ""},
      {"", 0, ""},
      {"3/x15", 0, ""},
      {"3/99999999999", 0, ""},
      {"3/15#a#b", 15, "#a#b"},
  };
  for (const Row& row : rows) {
    const auto target = Posted::parseGotoLink(row.text);
    EXPECT_EQ(target ? target->nodeId : 0, row.node) << row.text;
    if (target && row.node) {
      EXPECT_EQ(target->anchor, row.anchor) << row.text;
    }
  }
}

TEST(PostedCommandsTest, TipDurations) {
  IniPropSimple settings((wxString()));
  struct Row {
    const char* setting;  // null: absent
    const char* text;
    int duration, expected;
  } rows[] = {
      {nullptr, "", 0, 5000},     {nullptr, "found", 0, 60000}, {nullptr, "found", 1200, 1200},
      {"2000,9000", "", 0, 2000}, {"2000,9000", "x", 0, 9000},  {"2000", "x", 0, 60000},
  };
  for (const Row& row : rows) {
    if (row.setting)
      settings.set("tipDuration", row.setting);
    else
      settings.remove("tipDuration");
    EXPECT_EQ(Posted::tipDuration(row.text, row.duration, &settings), row.expected)
        << (row.setting ? row.setting : "-") << " '" << row.text << "'";
  }
  EXPECT_EQ(Posted::tipDuration("", 0, nullptr), 5000);
}

TEST(PostedCommandsTest, AddressesOfFiles) {
  struct Row {
    const char* url;
    const char* expected;
  } rows[] = {
      {"http://localhost:8080/file/images/a.png", "http://localhost:8080/file//docs/notes/images/a.png"},
      // The browser gets the standard URL of the file the stored link names.
      {"file:///~./pics/b c.png", "file:///docs/pics/b%20c.png"},
      {"file:////home/u/a.pdf", "file:///home/u/a.pdf"},
      {"file:///home/u/a.pdf", "file:///docs/notes/home/u/a.pdf"},  // a stored link: relative
      {"file:///a.html::top", "file:///docs/notes/a.html::top"},
      {"file:///C:/d/a.pdf", "file:///C:/d/a.pdf"},
      {"http://localhost:8080/file/sub\\x.png", "http://localhost:8080/file//docs/notes/sub/x.png"},
      {"https://example.org/a", "https://example.org/a"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Posted::resolveFileUrl(row.url, "/docs/notes"), row.expected) << row.url;

  // A local text file is shown through the page server, its path encoded.
  EXPECT_EQ(Posted::webWindowUrl("file:///notes/READ ME#1.TXT", "/docs", 8080),
            "http://localhost:8080/file//docs/notes/READ%20ME%231.TXT");
  EXPECT_EQ(Posted::webWindowUrl("file:///notes/a.pdf", "/docs", 8080), "file:///docs/notes/a.pdf");
}

class OpenLinkPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(path("a b#1%.txt")) << "text";
    std::ofstream(path("tool")) << "#!/bin/sh\n";
    chmod(path("tool").c_str(), 0755);
    mkdir(path("sub folder").c_str(), 0755);
  }
  std::string path(const std::string& name) const { return folder + "/" + name; }
  Posted::OpenPlan plan(const wxString& target, const wxString& args = {}, const wxString& wdir = {}) {
    return Posted::planOpenLink(OpenFileRequest(target, args, wdir), folder);
  }
  ScratchFolder scratch{"openlink"};
  const std::string folder = scratch.path();
};

TEST_F(OpenLinkPlanTest, EachKindOfTargetGoesItsOwnWay) {
  const wxString base = wxString::FromUTF8(folder.c_str());
  struct Row {
    wxString request;
    Op op;
    wxString target;
  } rows[] = {
      {"/d/My%20notes.vesk", Op::document, "/d/My notes.vesk"},
      {"/d/old.r7db", Op::document, "/d/old.r7db"},
      {"https://example.org/a%20b?q=1#x", Op::browse, "https://example.org/a%20b?q=1#x"},
      {"http://example.org/", Op::browse, "http://example.org/"},
      {base + "/a%20b%231%25.txt", Op::open, base + "/a b#1%.txt"},
      // File links are stored links, as every reader reads them: absolute
      // with the path after "file:///", else beside the document.
      {"file:///" + base + "/a b#1%.txt", Op::open, base + "/a b#1%.txt"},
      {"file:///a b#1%.txt", Op::open, base + "/a b#1%.txt"},
      {"file:///~./" + wxString::FromUTF8(scratch.path().substr(scratch.path().rfind('/') + 1)) +
           "/sub folder",
       Op::explore, base + "/sub folder"},
      // A standard URL from outside, once it is in the stored form.
      {wxString::FromUTF8(storedFormOfEnteredLink("file://" + folder + "/a%20b%231%25.txt")), Op::open,
       base + "/a b#1%.txt"},
      {base + "/missing.txt", Op::fail, base + "/missing.txt"},
  };
  for (const Row& row : rows) {
    const Posted::OpenPlan got = plan(row.request);
    EXPECT_EQ(int(got.op), int(row.op)) << row.request;
    EXPECT_EQ(got.target, row.target) << row.request;
  }
  EXPECT_EQ(plan(base + "/missing.txt").errorKey, "s.OpenErrorAccess");
  if (geteuid() != 0) {  // the superuser reads every file
    chmod(path("a b#1%.txt").c_str(), 0);
    EXPECT_EQ(plan(base + "/a%20b%231%25.txt").errorKey, "s.OpenErrorAccess");
  }
}

TEST_F(OpenLinkPlanTest, AProgramGetsItsArgumentsAsAVector) {
  const wxString tool = wxString::FromUTF8(path("tool").c_str());
  // Quotes group words; nothing a shell would read ($, ;, backquotes) is read.
  Posted::OpenPlan got = plan(tool, "-x \"two words\" $HOME;rm `id`", "/tmp");
  EXPECT_EQ(int(got.op), int(Op::run));
  EXPECT_EQ(got.argv, (std::vector<wxString>{tool, "-x", "two words", "$HOME;rm", "`id`"}));
  EXPECT_EQ(got.folder, "/tmp");
  got = plan(tool);
  EXPECT_EQ(got.argv, (std::vector<wxString>{tool}));
  EXPECT_EQ(got.folder, wxString::FromUTF8(folder.c_str())) << "without one, the program's folder";
}

// A link that starts a program, or hands any target on with arguments, is
// asked about first; the question names the program, its arguments and its
// folder. Other links open without a question.
TEST_F(OpenLinkPlanTest, AProgramOrATargetWithArgumentsIsAskedAboutFirst) {
  const wxString base = wxString::FromUTF8(folder.c_str());
  const wxString tool = base + "/tool";
  struct Row {
    wxString target, args, wdir;
    bool ask;
  } rows[] = {
      {tool, "", "", true},
      {tool, "-c \"id > x\"", "/w", true},
      {"file:///tool", "", "", true},
      {base + "/a%20b%231%25.txt", "-v", "", true},
      {"https://example.org/", "--new-window", "", true},
      {base + "/sub%20folder", "x", "", true},
      {base + "/a%20b%231%25.txt", "", "", false},
      {"https://example.org/", "", "", false},
      {base + "/sub%20folder", "", "", false},
      {base + "/missing", "-x", "", false},  // nothing would be handed on
      {"/d/n.vesk", "-x", "", false},        // opens in this program
  };
  for (const Row& row : rows) EXPECT_EQ(plan(row.target, row.args, row.wdir).askFirst, row.ask) << row.target;

  IniPropSimple texts{""};
  texts.set("s.RunProgram", "run %s with [%s] in %s?");
  ScopedGlobal<IniPropSimple*> textsSwap{constantsIni, &texts};
  EXPECT_EQ(Posted::openQuestion(plan(tool, "-c \"id > x\"", "/w")),
            "run " + tool + " with [-c \"id > x\"] in /w?");
  EXPECT_EQ(Posted::openQuestion(plan(tool)), "run " + tool + " with [] in " + base + "?");
}

// "Open link in the browser" never starts a program: a web address goes to
// the browser, a file (an executable one too, a ".html" one) to its default
// application, and arguments are not taken.
TEST_F(OpenLinkPlanTest, OpenInTheBrowserNeverRunsAFile) {
  const wxString base = wxString::FromUTF8(folder.c_str());
  std::ofstream(path("page.html")) << "#!/bin/sh\n";
  chmod(path("page.html").c_str(), 0755);
  struct Row {
    wxString target;
    Op op;
    wxString opened;
  } rows[] = {
      {"file:///page.html", Op::open, base + "/page.html"},
      {"file:///" + base + "/tool", Op::open, base + "/tool"},
      {base + "/tool", Op::open, base + "/tool"},
      {"https://example.org/a.vesk", Op::browse, "https://example.org/a.vesk"},
      {"http://example.org/", Op::browse, "http://example.org/"},
      {"file:///sub folder", Op::explore, base + "/sub folder"},
      {"file:///missing.html", Op::fail, base + "/missing.html"},
  };
  for (const Row& row : rows) {
    OpenFileRequest request(row.target, "-x", "/tmp");
    request.neverRun = true;
    const Posted::OpenPlan got = Posted::planOpenLink(request, folder);
    EXPECT_EQ(int(got.op), int(row.op)) << row.target;
    EXPECT_EQ(got.target, row.opened) << row.target;
    EXPECT_FALSE(got.askFirst) << row.target;
    EXPECT_TRUE(got.argv.empty()) << row.target;
  }
  // Without the mark the same executable ".html" file would be started.
  EXPECT_EQ(int(plan("file:///page.html").op), int(Op::run));
}

}  // namespace
