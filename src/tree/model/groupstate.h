// What the groups bar reads from and writes into its document, without a
// window: the bar's look ("Gsize", "GFname", "GFsize", the four panel colours
// and "Gbg"), its form ("Glay"), the groups in bar order ("grps") and each
// group's remembered tree state ("grpsel", "grpexp"). The page server's
// threads read and extend the same document, so every function here holds
// documentStoreLock for the reads and writes it makes.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "core/rgbcolour.h"

class Database;
class Node;

// The look of the bar's panels as the document stores it, and the bar's
// background.
struct GroupLook {
  int32_t width = -1;  // -1: the panel's natural width
  int32_t height = 25;
  wxString fontFace = "Arial";
  int32_t fontSize = 10;
  RgbColour text{0, 0, 0};
  RgbColour back{254, 250, 233};
  RgbColour selText{49, 106, 197};
  RgbColour selBack{238, 238, 250};
  RgbColour background;  // "Gbg"; null: the system's window colour
};

// The bar's look from an open document with a "Gsize" (a "Gsize" of fewer
// than two numbers is stored as "-1,25" first; a colour it lacks is the
// default's). A document without "Gsize" gets the defaults, stored into it
// with `systemBackground` as its "Gbg". A closed document (or none) gives
// the defaults and stores nothing.
GroupLook loadGroupLook(Database* db, const RgbColour& systemBackground);

// Whether the document asks for the horizontal bar ("Glay" 1).
bool groupsBarIsHorizontal(Database* db);

// The nodes of "grps" in order, ids without a node left out; none for a
// closed document.
std::vector<Node*> groupNodesOf(Database* db);

// The node of that id; null when the document (open) has none.
Node* groupNodeById(Database* db, int32_t id);

// A group's remembered tree state as its node stores it.
struct RememberedTree {
  int32_t selectedNodeId = 0;
  std::vector<int32_t> expandedIds;
};
RememberedTree rememberedTreeOf(Node* group);

// A node becomes a group: it remembers itself as the selected node and no
// expanded items.
void startGroupState(Node* group);
// A node leaves the bar: its remembered state goes.
void dropGroupState(Node* group);
// Forgets deleted nodes in a group's stored state: a deleted "grpsel" becomes
// the group's own id, and the first occurrence of each deleted id leaves
// "grpexp" (stored again only when it changed).
void forgetDeletedInGroup(Node* group, const std::vector<int32_t>& deletedIds);
// Writes the remembered state, each value only when it differs from the stored one.
void storeGroupState(Node* group, const RememberedTree& state);
// Writes "grps" when `order` differs from it; true when written.
bool storeGroupOrder(Database* db, const std::vector<int32_t>& order);

// What a group panel shows: the node's caption and icon name.
struct GroupLabel {
  wxString caption;
  wxString iconName;
};
GroupLabel groupLabelOf(Node* group);
