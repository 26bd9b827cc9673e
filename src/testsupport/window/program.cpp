/*
 * Installs and starts the program as a child process, collects what it writes to standard error,
 * and then watches and drives it from outside through the X server, xdotool and XTest. A
 * PrivateInstall comes first, because a ProgramRun takes its program, folder and runtime directory
 * from it. The window, pixel and clipboard helpers share no connection: each opens the display for
 * one call and gives an empty or zero result when that fails. Waits poll against a deadline. The
 * one state kept between the input helpers is the table of bound keys, filled by bindKeysFor and
 * read by typeText.
 */
#include "testsupport/window/program.h"

// Before the X11 headers, whose macro None would clash with the test framework's names.
#include <gtest/gtest.h>

#include "core/inipropsimple.h"
#include "testsupport/command.h"
#include "testsupport/window/pump.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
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
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

extern char** environ;

namespace {

// The steady clock keeps the deadlines right when the system time is changed during a wait.
long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PrivateInstall::PrivateInstall() {
  root = folder.path();
  program = root + "/quenvel";
  data = root + "/Data/";
  runtime = root + "/run";
  std::string built = std::string(QUENVEL_BINARY_DIR) + "/quenvel";
  // A hard link costs no copying but works only within one file system; across two it fails and
  // the program is copied instead. Data is copied in either case, so a run that changes its files
  // leaves the built ones alone.
  if (link(built.c_str(), program.c_str()) != 0) std::filesystem::copy_file(built, program);
  std::filesystem::copy(std::string(QUENVEL_BINARY_DIR) + "/Data", root + "/Data",
                        std::filesystem::copy_options::recursive);
  // Access for the owner alone, as the XDG rules demand of a runtime directory.
  mkdir(runtime.c_str(), 0700);
}

ProgramRun::ProgramRun(const PrivateInstall& install, const std::vector<std::string>& args,
                       const std::string& workingFolder, const RunOptions& options) {
  // The inherited environment, less what the run sets itself.
  auto setHere = [&options](const std::string& entry) {
    // The name keeps its "=", so that an entry is matched by its full name: "HOME=" does not match
    // an own "HOMEPAGE=/x". An inherited entry that the options also set is dropped, which leaves
    // the program one value for it.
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
  // These pointers lead into the strings of env, as those of argv do into argStore: neither vector
  // may grow or change before posix_spawn has returned.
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
  // The actions run in this order in the child: the pipe's write end becomes its standard error
  // first, and only then are the two original descriptors closed. Standard output stays that of
  // the test.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::string folder = workingFolder.empty() ? install.root : workingFolder;
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // posix_spawn returns an error number rather than setting a negative pid. The -1 set here keeps
  // the later kill and waitpid calls, which all ask for pid > 0, from touching a process that is
  // not ours.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  errFd = fds[0];
  // Without this the read loop in readAvailable would block once the pipe is empty, instead of
  // returning to its caller's deadline.
  fcntl(errFd, F_SETFL, O_NONBLOCK);
}

// A program still running is killed and reaped before the last read, so that err is complete when
// it is searched for missing texts. Kill and wait are skipped after waitForExit has reaped the
// process, as its pid may by then belong to another one.
ProgramRun::~ProgramRun() {
  if (pid > 0 && !ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (errFd >= 0) {
    readAvailable(0);
    close(errFd);
  }
  // A text key that the program looked up and its table lacks fails the test that ran it.
  EXPECT_EQ(err.find(missingTextLine), std::string::npos) << err;
}

void ProgramRun::readAvailable(int timeoutMs) {
  // The wait is for the first bytes only; after that everything at hand is taken without waiting.
  // With a negative descriptor poll ignores the entry and merely lets the timeout pass.
  pollfd p{errFd, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  ssize_t n;
  while ((n = read(errFd, buffer, sizeof buffer)) > 0) err.append(buffer, size_t(n));
}

// Searches all output since the start, so text that came before the call counts too: to wait for a
// second occurrence, pass a count of 2. Occurrences may overlap, as the search goes on one
// character further: "aa" is found twice in "aaa".
bool ProgramRun::waitForText(const std::string& text, int timeoutMs, size_t count) {
  long long end = nowMs() + timeoutMs;
  auto found = [&] {
    size_t seen = 0;
    for (size_t at = err.find(text); at != std::string::npos && seen < count; at = err.find(text, at + 1))
      ++seen;
    return seen >= count;
  };
  while (!found()) {
    long long left = end - nowMs();
    if (left <= 0 || (ended && errFd < 0)) return false;
    // Slices of at most 100 ms let the loop notice the program's end, which waitForExit(0) checks
    // without waiting while also collecting the final output.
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
    if (pid > 0 && waitpid(pid, &raw, WNOHANG) == pid) {
      ended = true;
      // An exit code is kept as it is and a signal is added to 128, as shells do: a program ended
      // by SIGKILL (9) gives 137.
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      readAvailable(0);
      return true;
    }
    if (nowMs() >= end) return false;
    // Serves as the pause between two checks and also empties the pipe: a program that blocks on a
    // full pipe could never reach its exit.
    readAvailable(50);
  }
}

void ProgramRun::terminate() {
  // Only asks the program to end and does not wait; waitForExit then tells when it has and with
  // which status.
  if (pid > 0 && !ended) kill(pid, SIGTERM);
}

std::string readFile(const std::string& path) {
  // A file that cannot be opened gives the same empty string as an empty file; fileExists tells
  // them apart.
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
  areaStatistics({0, 0, 0, 0}, colour, tolerance, matching, distinct);
}

void areaStatistics(const WindowGeometry& area, unsigned colour, int tolerance, long& matching,
                    size_t& distinct) {
  // Set before anything can fail, so the caller reads zeros when the display does not open.
  matching = 0;
  distinct = 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  // A width or height of 0 stands for that of the whole screen. The area must lie within the
  // screen, since XGetImage raises an X error for one that reaches beyond it.
  int width = area.width > 0 ? area.width : attributes.width;
  int height = area.height > 0 ? area.height : attributes.height;
  XImage* image = XGetImage(display, root, area.x, area.y, width, height, AllPlanes, ZPixmap);
  std::set<unsigned long> colours;
  if (image) {
    auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
        // Colours are sampled at every fourth pixel of every fourth row, so 100 x 100 pixels give
        // 625 samples and a small detail may go uncounted. The matching count below looks at every
        // pixel.
        if (x % 4 == 0 && y % 4 == 0) colours.insert(pixel);
        // The tolerance holds for each channel by itself: with 0x336699 and 2, red may run from
        // 0x31 to 0x35. The red part of the wanted colour is not masked, so its bits above the
        // lower 24 must be zero.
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

std::string pageTokenOf(const std::string& base) {
  const std::string page =
      runCommand({"curl", "-s", "--max-time", "60", base + "/app/webhistory?dbid=0"}).out;
  const std::string mark = "<meta name=\"quenvel-token\" content=\"";
  const size_t at = page.find(mark);
  // No mark in the answer, as when curl could not fetch the page, gives an empty token.
  if (at == std::string::npos) return std::string();
  const size_t from = at + mark.size();
  return page.substr(from, page.find('"', from) - from);
}

// Hands each argument over whole, so a title or text with blanks stays one argument; the other
// overload splits a fixed command line with words().
std::string xdotool(std::initializer_list<std::string> args) {
  CommandResult r = runCommand(std::vector<std::string>{"xdotool"} + std::vector<std::string>(args));
  return r.out + r.err;
}

std::string xdotool(const std::string& fixedArgs) {
  CommandResult r = runCommand(std::vector<std::string>{"xdotool"} + words(fixedArgs));
  return r.out + r.err;
}

namespace {

// The process that made the window, as its toolkit names it (_NET_WM_PID); 0 when unnamed.
long windowPid(Display* display, unsigned long window) {
  Atom property = XInternAtom(display, "_NET_WM_PID", False), type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  // Xlib hands out items of format 32 as an array of long, also where a long has 64 bits, hence
  // the cast to long and not to a 32-bit type.
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32 && count == 1)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

// The visible windows whose title contains `name`, in xdotool's order, but
// none of this process: a test's own window of the same title (one whose
// deletion is still pending) is never the program's.
std::vector<unsigned long> programWindows(const std::string& name) {
  std::vector<unsigned long> windows;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return windows;
  std::istringstream lines(xdotool({"search", "--onlyvisible", "--name", name}));
  // xdotool's output may hold error text as well as ids; strtoul turns a line that is no number
  // into 0, which is skipped. A window that names no process has pid 0 and is kept.
  for (std::string line; std::getline(lines, line);)
    if (unsigned long id = std::strtoul(line.c_str(), nullptr, 10); id && windowPid(display, id) != getpid())
      windows.push_back(id);
  XCloseDisplay(display);
  return windows;
}

}  // namespace

unsigned long waitForWindow(const std::string& name, int timeoutMs) {
  long long end = nowMs() + timeoutMs;
  // Looks at least once, even with a timeout of 0, and gives 0 when no window turned up in time.
  do {
    std::vector<unsigned long> found = programWindows(name);
    if (!found.empty()) return found.front();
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
      // Menus and tooltips set override_redirect to bypass the window manager, which makes them
      // direct children of the root window. The size test leaves out 1 x 1 helper windows.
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
  // Taken before the keys are sent: a menu already open by then would count as old and the wait
  // would run out. The mnemonic follows only once the menu is up, as it would otherwise go to the
  // window itself. True means that the key was sent, not that the item has acted.
  std::set<unsigned long> before = popupWindows();
  xdotool("windowfocus --sync " + std::to_string(window));
  xdotool("key alt+f");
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
    // The position in the attributes is relative to the parent, which under a window manager can
    // be its frame, so the window's origin is translated to the root window.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &geometry.x, &geometry.y,
                          &child);
    geometry.width = attributes.width;
    geometry.height = attributes.height;
  }
  XCloseDisplay(display);
  return geometry;
}

std::vector<unsigned long> visibleWindows(const std::string& name) { return programWindows(name); }

namespace {

// The root window's property of the name as a list of windows.
std::vector<unsigned long> rootWindowList(const char* name) {
  std::vector<unsigned long> windows;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return windows;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 4096 windows are read. A missing property comes back
  // with format 0 and gives an empty list.
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, 4096,
                         False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    auto* list = reinterpret_cast<unsigned long*>(data);
    windows.assign(list, list + count);
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  return windows;
}

}  // namespace

WindowManager::WindowManager() {
  // One connection held for the whole scope: an X server that loses its last
  // client resets, and a client that connects meanwhile (the manager starting
  // up) fails to open the display.
  display = XOpenDisplay(nullptr);
  // A manager that ran before on this display leaves its check window named
  // on the root window when it ends (the server keeps the property): the wait
  // below would end at once, while this one is still taking over the screen
  // and moves the focus after the test has put it where it wants it.
  if (display) {
    XDeleteProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False));
    // Makes the server carry out the deletion before the manager starts; a request still waiting
    // in the buffer could later remove the new manager's own property.
    XSync(display, False);
  }
  char program[] = "openbox";
  char option[] = "--sm-disable";
  char* argv[] = {program, option, nullptr};
  if (posix_spawnp(&pid, "openbox", nullptr, nullptr, argv, environ) != 0) {
    pid = -1;
    return;
  }
  // The manager counts as ready once it has put its check window on the root window; after 20
  // seconds without one, ready stays false.
  long long end = nowMs() + 20000;
  while (!(ready = !rootWindowList("_NET_SUPPORTING_WM_CHECK").empty()) && nowMs() < end) usleep(50000);
}

WindowManager::~WindowManager() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  // Closed last, so that the server still has a client while the manager ends.
  if (display) XCloseDisplay(display);
}

// The window manager keeps this list from bottom to top, so the last entry is the topmost window.
std::vector<unsigned long> stackingOrder() { return rootWindowList("_NET_CLIENT_LIST_STACKING"); }

unsigned long transientFor(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  Window owner = 0;
  if (!XGetTransientForHint(display, window, &owner)) owner = 0;
  XCloseDisplay(display);
  return owner;
}

namespace {

std::vector<unsigned> codePoints(const std::string& utf8) {
  std::vector<unsigned> points;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Takes the payload bits of the lead byte; the loop then adds six bits for each following
    // byte. For C3 A9 the length is 2 and the mask 0x1F, which leaves 3, and 3 * 64 + 0x29 is
    // 0xE9. The input must be valid UTF-8; only a sequence cut off at the end is guarded against.
    unsigned point = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length && i + k < utf8.size(); ++k)
      point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points.push_back(point);
    i += length;
  }
  return points;
}

// The spare keys bindKeysFor gave to characters, by code point.
std::map<unsigned, int>& boundKeys() {
  // Lives as long as the test program, so a character bound once keeps its key for later calls.
  static std::map<unsigned, int> keys;
  return keys;
}

// Presses and releases the character's own key through XTest; a character
// that has none goes through xdotool's scratch key.
void pressBoundKey(unsigned point) {
  auto bound = boundKeys().find(point);
  Display* display = bound == boundKeys().end() ? nullptr : XOpenDisplay(nullptr);
  if (!display) {
    char name[16];
    // xdotool accepts a code point as a key name: 0x20AC becomes "U20AC".
    std::snprintf(name, sizeof name, "U%04X", point);
    xdotool(std::string("key ") + name);
    return;
  }
  XTestFakeKeyEvent(display, unsigned(bound->second), True, 0);
  XTestFakeKeyEvent(display, unsigned(bound->second), False, 0);
  XSync(display, False);
  XCloseDisplay(display);
  usleep(60000);  // the pace of xdotool's typing
}

}  // namespace

