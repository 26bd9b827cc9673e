// Test support (header only, for *_test.cpp under Xvfb): another program,
// xclip, offering bytes on the X11 clipboard in one format, for as long as
// the object lives.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/pump.h"

extern char** environ;

class ClipboardOffer {
 public:
  // Offers `bytes` as `target` ("text/html", "image/png", ...), or as text in
  // xclip's own text formats when `target` is empty; waits until the X server
  // names xclip as the clipboard's owner with that target.
  ClipboardOffer(const std::string& bytes, const std::string& target) {
    const std::string path = scratch.file("offer");
    scratch.write("offer", bytes);
    std::vector<std::string> args = {"xclip", "-quiet", "-selection", "clipboard"};
    if (!target.empty()) args.insert(args.end(), {"-target", target});
    args.insert(args.end(), {"-in", path});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, "xclip", &actions, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    const std::string wanted = target.empty() ? "UTF8_STRING" : target;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid && std::chrono::steady_clock::now() < deadline) {
      // Bounded: until xclip has taken over, the owner asked may be this
      // process, which cannot answer while this thread waits.
      std::string targets =
          runCommand({"timeout", "2", "xclip", "-selection", "clipboard", "-out", "-target", "TARGETS"}).out;
      if (targets.find(wanted) != std::string::npos) {
        ready = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // While this thread waited for xclip, the X server told the program that
    // it no longer owns the clipboard (when an earlier test had copied): that
    // notice is handled now, before the test reads.
    if (ready) settleClipboard();
  }
  ~ClipboardOffer() {
    if (pid) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  ClipboardOffer(const ClipboardOffer&) = delete;
  ClipboardOffer& operator=(const ClipboardOffer&) = delete;

  bool ready = false;  // xclip owns the clipboard with the target

 private:
  pid_t pid = 0;
  ScratchFolder scratch{"clipboard"};  // the bytes xclip offers
};
