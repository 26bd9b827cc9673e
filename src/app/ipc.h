// The single-instance channel: the toolkit's IPC classes over a Unix-domain
// socket file named after the service in a per-user folder of mode 0700
// ($XDG_RUNTIME_DIR, else /tmp/quenvel-<uid>). One topic, "file": the client
// executes the path text, the server queues command 1426 with it to the top
// window.
#pragma once

#include <wx/ipc.h>
#include <wx/string.h>

#include "core/commands.h"

// The only topic of the service.
extern const wxString ipcTopic;

// The per-user folder of the socket file and the instance lock, with a
// trailing separator: $XDG_RUNTIME_DIR when it is set and ours, else
// /tmp/quenvel-<uid> (made 0700). Empty when the folder is missing and
// cannot be made, is not a folder (a link counts as not), belongs to another
// user, or is open to group or others.
wxString ipcFolder();
// Whether `folder` (no trailing separator needed) is a real folder owned by
// `uid` without group or other permissions.
bool isPrivateFolder(const wxString& folder, unsigned uid);
// The service address for the toolkit: ipcFolder() + the service name; empty
// without a folder.
wxString ipcServicePath(const wxString& serviceName);

class DDEConnection : public wxConnection {
 public:
  // Queues the text as command 1426 to the application's top window when it
  // is a frame; true in every case.
  bool OnExec(const wxString& topic, const wxString& data) override;
};

class DDEServer : public wxServer {
 public:
  // A connection for the topic "file" (exact); none for any other topic.
  wxConnectionBase* OnAcceptConnection(const wxString& topic) override;
};

class DDEClient : public wxClient {
 public:
  wxConnectionBase* OnMakeConnection() override;
};

// Connects to the service and executes the path on the topic "file"; false
// when no connection was made or the exchange failed. A server that does not
// answer within `patienceMs` counts as no connection.
bool handOverPath(const wxString& servicePath, const wxString& path, int patienceMs = 3000);
// The path as handed over: empty stays empty; otherwise made absolute
// against `workingFolder` with ".", ".." and a leading "~" folded.
wxString absoluteHandOverPath(const wxString& path, const wxString& workingFolder);