void bindKeysFor(const std::string& utf8) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  int low = 0, high = 0, perCode = 0;
  XDisplayKeycodes(display, &low, &high);
  KeySym* map = XGetKeyboardMapping(display, KeyCode(low), high - low + 1, &perCode);
  std::vector<int> spare;
  for (int code = low; map && code <= high; ++code) {
    bool empty = true;
    // The table holds perCode symbols for each key code, starting at low: with low 8 and perCode
    // 7, code 10 has entries 14 to 20. A key is spare when all of its entries are empty.
    for (int k = 0; k < perCode; ++k) empty = empty && map[(code - low) * perCode + k] == NoSymbol;
    if (empty) spare.push_back(code);
  }
  if (map) XFree(map);
  for (unsigned point : codePoints(utf8)) {
    // Characters left without a key when the spare ones run out are still typed, through the
    // fallback in pressBoundKey.
    if (point < 0x80 || boundKeys().count(point) || spare.empty()) continue;
    // The character on the key's first two levels, as xdotool binds its scratch key.
    KeySym symbols[2] = {KeySym(0x1000000 | point), KeySym(0x1000000 | point)};
    // X names a Unicode character by its code point plus 0x1000000, so 0xE9 becomes 0x10000E9.
    XChangeKeyboardMapping(display, spare.front(), 2, symbols, 1);
    boundKeys()[point] = spare.front();
    spare.erase(spare.begin());
  }
  XSync(display, False);
  XCloseDisplay(display);
}

