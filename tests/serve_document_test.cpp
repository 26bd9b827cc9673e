// serve_document as a real program, with curl and headless Chromium as peers.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/pagetoken.h"
#include "core/strutil.h"
#include "core/template.h"
#include "testsupport/process.h"
#include "testsupport/scratchfolder.h"

namespace {

// One serve_document process on a fresh fixture document.
class ServedFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch = new ScratchFolder("serve");
    ASSERT_FALSE(scratch->path().empty());
    folder = scratch->path();
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      const std::string program = QUENVEL_BINARY_DIR "/serve_document";
      const std::string file = folder + "/fixture.vesk";
      // Times on the wire are GMT whatever the machine's zone.
      setenv("TZ", "Asia/Tokyo", 1);
      // A port the system reports free: the random draw of two servers that
      // start in the same second (parallel ctest runs) can meet.
      const std::string port = std::to_string(freeSystemPort());
      execl(program.c_str(), program.c_str(), "--port", port.c_str(), "--fixture", file.c_str(),
            (char*)nullptr);
      _exit(127);
    }
    close(out[1]);
    output = fdopen(out[0], "r");
    char line[1024];
    while (fgets(line, sizeof line, output)) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (text == "ready") break;
      size_t blank = text.find(' ');
      if (blank != std::string::npos) lines[text.substr(0, blank)] = text.substr(blank + 1);
    }
  }
  static void TearDownTestSuite() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
      pid = 0;
    }
    if (output) fclose(output);
    delete scratch;
    scratch = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(lines.count("port")) << "serve_document did not start"; }

  static std::string url(const char* name) { return lines[name]; }
  static std::string origin() { return "http://localhost:" + lines["port"]; }

  static inline pid_t pid = 0;
  static inline FILE* output = nullptr;
  static inline ScratchFolder* scratch = nullptr;
  static inline std::string folder;
  static inline std::map<std::string, std::string> lines;
};

std::string curl(const std::vector<std::string>& arguments) {
  return runCommand(std::vector<std::string>{"curl", "-s", "-m", "10"} + arguments).out;
}

// A memory figure of a process from /proc/PID/status ("VmRSS:", "VmHWM:"), in KiB.
long statusKiB(pid_t process, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(process) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, field.size(), field) == 0) return atol(line.c_str() + field.size());
  return -1;
}

// Starts a new peak of the process's resident memory (VmHWM) from what it holds now.
void resetPeakMemory(pid_t process) {
  std::ofstream("/proc/" + std::to_string(process) + "/clear_refs") << "5";
}

// The header block and the body of a curl -i answer.
struct Answer {
  std::string head, body;
};
Answer fetch(const std::string& address, const std::vector<std::string>& before = {}) {
  std::string all = curl(std::vector<std::string>{"-i"} + before + std::vector<std::string>{address});
  size_t end = all.find("\r\n\r\n");
  if (end == std::string::npos) return {all, ""};
  return {all.substr(0, end + 2), all.substr(end + 4)};
}

TEST_F(ServedFixture, HtmlPage) {
  Answer a = fetch(url("html"));
  EXPECT_EQ(a.head.substr(0, 17), "HTTP/1.0 200 OK\r\n");
  EXPECT_NE(a.head.find("cache-control: no-store\r\n"), std::string::npos);
  EXPECT_NE(a.head.find("content-security-policy: script-src " + origin() + "/H/; object-src 'none'\r\n"),
            std::string::npos)
      << a.head;
  EXPECT_NE(a.head.find("content-type: text/html\r\n"), std::string::npos);
  EXPECT_NE(a.head.find("content-length: " + std::to_string(a.body.size()) + "\r\n"), std::string::npos);
  EXPECT_NE(a.body.find("<title>Fixture page</title>"), std::string::npos);
  EXPECT_NE(a.body.find("Quenvel fixture</h1>"), std::string::npos);
  EXPECT_NE(a.body.find("data-dbid=\"" + lines["doc"] + "\" data-block=\"2\" data-group=\"1\""),
            std::string::npos);
  EXPECT_NE(a.body.find("style=\"background-color:#E0F0FF\""), std::string::npos);
  Answer big = fetch(url("big"));
  EXPECT_GT(big.body.size(), 20000u);
  EXPECT_NE(big.body.find("<h1>Twenty kilobytes</h1>"), std::string::npos);
}

