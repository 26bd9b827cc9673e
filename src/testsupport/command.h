// Test support: running a peer program (sqlite3, curl, python3, ...) from an
// argument vector, never through a shell string, and taking what it wrote.
#pragma once

#include <string>
#include <vector>

struct CommandResult {
  int exitCode = -1;  // -1 when the program could not start or did not exit normally
  std::string out;
  std::string err;
};

// Runs argv[0] (looked up in PATH) with the arguments, `input` on its
// standard input, and waits for it to end. A pipeline or redirection is
// written as {"sh", "-c", "SCRIPT", "sh", ARG...} with the values as the
// script's positional parameters, so that no value is read as shell syntax.
CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input = {});

// Whether a program of that name is on PATH.
bool haveProgram(const std::string& name);

// The words of a fixed argument text a test writes ("-X DELETE -d a=1"), split
// at spaces; there is no quoting, so a word with a space goes in a word of its own.
std::vector<std::string> words(const std::string& text);

// The argument vector with more arguments after it.
std::vector<std::string> operator+(std::vector<std::string> first, const std::vector<std::string>& more);
