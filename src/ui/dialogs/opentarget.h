// The record that asks a main window to open a node or an address: command
// 1413 opens it in a new tab, 1414 in a browser window. The sender allocates
// it and posts it as the command's client data; the receiving window deletes it.
#pragma once

#include <cstdint>

#include <wx/string.h>

struct OpenTarget {
  OpenTarget(const wxString& url, int32_t docSerial, int32_t groupId, int32_t nodeId)
      : url(url), docSerial(docSerial), groupId(groupId), nodeId(nodeId) {}

  wxString url;       // the address to open; empty when a node is meant
  int32_t docSerial;  // with an empty url: the serial of the node's document; else 0
  int32_t groupId;    // with an empty url: the group to show the node in (1 the root); else 0
  int32_t nodeId;     // with an empty url: the node; else 0
};

// The ids of the two commands that carry an OpenTarget.
inline constexpr int openInNewTabCommandId = 1413;
inline constexpr int openInWebWindowCommandId = 1414;
