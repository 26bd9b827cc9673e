// The command ids of the page view's toolbars and menus and what the
// formatting ones send to the page script, without a window. The ids are
// private to the page view's event table.
#pragma once

#include <span>

#include "core/commands.h"

namespace pagecmd {
// The ids after the page toolbar's (core/commands.h).
enum : int {
  fontFace = 7,      // font toolbar: face box
  fontSizeBox = 8,   // font toolbar: size box
  fontDefaults = 9,  // font toolbar: the document-defaults drop-down
  projectFontBox = 10,
  selectionFont = 11,
  selectionFontSize = 12,
  textColour = 13,
  textColourChosen = 14,
  highlight = 15,
  highlightChosen = 16,
  bold = 17,
  italic = 18,
  underline = 19,
  customStyle = 20,
  removeFormat = 21,
  horizontalRule = 22,
  link = 23,
  unlink = 24,
  table = 25,
  table2x2 = 26,
  table2x3 = 27,
  table2x4 = 28,
  tableEditing = 29,
  indent = 30,
  unindent = 31,
  image = 33,
  unorderedList = 34,
  orderedList = 35,
  paragraph = 36,
  makeP = 37,
  makeDiv = 38,
  makePre = 39,
  makeH1 = 40,
  makeH6 = 45,
  undoBlocks = 46,
  removeClass = 47,
  addClass = 48,
  alignment = 49,
  alignLeft = 50,
  alignRight = 51,
  alignCentre = 52,
  alignJustified = 53,
  insertHtml = 54,
  insertDate = 55,
  nodeDefaults = 56,
  nodeFont = 57,
  nodeFontSize = 58,
  nodeTextColour = 59,
  nodeTextColourChosen = 60,
  nodeBackground = 61,
  nodeBackgroundChosen = 62,
  projectDefaults = 63,
  projectFont = 64,
  projectColour = 65,
  projectBackground = 66,
  pasteWithSource = 72,
  // the context menu's own commands
  imageImport = 32,
  copyUrl = 68,
  copyLink = 69,
  copyImageLink = 70,
  copyImage = 71,
  openLinkInNewTab = 73,
  openLinkInNewWindow = 74,
  openLinkInBrowser = 75,
  viewSource = 76,
  stopLoading = 77,
  webSearchFirst = 78,  // engine n is webSearchFirst + n - 1
  webSearchLast = 127,
};
}  // namespace pagecmd

// A command id that sends one page command without an argument.
struct PlainPageCommand {
  int id;
  const char* command;
};
std::span<const PlainPageCommand> plainPageCommands();
// The page command of the id; null when the id is not one of those.
const char* plainPageCommand(int id);

// One item of a tool's drop-down menu: its id and text key; id 0 is a separator.
struct DropDownItem {
  int id;
  const char* textKey;
};
// The items of the drop-down of the tool id (9, 25, 36, 49, 56, 63), in
// menu order; empty for any other id.
std::span<const DropDownItem> dropDownItems(int toolId);

// The columns of the tables the ids 26 to 28 insert (2 rows each); 0 for any other id.
int tableColumns(int id);
