// The addresses the link and image dialogs show and give back, without a
// window. The link dialog shows a stored (URL-encoded) address decoded when
// that is safe, and gives an address the user did not touch back exactly as
// it came; the image dialog shows a "/file/" image without the document query
// it was stored with and adds the query of the current document back.
#pragma once

#include <cstdint>

#include <wx/string.h>

// ---- link dialog

// The UTF-8 bytes percent-encoded ("%XX", upper-case hex) except ASCII
// letters, digits and % & - . / : = ? _ ~ + # @, so an address that is
// already encoded, its anchor and its user part pass unchanged.
wxString linkUrlEncode(const wxString& text);

// The address box's text for a stored address: percent escapes decoded as
// UTF-8 (a "+" stays a "+") and every "~./" shown as "../" - but only when
// linkStoredUrl gives the stored address back from it; otherwise the address
// is shown as it came (escapes that are no UTF-8, lower-case hex, "../"
// written literally, blanks).
wxString linkDisplayUrl(const wxString& stored);
// The stored form of a typed or chosen address: "../" written "~./", then
// linkUrlEncode.
wxString linkStoredUrl(const wxString& shown);
// What the dialog gives back: the address as it came when the box still
// holds what it showed at the start, else linkStoredUrl of the box.
wxString linkResultUrl(const wxString& given, const wxString& shownAtStart, const wxString& shownNow);

// Files the browser shows itself, delivered by the page server (extension
// compared without case): txt, jpg, jpeg, png, gif, bmp, ico.
bool isServedFileExtension(const wxString& extension);

// A chosen path as a link path: backslashes as "/", and relative to the
// document folder when `relative` is ticked and the folder is known (a
// saved document).
wxString linkPathOf(const wxString& path, const wxString& documentFolder, bool relative);

// ---- image dialog

// The address box's text for a stored image address: a "/file/" address
// loses a trailing "?dbid=" with its digits (the document it was stored
// for); every "~./" is shown as "../". Any other query stays.
wxString imageDisplayUrl(const wxString& stored);
// True when the box's text is a "/file/" address with a relative path: the
// page server needs the document to know the folder it is relative to.
bool isRelativeServedFileUrl(const wxString& shown);
// The stored form of the box's text: "../" written "~./", and "?dbid=" with
// the document serial added to a relative "/file/" address.
wxString imageStoredUrl(const wxString& shown, int32_t documentSerial);
