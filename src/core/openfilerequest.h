// The record that cmd::openLink ("open this link or file") carries to a main
// window as its client data; the receiving window deletes it.
#pragma once

#include <wx/string.h>

#include "core/commands.h"

struct OpenFileRequest {
  OpenFileRequest(const wxString& path, const wxString& args, const wxString& workDir)
      : path(path), args(args), workDir(workDir) {}

  wxString path;     // still percent-encoded as in the URL; the receiver decodes it
  wxString args;     // arguments for a program to start; may be empty
  wxString workDir;  // the working folder; may be empty
  // Sent by an "open link in the browser" command: a web address goes to the
  // browser, a file to its default application; nothing is started as a program.
  bool neverRun = false;
};
