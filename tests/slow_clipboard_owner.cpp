// Test support (not installed): an owner of the X11 CLIPBOARD that answers
// late, for the tests of what a read does when the clipboard changes hands
// while it waits.
//
//   slow_clipboard_owner SLOW NEXT
//
// It takes the clipboard and offers SLOW as UTF8_STRING and as text/html,
// answering TARGETS at once. The first request for SLOW is held back: it
// starts xclip offering NEXT as text, and answers (late) once the X server has
// told it that the clipboard went to xclip. It keeps xclip running until its
// standard input ends, then ends xclip and exits.
//
// It prints, flushed at once: "owner" once it owns the clipboard, "request
// TARGET" when the request it holds back arrived, "answered" once that
// answer has been sent to the X server. It exits 1 when it cannot own the
// clipboard or start xclip.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace {

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// xclip offering `text` on the clipboard; its pid, 0 when it did not start.
pid_t startXclip(const std::string& text) {
  int in[2];
  if (pipe(in) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("xclip"), const_cast<char*>("-quiet"), const_cast<char*>("-selection"),
                  const_cast<char*>("clipboard"), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xclip", &actions, nullptr, argv, environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // xclip takes the clipboard once its input has ended.
  if (pid && write(in[1], text.data(), text.size()) != ssize_t(text.size())) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = 0;
  }
  close(in[1]);
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string slow = argv[1], next = argv[2];
  signal(SIGPIPE, SIG_IGN);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom targets = XInternAtom(display, "TARGETS", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom html = XInternAtom(display, "text/html", False);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboard) != window) return 1;
  say("owner");

  auto reply = [&](const XSelectionRequestEvent& request, Atom property) {
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.display = display;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.property = property;
    notify.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &notify);
  };
  auto answerText = [&](const XSelectionRequestEvent& request) {
    const Atom property = request.property == None ? request.target : request.property;
    XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(slow.data()), int(slow.size()));
    reply(request, property);
  };

  XSelectionRequestEvent held{};
  bool holding = false, answered = false;
  pid_t xclip = 0;
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == SelectionRequest) {
        const XSelectionRequestEvent& request = event.xselectionrequest;
        const Atom property = request.property == None ? request.target : request.property;
        if (request.target == targets) {
          const Atom offered[] = {targets, utf8, html};
          XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(offered), 3);
          reply(request, property);
        } else if ((request.target == utf8 || request.target == html) && !holding && !answered) {
          held = request;
          holding = true;
          char* name = XGetAtomName(display, request.target);
          say(std::string("request ") + (name ? name : "?"));
          if (name) XFree(name);
          xclip = startXclip(next);
          if (!xclip) return 1;
        } else if (request.target == utf8 || request.target == html) {
          answerText(request);
        } else {
          reply(request, None);
        }
        XFlush(display);
      } else if (event.type == SelectionClear && event.xselectionclear.selection == clipboard && holding) {
        // The clipboard is xclip's now: the held request gets its answer late.
        answerText(held);
        XSync(display, False);
        holding = false;
        answered = true;
        say("answered");
      }
    }
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {0, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) {
      char buffer[64];
      if (read(0, buffer, sizeof buffer) <= 0) break;
    }
  }
  if (xclip) {
    kill(xclip, SIGTERM);
    waitpid(xclip, nullptr, 0);
  }
  XCloseDisplay(display);
  return 0;
}
