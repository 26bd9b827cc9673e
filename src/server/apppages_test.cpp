// The tip of the day: lines of a scratch tips file, the counter and the
// start-up switch in the settings.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testsupport/handler.h"

using handlertest::HandlerWorld;

namespace {

class TipOfDay : public ::testing::Test {
 protected:
  void SetUp() override {
    installed = readInstalled("tips.txt");
    world.scratch.write("data/html/tipofday.html", readInstalled("html/tipofday.html"));
    dataSwap.emplace(dataFolder, world.scratch.file("data/"));
    world.constants->set("s.TipOfDayFile", "tips.txt");
  }
  void tips(const std::string& text) { world.scratch.write("data/tips.txt", text); }
  // The tip shown by the page (the text of its "tip" paragraph).
  std::string tip(const std::string& query = "") {
    const std::string page = world.fromScript("/app/tipofday?dbid=0" + query);
    const std::string start = "<p class=\"tip\">";
    size_t from = page.find(start);
    if (from == std::string::npos) return "no page: " + page;
    from += start.size();
    return page.substr(from, page.find("</p>", from) - from);
  }
  std::string setting(const char* key) { return world.settings->get(key).utf8_string(); }
  static std::string readInstalled(const char* name) {
    std::ifstream in(dataFolder + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  HandlerWorld world;
  std::optional<ScopedGlobal<wxString>>
      dataSwap;           // the scratch data folder, once the installed files are read
  std::string installed;  // the installation's tips file
};

TEST_F(TipOfDay, PlainRequestsWalkTheTipsAndWrapAtAHashLine) {
  tips("off\non\nthird\nfourth\nfifth & <b>\n#last\nafter\n");
  EXPECT_EQ(tip(), "third");
  EXPECT_EQ(setting("tipOfDay"), "4");
  EXPECT_EQ(tip(), "fourth");
  EXPECT_EQ(setting("tipOfDay"), "5");
  EXPECT_EQ(tip(), "fifth &amp; &lt;b&gt;");
  EXPECT_EQ(tip(), "last") << "the '#' that closes the cycle is not shown";
  EXPECT_EQ(setting("tipOfDay"), "3");
  world.settings->set("tipOfDay", "1");  // below 3 counts as 3
  EXPECT_EQ(tip(), "third");
}

TEST_F(TipOfDay, ShowSwitchesTheStartupDisplayWithoutAdvancing) {
  tips("shown when off\r\nshown when on\r\nthird\r\n");
  world.settings->set("tipOfDay", "3");
  const std::string off = world.fromScript("/app/tipofday?dbid=0&show=no");
  EXPECT_NE(off.find("<p class=\"tip\">shown when off</p>"), std::string::npos) << off;
  EXPECT_NE(off.find("show=yes\">Show tips at start-up<"), std::string::npos) << off;
  EXPECT_EQ(setting("tipOnStartup"), "no");
  EXPECT_EQ(setting("tipOfDay"), "3");

  const std::string on = world.fromScript("/app/tipofday?dbid=0&show=yes");
  EXPECT_NE(on.find("<p class=\"tip\">shown when on</p>"), std::string::npos) << on;
  EXPECT_NE(on.find("show=no\">Do not show tips at start-up<"), std::string::npos) << on;
  EXPECT_EQ(setting("tipOnStartup"), "yes");
  EXPECT_EQ(tip(), "third");  // CR LF ends give no trailing CR
}

TEST_F(TipOfDay, PastTheEndOfTheFile) {
  tips("a\nb\nthird\nlast without LF");
  world.settings->set("tipOfDay", "4");
  EXPECT_EQ(tip(), "last without LF");
  EXPECT_EQ(tip(), "last without LF");  // count goes on: 6
  EXPECT_EQ(setting("tipOfDay"), "6");
  tips("a\nb\nthird\n");
  EXPECT_EQ(tip(), "");
  EXPECT_EQ(setting("tipOfDay"), "7");
}

// The shipped tips: one '#', at the start of the last line, which closes the
// cycle; no page of the cycle, the two start-up answers included, shows one.
TEST_F(TipOfDay, TheInstalledTipsShowNoHashSign) {
  ASSERT_FALSE(installed.empty());
  ASSERT_EQ(installed.back(), '\n');
  const size_t lastLine = installed.rfind('\n', installed.size() - 2) + 1;
  EXPECT_EQ(installed.find('#'), lastLine) << "the only '#' begins the last line";
  EXPECT_EQ(installed.find('#', lastLine + 1), std::string::npos);
  tips(installed);
  const std::string page = world.fromScript("/app/tipofday?dbid=0");
  EXPECT_EQ(page.find('#'), std::string::npos) << "the page itself holds no '#'";
  std::vector<std::string> shown = {tip("&show=no"), tip("&show=yes")};
  world.settings->set("tipOfDay", "3");
  do shown.push_back(tip());
  while (setting("tipOfDay") != "3" && shown.size() < 100);
  EXPECT_EQ(setting("tipOfDay"), "3") << "the cycle closes";
  for (const std::string& text : shown) {
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find('#'), std::string::npos) << text;
  }
}

TEST_F(TipOfDay, MissingTipsFileAnswersErrorAndChangesNothing) {
  world.settings->set("tipOfDay", "5");
  EXPECT_EQ(world.fromScript("/app/tipofday?dbid=0"), "200 OK ERROR");
  EXPECT_EQ(world.fromScript("/app/tipofday?dbid=0&show=no"), "200 OK ERROR");
  EXPECT_EQ(setting("tipOfDay"), "5");
  EXPECT_EQ(setting("tipOnStartup"), "");
}

}  // namespace

// A tips file that cannot be read (here a folder of that name) gives the
// error answer; the read error must not escape the server's thread.
TEST_F(TipOfDay, AnUnreadableTipsFileIsAnErrorAnswer) {
  world.scratch.write("data/tips.txt/inside", "x");
  const std::string answer = world.fromScript("/app/tipofday?dbid=0");
  EXPECT_EQ(answer.find("<p class=\"tip\">"), std::string::npos) << answer;
  EXPECT_NE(answer.find("ERROR"), std::string::npos) << answer;
}