TEST_F(ServedFixture, TextPageIsEscapedAndLinkified) {
  Answer a = fetch(url("text"));
  EXPECT_NE(a.head.find("content-type: text/html\r\n"), std::string::npos);
  EXPECT_NE(
      a.body.find(
          ">Plain &lt;text&gt; &amp; more<BR>see <a href=\"http://example.org/a\">http://example.org/a</a>"
          " b<BR>fetch <a href=\"ftp://example.org/f\">ftp://example.org/f</a><BR></div>"),
      std::string::npos)
      << a.body;
  EXPECT_NE(a.body.find("id=\"textmodified\" value=\".\""), std::string::npos);
}

TEST_F(ServedFixture, StoredObjectAndIfModifiedSince) {
  Answer a = fetch(url("object"));
  EXPECT_EQ(a.head.substr(0, 17), "HTTP/1.0 200 OK\r\n");
  EXPECT_NE(a.head.find("content-type: image/png\r\n"), std::string::npos);
  EXPECT_NE(a.head.find("last-modified: Tue, 03 Mar 2026 09:05:07 GMT\r\n"), std::string::npos);
  EXPECT_EQ(a.head.find("cache-control"), std::string::npos);
  EXPECT_NE(a.head.find("content-security-policy: sandbox\r\n"), std::string::npos);
  EXPECT_EQ(a.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(a.body.size(), 68u);
  // The extension is ignored: /doc/S/1/5x is the same object.
  EXPECT_EQ(fetch(origin() + "/doc/" + lines["doc"] + "/1/5x").body, a.body);

  Answer same = fetch(url("object"), {"-H", "If-Modified-Since: Tue, 03 Mar 2026 09:05:07 GMT"});
  EXPECT_EQ(same.head.substr(0, 26), "HTTP/1.0 304 Not Modified\r");
  EXPECT_NE(same.head.find("content-length: 0\r\n"), std::string::npos);
  EXPECT_EQ(same.body, "");
  Answer older = fetch(url("object"), {"-H", "If-Modified-Since: Tue, 03 Mar 2026 09:05:06 GMT"});
  EXPECT_EQ(older.head.substr(0, 17), "HTTP/1.0 200 OK\r\n");
  // curl's own conditional request, from the answer's time.
  EXPECT_EQ(
      curl({"-o", "/dev/null", "-w", "%{http_code}", "-z", "Tue, 03 Mar 2026 09:05:07 GMT", url("object")}),
      "304");
}

TEST_F(ServedFixture, NotFoundAnswers) {
  const std::string doc = origin() + "/doc/" + lines["doc"];
  // 2^64 + 5 and 2^32 + 5 once wrapped round to node 5, the fixture's image.
  for (const std::string& target :
       {doc + "/1/99", doc + "/1", doc + "/1/2/3", doc + "/x/2", origin() + "/doc/999/1/2",
        origin() + "/sys/", origin() + "/sys/x", doc + "/1/18446744073709551621", doc + "/1/4294967301",
        origin() + "/doc/18446744073709551617/1/5", doc + "/18446744073709551617/2", doc + "/4294967297/2"})
    EXPECT_EQ(curl({"-o", "/dev/null", "-w", "%{http_code}", target}), "404") << target;
}

// The server tells its page-script token before it is ready, a value of
// this run alone. A client without it gets "403 Forbidden" from the action
// routes, as markup does; with it the same request is answered.
TEST_F(ServedFixture, ActionRoutesNeedTheTokenItPrints) {
  const std::string token = lines["token"];
  EXPECT_EQ(token.size(), 32u) << token;
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
  EXPECT_NE(token, pageScriptToken()) << "the same token in another process";
  const std::string doc = lines["doc"];
  const std::string start =
      origin() + "/open/%3c/bin/sh%3e?dbid=" + doc + "&args=-c%20%22id%20%3E" + folder + "/ran%22";
  for (const std::string& target : {start, origin() + "/app/save?dbid=" + doc,
                                    origin() + "/app/setPosBfHoist?dbid=" + doc + "&block=3&ypos=9"})
    EXPECT_EQ(curl({"-o", "/dev/null", "-w", "%{http_code}", target}), "403") << target;
  EXPECT_EQ(
      curl({"-H", "X-Quenvel-Token: " + token, origin() + "/app/getPosBfHoist?dbid=" + doc + "&block=3"}),
      "0")
      << "a position was stored without the token";
  EXPECT_EQ(curl({"-H", "X-Quenvel-Token: " + token, start}), "OK");
  EXPECT_FALSE(std::filesystem::exists(folder + "/ran"));
}

TEST_F(ServedFixture, KeepAliveReusesTheConnection) {
  CommandResult r = runCommand({"curl", "-s", "-v", "-m", "10", "-H", "Connection: keep-alive", "-o",
                                "/dev/null", "-o", "/dev/null", url("html"), url("object")});
  EXPECT_NE(r.err.find("Re-using existing connection"), std::string::npos) << r.err;
}

TEST_F(ServedFixture, RefusedRequestsGetNoAnswer) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--interface", "127.0.0.2"},
        std::vector<std::string>{"-H", "Host: attacker.example:" + lines["port"]},
        std::vector<std::string>{"-H", "Sec-Fetch-Site: cross-site"}}) {
    CommandResult r = runCommand(std::vector<std::string>{"curl", "-s", "-i", "-m", "10"} + arguments +
                                 std::vector<std::string>{url("html")});
    EXPECT_EQ(r.out, "") << arguments[1];
    EXPECT_TRUE(r.exitCode == 52 || r.exitCode == 56) << arguments[1] << ": curl exit " << r.exitCode;
  }
}

