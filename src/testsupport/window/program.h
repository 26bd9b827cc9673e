// Support for the shell's tests: a private installation (a hard link or copy
// of the program beside a copy of the build's Data folder, since the data
// folder is found beside the executable), a private runtime folder for the
// single-instance socket, and runs of the real program with its standard
// error read back.
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "testsupport/scratchfolder.h"

// How long a test waits for the program to reach a point of its start-up: a
// cold WebKit start on a machine loaded many times over its CPUs takes minutes.
constexpr int startMs = 200000;

struct PrivateInstall {
  PrivateInstall();
  ScratchFolder folder{"apptest"};
  std::string root;     // the private folder; ends without "/"
  std::string program;  // root + "/quenvel"
  std::string data;     // root + "/Data/"
  std::string runtime;  // root + "/run" (mode 0700), the XDG_RUNTIME_DIR of the runs
};

// How a run is started: `interactive` leaves QUENVEL_NONINTERACTIVE unset, so
// that the program's dialogs really open; `env` adds NAME=VALUE entries, each
// in place of an inherited one of that name; `program` runs another
// executable than the installation's (its runtime folder stays the same).
struct RunOptions {
  bool interactive = false;
  std::vector<std::string> env;
  std::string program;
};

class ProgramRun {
 public:
  // Starts the program of `install` with the arguments in the working folder.
  ProgramRun(const PrivateInstall& install, const std::vector<std::string>& args,
             const std::string& workingFolder = {}, const RunOptions& options = {});
  // Kills the program when it still runs. A text key that it reported
  // missing from its text table fails the running test.
  ~ProgramRun();
  // Reads standard error until it holds `text` (`count` times) or the time is up.
  bool waitForText(const std::string& text, int timeoutMs, size_t count = 1);
  // Waits for the process to end; false when it still runs after the time.
  bool waitForExit(int timeoutMs);
  void terminate();  // SIGTERM: a close request
  int exitCode() const { return status; }
  int processId() const { return int(pid); }
  const std::string& errorText() const { return err; }

 private:
  void readAvailable(int timeoutMs);
  pid_t pid = -1;
  int errFd = -1;
  int status = -1;
  bool ended = false;
  std::string err;
};

std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// Counts the pixels of the root window within `tolerance` of the colour (0xRRGGBB),
// and the distinct colours seen in a coarse sample of the screen.
void screenStatistics(unsigned colour, int tolerance, long& matching, size_t& distinct);

// The page-script token of the program whose page server is at `base`
// ("http://localhost:PORT"), as its pages carry it (read from its web-history
// page); empty when it cannot be read. A local client sends it in the header
// "X-Quenvel-Token" to act as the program's own page script does.
std::string pageTokenOf(const std::string& base);

// ---- the X display of the window tests (xvfb-run gives each test program its own)

// xdotool with the arguments; its output (standard error included). The text
// form is for fixed arguments the test writes ("key ctrl+a Delete"), split at
// spaces; a value (a window name, text to type) goes in the list form.
std::string xdotool(const std::string& fixedArgs);
std::string xdotool(std::initializer_list<std::string> args);
// The first visible window whose title contains `name`, waiting up to the
// time for it; 0 when there is none by then. Windows of the test program
// itself are never found.
unsigned long waitForWindow(const std::string& name, int timeoutMs);
// The mapped override-redirect windows (menus, pop-ups) on the display.
std::set<unsigned long> popupWindows();
// Waits until a pop-up that is not in `before` is mapped; false after the time.
bool waitForNewPopup(const std::set<unsigned long>& before, int timeoutMs);
// Picks an item of the File menu of the window as a user does: Alt+F opens
// the menu, and once it is on the screen the item's mnemonic key is pressed.
// False when the menu did not open.
bool chooseFileMenuItem(unsigned long window, const std::string& mnemonicKey);
// The window's place and size on the screen (its frame, when a window
// manager decorates it, is not included).
struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};
WindowGeometry windowGeometry(unsigned long window);
// screenStatistics for a rectangle of the screen ({0, 0, 0, 0}: all of it).
void areaStatistics(const WindowGeometry& area, unsigned colour, int tolerance, long& matching,
                    size_t& distinct);
// Every visible window whose title contains `name`, in the order xdotool
// lists them, the test program's own left out.
std::vector<unsigned long> visibleWindows(const std::string& name);

// A window manager (openbox) on the test's display for as long as it lives,
// as a user has one: it decorates, stacks and focuses the windows.
class WindowManager {
 public:
  WindowManager();
  ~WindowManager();
  bool running() const { return ready; }

 private:
  pid_t pid = -1;
  bool ready = false;
  struct _XDisplay* display = nullptr;  // held open while the manager runs
};
// The managed windows from the bottom of the stack to the top, as the
// window manager reports them (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> stackingOrder();
// The window a dialog is transient for (WM_TRANSIENT_FOR); 0 when none.
unsigned long transientFor(unsigned long window);

// Binds every character of the UTF-8 text that has no key to a spare key of
// the display's keyboard map (keysym "U" + its code point). Call before the
// program starts: xdotool then types such characters with their own key
// instead of re-binding a scratch key for each one, a race that loses
// characters on a loaded machine.
void bindKeysFor(const std::string& utf8);
// Types the text with real key events: plain ASCII with xdotool's type, a
// line feed as Return, other characters by their keysym (see bindKeysFor).
void typeText(const std::string& utf8);
// Gives up the CLIPBOARD selection, so that the next read sees only a new copy.
void clearClipboard();
// The CLIPBOARD selection's text as UTF-8, waiting up to the time for an
// owner to answer; empty when none did.
std::string clipboardText(int timeoutMs);
