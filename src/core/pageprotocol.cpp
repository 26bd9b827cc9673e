/*
 * Holds the tables behind the page protocol's lists and the small tests on flags and modes; the
 * spans handed out refer to these static arrays, so they stay valid while the program runs.
 */
#include "core/pageprotocol.h"

#include <algorithm>

namespace {

const char* const params[] = {pageid::param1, pageid::param2, pageid::param3, pageid::param4, pageid::param5};

const char* const hoistedModes[] = {"H", "2"};

using namespace pagecommand;
// Kept by hand in step with the header. `unlink` carries its namespace because POSIX declares a
// global function of that name, which would make the bare name ambiguous.
const char* const sentCommands[] = {
    editMode,
    viewMode,
    setScroll,
    saveHoistedNode,
    setDefaultFont,
    setDefaultTextColor,
    setDefaultBGColor,
    positionToTop,
    deleteSelection,
    insertHTML,
    replaceSelection,
    findNth,
    replaceRest,
    undo,
    redo,
    selectAll,
    newTABLE,
    getFontName,
    getFontSize,
    fontFamily,
    fontSize,
    textColour,
    highlight,
    customStyle,
    addClass,
    getHref,
    pagecommand::unlink,
    surroundWith,
    setTagAttr,
    getImgSrc,
    setAttr,
    getSelectedHtml,
    deleteSelectedHtml,
};

}  // namespace

// Any other index gives an empty string.
wxString pageParam(int i) { return i >= 1 && i <= 5 ? wxString(params[i - 1]) : wxString(); }

bool isModifiedFlag(const wxString& flag) { return flag.Find(pageflag::changed) != wxNOT_FOUND; }

bool flagStoresHtmlBody(const wxString& flag) {
  // The length test comes first and guards the indexing. "*.." is modified yet asks for no new
  // body; ".*." does.
  return flag.length() == 3 && (flag[1] == pageflag::changed || flag[2] == pageflag::changed);
}

std::span<const char* const> hoistedOutlinerModes() { return hoistedModes; }

bool isHoistedOutlinerMode(const wxString& mode) {
  return std::any_of(std::begin(hoistedModes), std::end(hoistedModes),
                     [&](const char* hoisted) { return mode == hoisted; });
}

std::span<const char* const> sentPageCommands() { return sentCommands; }