// Headless Chromium with a profile of its own in the fixture folder, ready
// for the arguments that follow (an action and a URL).
std::vector<std::string> chromium(const std::string& folder) {
  return {"timeout",
          "120",
          "chromium",
          "--headless",
          "--no-sandbox",
          "--disable-gpu",
          "--disable-quic",
          "--no-first-run",
          "--disable-background-networking",
          "--disable-component-update",
          "--disable-sync",
          "--user-data-dir=" + folder + "/chromium-profile"};
}

// Chromium loads the page as the program's browser would (Sec-Fetch-Site
// "none" for the page, "same-origin" for its style sheets and script) and
// draws the article: the page's background colour and the heading's colour
// are both in the picture, among many others from the text.
TEST_F(ServedFixture, ChromiumRendersThePage) {
  if (!haveProgram("chromium")) GTEST_SKIP() << "chromium is not installed";
  const std::string shot = folder + "/page.png";
  CommandResult r =
      runCommand(chromium(folder) +
                 std::vector<std::string>{"--screenshot=" + shot, "--window-size=800,600", url("html")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  CommandResult stats =
      runCommand({"python3", QUENVEL_SOURCE_DIR "/tests/pngstats.py", shot, "E0F0FF", "3050C0"});
  ASSERT_EQ(stats.exitCode, 0) << stats.err;
  std::istringstream in(stats.out);
  int width = 0, height = 0, colours = 0, background = 0, heading = 0;
  in >> width >> height >> colours >> background >> heading;
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_GT(colours, 20) << stats.out;
  EXPECT_GT(background, 1000) << "the node's background colour";
  EXPECT_GT(heading, 1000) << "the heading of the node body";
}

// A page of another site (a python server on another port) points fetch at
// the server with an Accept header of one byte that is not UTF-8, which
// Chromium sends as it is, before its Sec-Fetch-Site line. That byte once
// ended the header block early: the cross-site request was served.
TEST_F(ServedFixture, CrossSiteFetchWithARawByteChangesNothing) {
  if (!haveProgram("chromium")) GTEST_SKIP() << "chromium is not installed";
  const std::string site = folder + "/site";
  std::filesystem::create_directories(site);
  const std::string doc = lines["doc"];
  std::ofstream(site + "/attack.html")
      << "<!DOCTYPE html><html><head><title>start</title></head><body><pre id=\"log\"></pre><script>\n"
         "const base = '" +
             origin() +
             "';\n"
             "const log = (t) => { document.getElementById('log').textContent += t + '\\n'; };\n"
             "async function send(what, path, init) {\n"
             "  init.mode = 'no-cors'; init.headers = {Accept: '\\xff'};\n"
             "  try { const r = await fetch(base + path, init); log(what + ' ' + r.type); }\n"
             "  catch (e) { log(what + ' refused'); }\n"
             "}\n"
             "(async () => {\n"
             "  await send('hoist', '/app/setPosBfHoist?dbid=" +
             doc +
             "&block=3&ypos=240', {});\n"
             "  await send('upload', '/file/" +
             doc +
             "/0/x.png', {method: 'POST', body: 'PNG!'});\n"
             "  document.title = 'done';\n"
             "})();\n"
             "</script></body></html>\n";
  const uint16_t sitePort = freeSystemPort();
  BackgroundProcess python(
      {"python3", "-m", "http.server", std::to_string(sitePort), "--bind", "127.0.0.1", "--directory", site});
  ASSERT_TRUE(waitForListener(sitePort)) << "the python server did not start";
  CommandResult r =
      runCommand(chromium(folder) +
                 std::vector<std::string>{"--virtual-time-budget=10000", "--dump-dom",
                                          "http://127.0.0.1:" + std::to_string(sitePort) + "/attack.html"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Both requests were made and neither got an answer.
  EXPECT_NE(r.out.find("<title>done</title>"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("hoist refused\nupload refused\n"), std::string::npos) << r.out;
  EXPECT_EQ(curl({"-H", "X-Quenvel-Token: " + lines["token"],
                  origin() + "/app/getPosBfHoist?dbid=" + doc + "&block=3"}),
            "0");
  EXPECT_EQ(curl({"-o", "/dev/null", "-w", "%{http_code}", origin() + "/doc/" + doc + "/1/7"}), "404")
      << "no object was uploaded";
}

// A refused request once had its body read before the gate decided: each
// refused 256 MiB upload raised the server's memory by about that much.
TEST_F(ServedFixture, RefusedUploadsAreClosedBeforeTheirBody) {
  const std::string body = folder + "/upload.bin";
  ASSERT_EQ(runCommand({"truncate", "-s", "256M", body}).exitCode, 0);  // sparse: no disk used
  resetPeakMemory(pid);
  const long before = statusKiB(pid, "VmRSS:");
  // (the shell starts the eight and waits for them; the values are its arguments)
  runCommand(
      {"sh", "-c",
       "for i in 0 1 2 3 4 5 6 7; do curl -s -o /dev/null -m 60 -H 'Expect:' -H 'Sec-Fetch-Site: cross-site' "
       "-X POST -T \"$1\" \"$2/u$i.png\" & done; wait",
       "sh", body, origin() + "/file/" + lines["doc"] + "/0"});
  const long peak = statusKiB(pid, "VmHWM:");
  unlink(body.c_str());
  ASSERT_GT(before, 0);
  EXPECT_LT(peak - before, 8 * 1024) << "KiB more at the peak than before the uploads";
  EXPECT_EQ(curl({"-o", "/dev/null", "-w", "%{http_code}", origin() + "/doc/" + lines["doc"] + "/1/7"}),
            "404")
      << "nothing was uploaded";
}

// A ".txt" file served through the text-file page was read and converted
// whole: a 64 MiB file raised the server's memory by hundreds of MiB. Blanks
// in pairs all through the file meet the pieces' edges, where the HTML must
// stay what the whole text gives.
TEST_F(ServedFixture, LargeTextFilePageIsStreamedInBoundedMemory) {
  std::string text;
  for (int i = 0; text.size() < 64u * 1024 * 1024; ++i)
    text += "line " + std::to_string(i) + ":  a < b &  c" + std::string(i % 4, ' ') + (i % 3 ? "\n" : "\r\n");
  const std::string file = folder + "/big.txt", got = folder + "/big.html";
  std::ofstream(file, std::ios::binary) << text;
  std::string page;
  {
    std::ifstream in(QUENVEL_BINARY_DIR "/Data/html/textfile.html", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::string html;
    appendTextAsHtml(text.data(), text.size(), html);
    TemplateValues values{{"body", html}};
    expandTemplate(all.str(), values, page);
  }
  text.clear();
  resetPeakMemory(pid);
  const long before = statusKiB(pid, "VmRSS:");
  EXPECT_EQ(curl({"-o", got, "-w", "%{http_code}", origin() + "/file/big.txt?dbid=" + lines["doc"]}), "200");
  const long peak = statusKiB(pid, "VmHWM:");
  ASSERT_GT(before, 0);
  EXPECT_LT(peak - before, 16 * 1024) << "KiB more at the peak than before the answer";
  std::ifstream in(got, std::ios::binary);
  std::ostringstream received;
  received << in.rdbuf();
  EXPECT_EQ(received.str().size(), page.size());
  EXPECT_TRUE(received.str() == page) << "the page differs from the template filled with the whole text";
  unlink(file.c_str());
  unlink(got.c_str());
}

}  // namespace
