// Pages and texts of the page command channel that need no connection: the
// tip of the day, the preview pages and link mending.
#pragma once

#include <string>

#include <wx/string.h>

#include "core/template.h"

// The tip-of-the-day page for the parameter "show" ("yes", "no" or empty),
// from the tips file named by "s.TipOfDayFile"; advances "tipOfDay" on a plain
// request and sets "tipOnStartup" on show=yes/no. A tip line that begins with
// '#' closes the cycle and is shown without its '#'. False, changing nothing,
// when the tips file cannot be opened.
bool buildTipOfDayPage(const wxString& show, std::string& page);

// The values of the style preview template for a selector ("a:hover"
// previews "a"): tag, inline_tag, class_id and the hidden sections' comment
// delimiters ("head-" = "<!-- ", "-head" = " -->").
TemplateValues stylePreviewValues(const wxString& styleName);

// A link path (still URL-encoded once) that holds in document olddbid,
// rewritten to hold in document dbid; "*" in front flags a relative result,
// "~./" stands for "../". Takes documentStoreLock.
wxString mendLinkPath(const wxString& encodedPath, long dbid, long olddbid);
