// Filling the "%s" places of a text-table text (for example "dl.URL") with
// values. The texts are data, so they are never used as printf formats.
#pragma once

#include <vector>

#include <wx/string.h>

// The format with each "%s" replaced by the next value (an empty text once
// the values run out) and "%%" by "%"; every other character, "%" followed
// by anything else included, is copied as it stands.
wxString formatText(const wxString& format, const std::vector<wxString>& values);
