// What the page view's services decide without the browser: the printed
// page from the stored page set-up, the title and address of a shown page,
// and the configured web search engines.
#pragma once

#include <vector>

#include <wx/string.h>

class IniPropSimple;

// Page size and margins in inches, as the browser's page settings take them.
struct PrintPageSetup {
  double width, height, left, right, top, bottom;
};

// The page of the setting "printPage": seven comma-separated integers (paper
// id, paper width, paper height, left, right, top and bottom margin, lengths
// in millimetres), the lengths turned into inches. A setting with fewer than
// seven numbers, or whose paper is not wider and higher than its margins,
// gives A4 portrait with half-inch margins.
PrintPageSetup pageSetupFromSetting(const wxString& setting);

// The title and address of a web page, for storing it as a link node.
struct PageInfo {
  wxString title;
  wxString address;
};

// A page of the local server (uri beginning with serverBase) gives its
// local path as address and title; any other page its address and, as
// title, headTitle with line feeds removed and leading blanks trimmed, or the
// address when that leaves nothing.
PageInfo pageInfoFor(const wxString& uri, const wxString& serverBase, const wxString& headTitle);

// The web search engines of the settings "searchtext2", "searchtext3", ...
// up to the first number that has no setting: each value is a name, a comma
// and an address; a value without a comma is skipped. Appends each engine's
// number to ids, its name to names and, when addresses is not null, its
// address to addresses.
void readSearchEngines(const IniPropSimple& settings, std::vector<int>& ids, std::vector<wxString>& names,
                       std::vector<wxString>* addresses);
