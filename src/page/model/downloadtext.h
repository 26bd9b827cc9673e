// What the download progress dialog shows, decided without a window: the
// address and path lines, the byte counts and the bar's position.
#pragma once

#include <cstdint>

#include <wx/string.h>

// The longest address line; a longer one is cut there and ends in "...".
inline constexpr size_t downloadAddressMaxLength = 150;
// The progress bar's fixed range: the bar works in steps of this scale, so a
// total beyond the bar's own integer range still shows right.
inline constexpr int downloadGaugeRange = 100;

// The text-table format ("dl.URL") filled with the address, cut to 150
// characters and "..." when longer.
wxString downloadAddressLine(const wxString& format, const wxString& url);
// "(" so far "/" total " bytes)", both in decimal.
wxString downloadBytesText(int64_t soFar, int64_t total);
// The bar's position on the fixed scale for the bytes so far of the total;
// -1 when the total is unknown (not positive), so the bar shows activity.
int downloadGaugePosition(int64_t soFar, int64_t total);
