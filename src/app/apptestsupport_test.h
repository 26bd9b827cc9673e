// Support for the shell's tests: a private installation (a hard link or copy
// of the program beside a copy of the build's Data folder, since the data
// folder is found beside the executable), a private runtime folder for the
// single-instance socket, and runs of the real program with its standard
// error read back.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct PrivateInstall {
  PrivateInstall();
  ~PrivateInstall();
  std::string root;     // the private folder; ends without "/"
  std::string program;  // root + "/quenvel"
  std::string data;     // root + "/Data/"
  std::string runtime;  // root + "/run" (mode 0700), the XDG_RUNTIME_DIR of the runs
};

class ProgramRun {
 public:
  // Starts the program of `install` with the arguments in the working folder.
  ProgramRun(const PrivateInstall& install, const std::vector<std::string>& args,
             const std::string& workingFolder = {});
  // Kills the program when it still runs. A text key that it reported
  // missing from its text table fails the running test.
  ~ProgramRun();
  // Reads standard error until it holds `text` or the time is up.
  bool waitForText(const std::string& text, int timeoutMs);
  // Waits for the process to end; false when it still runs after the time.
  bool waitForExit(int timeoutMs);
  void terminate();  // SIGTERM: a close request
  int exitCode() const { return status; }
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
