/*
 * Holds the constant tables that tie command ids to page commands, drop-down items and table
 * sizes, with lookups by id. Many drop-down ids also stand in plainCommands, so plainPageCommand
 * can turn such a menu choice into its page command; others, such as addClass and the table sizes,
 * give null there. The spans and strings handed out point to static data and stay valid for the
 * whole run.
 */
#include "page/model/pagecommands.h"

namespace {

using namespace pagecmd;

// The ids makeH1 + 1 to makeH1 + 4 (41 to 44) have no names of their own, so H2 to H5 rely on the
// run from makeH1 to makeH6 staying unbroken. unlink is qualified because a system header may
// declare a global function of that name, which would make the bare name ambiguous.
const PlainPageCommand plainCommands[] = {
    {bold, "bold"},
    {italic, "italic"},
    {underline, "underline"},
    {removeFormat, "removeFormat"},
    {horizontalRule, "newHR"},
    {pagecmd::unlink, "unlink"},
    {tableEditing, "enableTableEditing"},
    {indent, "indent"},
    {unindent, "unindent"},
    {unorderedList, "makeUL"},
    {orderedList, "makeOL"},
    {makeP, "makeP"},
    {makeDiv, "makeDIV"},
    {makePre, "makePRE"},
    {makeH1, "makeH1"},
    {makeH1 + 1, "makeH2"},
    {makeH1 + 2, "makeH3"},
    {makeH1 + 3, "makeH4"},
    {makeH1 + 4, "makeH5"},
    {makeH6, "makeH6"},
    {undoBlocks, "undoBlocks"},
    {removeClass, "removeClass"},
    {alignLeft, "alignLeft"},
    {alignRight, "alignRight"},
    {alignCentre, "alignCentre"},
    {alignJustified, "alignJustified"},
};

// Differs from projectDefaultsMenu only in its first id: projectFontBox here, projectFont there,
// under the same text key.
const DropDownItem fontDefaultsMenu[] = {
    {projectFontBox, "a.ProjFont"}, {projectColour, "a.ProjColour"}, {projectBackground, "a.ProjBackground"}};
const DropDownItem tableMenu[] = {{table2x2, "a.Table2x2"},
                                  {table2x3, "a.Table2x3"},
                                  {table2x4, "a.Table2x4"},
                                  {tableEditing, "a.TableEdit"}};
// The separators carry a null text key, so the id has to be tested before the key is used.
const DropDownItem paragraphMenu[] = {
    {makeDiv, "a.DIV"},
    {makeP, "a.P"},
    {makePre, "a.PRE"},
    {makeH1, "a.H1"},
    {makeH1 + 1, "a.H2"},
    {makeH1 + 2, "a.H3"},
    {makeH1 + 3, "a.H4"},
    {makeH1 + 4, "a.H5"},
    {makeH6, "a.H6"},
    {0, nullptr},
    {undoBlocks, "a.UndoPara"},
    {removeClass, "a.RemoveClass"},
    {0, nullptr},
    {addClass, "a.AddClass"},
};
const DropDownItem alignmentMenu[] = {{alignLeft, "a.AlignLeft"},
                                      {alignCentre, "a.AlignCentre"},
                                      {alignRight, "a.AlignRight"},
                                      {alignJustified, "a.AlignJustified"}};
const DropDownItem nodeDefaultsMenu[] = {{nodeFont, "a.Font"},
                                         {nodeFontSize, "a.FontSize"},
                                         {nodeTextColour, "a.TextColour"},
                                         {nodeBackground, "a.Background"}};
const DropDownItem projectDefaultsMenu[] = {
    {projectFont, "a.ProjFont"}, {projectColour, "a.ProjColour"}, {projectBackground, "a.ProjBackground"}};

}  // namespace

std::span<const PlainPageCommand> plainPageCommands() { return plainCommands; }

const char* plainPageCommand(int id) {
  for (const PlainPageCommand& command : plainCommands)
    if (command.id == id) return command.command;
  return nullptr;
}

std::span<const DropDownItem> dropDownItems(int toolId) {
  switch (toolId) {
    case fontDefaults: return fontDefaultsMenu;
    case table: return tableMenu;
    case paragraph: return paragraphMenu;
    case alignment: return alignmentMenu;
    case nodeDefaults: return nodeDefaultsMenu;
    case projectDefaults: return projectDefaultsMenu;
    default: return {};
  }
}

int tableColumns(int id) {
  switch (id) {
    case table2x2: return 2;
    case table2x3: return 3;
    case table2x4: return 4;
    default: return 0;
  }
}