void typeText(const std::string& utf8) {
  std::string plain;
  // ASCII is gathered to be typed in one xdotool call and must go out before any other key to keep
  // the order: "ab", 0xE9, "c" becomes a typed "ab", a key press and a typed "c".
  auto flush = [&] {
    if (!plain.empty()) xdotool({"type", "--delay", "60", plain});
    plain.clear();
  };
  for (unsigned point : codePoints(utf8)) {
    if (point == '\n') {
      flush();
      xdotool("key Return");
    } else if (point < 0x80) {
      plain += char(point);
    } else {
      flush();
      pressBoundKey(point);
    }
  }
  flush();
}

void clearClipboard() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), None, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  // This program, when it owned the clipboard, has been told it lost it.
  settleClipboard();
}

std::string clipboardText(int timeoutMs) {
  std::string text;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return text;
  // The owner delivers its answer as a property on a window of the asker; this one is never
  // mapped, so it does not show.
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom property = XInternAtom(display, "QUENVEL_TEST_CLIPBOARD", False);
  long long end = nowMs() + timeoutMs;
  bool answered = false;
  while (!answered && nowMs() < end) {
    if (XGetSelectionOwner(display, clipboard) == None) {
      usleep(50000);
      continue;
    }
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);
    long long asked = nowMs();
    // An owner that stays silent for three seconds is asked again. This inner wait does not look
    // at the outer deadline, so the call can last up to about three seconds longer than timeoutMs.
    while (nowMs() < asked + 3000) {
      XEvent event;
      if (!XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) {
        usleep(20000);
        continue;
      }
      // The owner refused or could not give UTF-8 text; the outer loop asks again while time is
      // left.
      if (event.xselection.property == None) break;
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      // Reads up to 4 MiB, as the length counts units of four bytes, and deletes the property once
      // it is read to its end.
      if (XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                             &count, &after, &data) == Success &&
          data) {
        text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
      }
      answered = true;
      break;
    }
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return text;
}
