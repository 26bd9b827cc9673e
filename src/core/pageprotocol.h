// The protocol between the program and the script of a node page (the page
// the server builds from data/html/quenvelhtml.html, run by quenvelhtml.js
// and the scripts loaded after it). The program speaks it through elements
// of the page: it writes a command name into "cmd", its arguments into
// "param1".."param5" and clicks "btnCmd"; the script runs the command of that
// name from its tables during the click and answers a query in "param1".
// The page keeps its state in the "value" attributes of "textmodified" (the
// change flag) and "outlinermode", and takes the node's defaults from
// "curFont", "curFontsize", "curColor" and "curBgcolor". The article is the
// element "text"; in the hoisted outliner modes the whole article is kept in
// the hidden "_esc_". Every element id, the flag's grammar and the names of
// the commands the program sends are named here and nowhere else in C++.
#pragma once

#include <span>

#include <wx/string.h>

// ---- the ids of the page's elements
namespace pageid {
inline constexpr char cmd[] = "cmd";        // the command to run
inline constexpr char btnCmd[] = "btnCmd";  // the button whose click runs it
inline constexpr char param1[] = "param1";  // the first argument, and a query's answer
inline constexpr char param2[] = "param2";
inline constexpr char param3[] = "param3";
inline constexpr char param4[] = "param4";
inline constexpr char param5[] = "param5";
inline constexpr char textModified[] = "textmodified";  // the change flag (see below)
inline constexpr char outlinerMode[] = "outlinermode";  // "" (no outline), "N", "H" or "2"
inline constexpr char curFont[] = "curFont";            // the node's font face, for "setDefaultFont"
inline constexpr char curFontSize[] = "curFontsize";    // its size in points
inline constexpr char curColor[] = "curColor";          // its text colour, RRGGBB
inline constexpr char curBgColor[] = "curBgcolor";      // its background, RRGGBB
inline constexpr char article[] = "text";               // the article
inline constexpr char hoistStore[] = "_esc_";           // the whole article in the hoisted modes
inline constexpr char selectionCopy[] = "_selection_";  // the selection copied by "getSelectedHtml"
inline constexpr char outlinerHelp[] = "outlinerhelp";  // the outliner's help frame
}  // namespace pageid

// "param1".."param5" for i of 1 to 5.
wxString pageParam(int i);

// ---- the change flag
// A plain-text page's flag is one character, "." clean and "*" changed. An
// HTML page's is three: '*' in the first when the outliner mode changed, in
// the second when the article changed (the third is kept as it is). A page
// is modified when its flag holds a '*' anywhere; an HTML page asks for a
// new body when the flag is three characters with a '*' in the second or
// third. A save resets the flag to the clean value of the page's kind.
namespace pageflag {
inline constexpr char changed = '*';
inline constexpr char cleanText[] = ".";
inline constexpr char cleanHtml[] = "...";
}  // namespace pageflag

// The change flag marks the page as modified: it holds a '*'.
bool isModifiedFlag(const wxString& flag);
// An HTML page's flag asks for a new body: exactly three characters, a '*'
// in the second or third.
bool flagStoresHtmlBody(const wxString& flag);

// ---- the outliner modes
// The modes ("H", "2") in which the page holds the whole article in
// "_esc_": there it is read after the page was sent "saveHoistedNode".
std::span<const char* const> hoistedOutlinerModes();
bool isHoistedOutlinerMode(const wxString& mode);

// ---- the commands the program sends (besides the formatting commands of
// the page view's toolbars, page/model/pagecommands.h); each one is an entry
// of the page script's command table.
namespace pagecommand {
inline constexpr char editMode[] = "editMode";
inline constexpr char viewMode[] = "viewMode";
inline constexpr char setScroll[] = "setScroll";  // param1 "x,y"
inline constexpr char saveHoistedNode[] = "saveHoistedNode";
inline constexpr char setDefaultFont[] = "setDefaultFont";            // from curFont, curFontsize
inline constexpr char setDefaultTextColor[] = "setDefaultTextColor";  // from curColor
inline constexpr char setDefaultBGColor[] = "setDefaultBGColor";      // from curBgcolor
inline constexpr char positionToTop[] = "positionToTop";
inline constexpr char deleteSelection[] = "deleteSelection";
inline constexpr char insertHTML[] = "insertHTML";  // param1 the HTML
// param1 replaces the selection, in the selected text's inline elements
inline constexpr char replaceSelection[] = "replaceSelection";
// Queries of find and replace in one call; their arguments start at param2:
// the search text, "1" to match case, then n (findNth) or the replacement
// (replaceRest).
inline constexpr char findNth[] = "findNth";          // answer "1" selected, "0" none
inline constexpr char replaceRest[] = "replaceRest";  // answer "2" all, "1" the selected hit
inline constexpr char undo[] = "undo";
inline constexpr char redo[] = "redo";
inline constexpr char selectAll[] = "selectAll";
inline constexpr char newTABLE[] = "newTABLE";        // param1 rows, param2 columns
inline constexpr char getFontName[] = "getFontName";  // query
inline constexpr char getFontSize[] = "getFontSize";  // query
inline constexpr char fontFamily[] = "fontFamily";    // param1 the face
inline constexpr char fontSize[] = "fontSize";        // param1 the size
inline constexpr char textColour[] = "textColour";    // param1 "#rrggbb"
inline constexpr char highlight[] = "highlight";      // param1 "#rrggbb"
inline constexpr char customStyle[] = "customStyle";  // param1 the class
inline constexpr char addClass[] = "addClass";        // param1 the class
inline constexpr char getHref[] = "getHref";          // query: param1..param4
inline constexpr char unlink[] = "unlink";
inline constexpr char surroundWith[] = "surroundWith";  // param1 the tag, param2.. "name=value"
inline constexpr char setTagAttr[] = "setTagAttr";      // param1 the tag, param2 the name, param3 the value
inline constexpr char getImgSrc[] = "getImgSrc";        // query: param1..param5
inline constexpr char setAttr[] = "setAttr";            // param1 the name, param2 the value
inline constexpr char getSelectedHtml[] = "getSelectedHtml";  // query: "1" with a copy in "_selection_"
inline constexpr char deleteSelectedHtml[] = "deleteSelectedHtml";
}  // namespace pagecommand

// Every name of pagecommand, in the order above.
std::span<const char* const> sentPageCommands();
