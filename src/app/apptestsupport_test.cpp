/*
 * Lets tests run the built program as a separate process on an X11 display and observe it from
 * outside. PrivateInstall lays out a throwaway folder with the program and its data; ProgramRun
 * starts the program there, gathers its stderr through a pipe and polls for a text or for the
 * exit. The free functions watch and drive the screen: Xlib reads windows and pixels, while
 * xdotool finds windows and sends keys. Waiting is done by polling up to a deadline taken from
 * nowMs().
 */
#include "apptestsupport_test.h"

// Before the X11 headers, whose macro None would clash with the test framework's names.
#include <gtest/gtest.h>

#include "core/inipropsimple.h"
#include "core/testcommand.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

extern char** environ;

namespace {

int run(const std::string& command) { return std::system(command.c_str()); }

long long nowMs() {
  using namespace std::chrono;
  // The steady clock keeps timeouts right when the system time is changed.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PrivateInstall::PrivateInstall() {
  char pattern[] = "/tmp/quenvel-apptest-XXXXXX";
  root = mkdtemp(pattern);
  program = root + "/quenvel";
  data = root + "/Data/";
  runtime = root + "/run";
  std::string built = std::string(QUENVEL_BINARY_DIR) + "/quenvel";
  // A hard link avoids copying the binary but works only within one file system; cp takes over
  // when linking fails.
  if (link(built.c_str(), program.c_str()) != 0) run("cp '" + built + "' '" + program + "'");
  run("cp -r '" + std::string(QUENVEL_BINARY_DIR) + "/Data' '" + root + "/Data'");
  // This becomes the run's XDG_RUNTIME_DIR, which must be accessible to its owner alone.
  mkdir(runtime.c_str(), 0700);
}

PrivateInstall::~PrivateInstall() {
  // The variable's presence is what counts, so even an empty value keeps the folder for
  // inspection.
  if (!std::getenv("QUENVEL_KEEP_TEST_FOLDERS")) run("rm -rf '" + root + "'");
}

ProgramRun::ProgramRun(const PrivateInstall& install, const std::vector<std::string>& args,
                       const std::string& workingFolder, const RunOptions& options) {
  // The inherited environment, less what the run sets itself.
  auto setHere = [&options](const std::string& entry) {
    // The name keeps its "=" so that only whole names match: "LANG=C" gives "LANG=", which matches
    // an own "LANG=de" but not "LANGUAGE=de".
    std::string name = entry.substr(0, entry.find('=') + 1);
    if (name == "XDG_RUNTIME_DIR=") return true;
    for (const std::string& own : options.env)
      if (own.rfind(name, 0) == 0) return true;
    return false;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!setHere(*e)) env.push_back(*e);
  env.push_back("XDG_RUNTIME_DIR=" + install.runtime);
  if (!options.interactive) env.push_back("QUENVEL_NONINTERACTIVE=1");
  env.insert(env.end(), options.env.begin(), options.env.end());
  env.push_back("QUENVEL_TRACE_STARTUP=1");
  // WebKit as root under Xvfb: no sandbox (bubblewrap cannot start), no GPU compositing.
  env.push_back("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1");
  env.push_back("WEBKIT_DISABLE_COMPOSITING_MODE=1");
  std::vector<char*> envp, argv;
  // These pointers lead into the strings themselves, so env must stay unchanged from here until
  // the spawn; the same holds for argStore below.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string& program = options.program.empty() ? install.program : options.program;
  std::vector<std::string> argStore{program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stderr becomes the write end of the pipe. Both original descriptors are then
  // closed in the child, leaving descriptor 2 as its one hold on the pipe; stdout stays inherited.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::string folder = workingFolder.empty() ? install.root : workingFolder;
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // A pid of -1 marks a failed start. The other methods test for pid > 0, since kill() with -1
  // would signal all processes it may reach.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // While the parent kept its own write end open, the pipe could not report end of file after the
  // child is gone.
  close(fds[1]);
  errFd = fds[0];
  // Lets readAvailable() drain the pipe and return when it is empty instead of blocking in read().
  fcntl(errFd, F_SETFL, O_NONBLOCK);
}

ProgramRun::~ProgramRun() {
  // A child already reaped is left alone, because its pid may since belong to another process.
  if (pid > 0 && !ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (errFd >= 0) {
    // Picks up the last output, so that the check below sees it too.
    readAvailable(0);
    close(errFd);
  }
  // A text key that the program looked up and its table lacks fails the test that ran it.
  EXPECT_EQ(err.find(missingTextLine), std::string::npos) << err;
}

void ProgramRun::readAvailable(int timeoutMs) {
  pollfd p{errFd, POLLIN, 0};
  // The timeout covers just the wait for the first data; 0 takes what is already there.
  if (poll(&p, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  ssize_t n;
  while ((n = read(errFd, buffer, sizeof buffer)) > 0) err.append(buffer, size_t(n));
}

bool ProgramRun::waitForText(const std::string& text, int timeoutMs) {
  long long end = nowMs() + timeoutMs;
  // Searches all output gathered so far, so a text printed before the call is found at once.
  while (err.find(text) == std::string::npos) {
    long long left = end - nowMs();
    if (left <= 0 || (ended && errFd < 0)) return false;
    // Waits in slices of at most 100 ms, so the loop also gets to notice the child's exit: with
    // 250 ms left it waits up to 100 before looking again.
    readAvailable(int(std::min<long long>(left, 100)));
    if (!ended) waitForExit(0);
  }
  return true;
}

bool ProgramRun::waitForExit(int timeoutMs) {
  if (ended) return true;
  long long end = nowMs() + timeoutMs;
  for (;;) {
    int raw = 0;
    // WNOHANG returns at once while the child runs. The deadline is tested after this, so a
    // timeout of 0 still makes one check.
    if (pid > 0 && waitpid(pid, &raw, WNOHANG) == pid) {
      ended = true;
      // Follows the shell's convention: exit code 3 gives 3, death by SIGKILL (9) gives 137.
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      readAvailable(0);
      return true;
    }
    if (nowMs() >= end) return false;
    // Reading while waiting also keeps the pipe from filling up, which would block the child in a
    // write to stderr and delay its exit.
    readAvailable(50);
  }
}

void ProgramRun::terminate() {
  // Only asks the program to end; waitForExit() or the destructor collects it.
  if (pid > 0 && !ended) kill(pid, SIGTERM);
}

std::string readFile(const std::string& path) {
  // A file that cannot be opened yields an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool fileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

void screenStatistics(unsigned colour, int tolerance, long& matching, size_t& distinct) {
  matching = 0;
  distinct = 0;
  Display* display = XOpenDisplay(nullptr);
  // Without a display both results stay 0.
  if (!display) return;
  Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  std::set<unsigned long> colours;
  if (image) {
    auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    for (int y = 0; y < attributes.height; ++y)
      for (int x = 0; x < attributes.width; ++x) {
        unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
        // Samples one pixel in sixteen to keep the set cheap, so a colour lying between the
        // samples is not counted as distinct. The match below tests each pixel.
        if (x % 4 == 0 && y % 4 == 0) colours.insert(pixel);
        // The tolerance applies to each channel by itself: with 2, 0x356799 matches 0x336699, as
        // red differs by 2, green by 1 and blue by 0.
        if (near(int(pixel >> 16), int(colour >> 16)) &&
            near(int((pixel >> 8) & 255), int((colour >> 8) & 255)) &&
            near(int(pixel & 255), int(colour & 255)))
          ++matching;
      }
    XDestroyImage(image);
  }
  distinct = colours.size();
  XCloseDisplay(display);
}

std::string xdotool(const std::string& args) { return runCommand("xdotool " + args + " 2>&1"); }

unsigned long waitForWindow(const std::string& name, int timeoutMs) {
  long long end = nowMs() + timeoutMs;
  do {
    std::string found = xdotool("search --onlyvisible --name " + shellQuote(name));
    // Parsing stops at the end of the first number, so the first window listed wins. Empty output
    // or an error message gives 0, which counts as not found.
    unsigned long id = std::strtoul(found.c_str(), nullptr, 10);
    if (id != 0) return id;
    usleep(50000);
  } while (nowMs() < end);
  return 0;
}

std::set<unsigned long> popupWindows() {
  std::set<unsigned long> popups;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return popups;
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      // Override-redirect windows are those a window manager leaves alone, such as menus and
      // tooltips. They stay direct children of the root, so one level of the tree is enough; tiny
      // helper windows are left out by size.
      if (XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect &&
          attributes.map_state == IsViewable && attributes.width > 1 && attributes.height > 1)
        popups.insert(children[i]);
    }
    XFree(children);
  }
  XCloseDisplay(display);
  return popups;
}

bool waitForNewPopup(const std::set<unsigned long>& before, int timeoutMs) {
  long long end = nowMs() + timeoutMs;
  do {
    for (unsigned long window : popupWindows())
      if (!before.count(window)) return true;
    usleep(50000);
  } while (nowMs() < end);
  return false;
}

bool chooseFileMenuItem(unsigned long window, const std::string& mnemonicKey) {
  // Taken before the key press, or the opened menu would already be in the set and never count as
  // new.
  std::set<unsigned long> before = popupWindows();
  xdotool("windowfocus --sync " + std::to_string(window));
  xdotool("key alt+f");
  // The mnemonic must wait for the menu, since an earlier key would go to the window itself.
  if (!waitForNewPopup(before, 20000)) return false;
  xdotool("key " + mnemonicKey);
  return true;
}

WindowGeometry windowGeometry(unsigned long window) {
  WindowGeometry geometry;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return geometry;
  XWindowAttributes attributes;
  Window child = 0;
  if (XGetWindowAttributes(display, window, &attributes)) {
    // The position in the attributes is relative to the parent, which may be the window manager's
    // frame. Translating the window's own corner (0, 0) gives root coordinates instead.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &geometry.x, &geometry.y,
                          &child);
    geometry.width = attributes.width;
    geometry.height = attributes.height;
  }
  XCloseDisplay(display);
  return geometry;
}

std::vector<unsigned long> visibleWindows(const std::string& name) {
  std::vector<unsigned long> windows;
  std::istringstream lines(xdotool("search --onlyvisible --name " + shellQuote(name)));
  // Takes one id per line and drops lines that parse as 0, such as error text.
  for (std::string line; std::getline(lines, line);)
    if (unsigned long id = std::strtoul(line.c_str(), nullptr, 10)) windows.push_back(id);
  return windows;
}

namespace {

// Whether a window manager has announced itself on the display's root window.
bool windowManagerRuns(Display* display) {
  // True asks for an existing atom only, so None means that no client has ever named this
  // property.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The call succeeds for an absent property too, with type None, so type and count are tested as
  // well.
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                  &type, &format, &count, &after, &data) == Success &&
               type != None && count > 0;
  if (data) XFree(data);
  return found;
}

}  // namespace

WindowManager::WindowManager() {
  // One connection held for the whole scope: an X server that loses its last
  // client resets, and a client connecting meanwhile (the manager) fails.
  display = XOpenDisplay(nullptr);
  if (!display) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char name[] = "openbox";
  char* argv[] = {name, nullptr};
  if (posix_spawnp(&pid, "openbox", &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The manager needs time to announce itself, so this looks every 20 ms for up to 20 seconds;
  // isReady keeps the last answer.
  long long end = nowMs() + 20000;
  while (pid > 0 && !(isReady = windowManagerRuns(display)) && nowMs() < end) usleep(20000);
}

WindowManager::~WindowManager() {
  // The manager is stopped and reaped before the held connection closes, so the server does not
  // lose its last client under it.
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  if (display) XCloseDisplay(display);
}
