// The record that asks a main window to open a node or an address, carried
// as the client data of a queued menu command: cmd::openLocalUrl opens it in
// a new tab, cmd::openLocalUrlInWebWindow in a browser window of its own. The
// sender allocates it; the receiving handler owns and deletes it.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "core/commands.h"

struct OpenTarget {
  OpenTarget(const wxString& url, int32_t docSerial, int32_t groupId, int32_t nodeId)
      : url(url), docSerial(docSerial), groupId(groupId), nodeId(nodeId) {}

  wxString url;       // the address to open; empty when a node is meant
  int32_t docSerial;  // with an empty url: the serial of the node's Database; else 0
  int32_t groupId;    // with an empty url: the group to show the node in, 1 the whole tree; else 0
  int32_t nodeId;     // with an empty url: the node's id; else 0
};
