// A printf-style formatter for formats that come from data files (the text
// table, settings): each placeholder is checked against the argument it
// names, so a translated text with other placeholders than the program
// passes can never read a wrong or missing argument.
#pragma once

#include <cstdint>
#include <initializer_list>

#include <wx/string.h>

// One argument: an integer or a text.
struct FormatArg {
  FormatArg(int v) : number(v) {}
  FormatArg(long v) : number(v) {}
  FormatArg(long long v) : number(v) {}
  FormatArg(unsigned v) : number(v) {}
  FormatArg(unsigned long v) : number(int64_t(v)) {}
  FormatArg(unsigned long long v) : number(int64_t(v)) {}
  FormatArg(const wxString& v) : isText(true), text(v) {}
  FormatArg(const char* v) : isText(true), text(wxString::FromUTF8(v)) {}
  FormatArg(const wchar_t* v) : isText(true), text(v) {}

  bool isText = false;
  int64_t number = 0;
  wxString text;
};

// The format with its placeholders filled. A placeholder is "%", an optional
// argument position "N$", flags of "-+ #0", a width and a precision of at most
// 1000, any length letters (hh h l ll L q j z t, which change nothing here)
// and a conversion: d i u o x X c take an integer, s a text or an integer
// (written in decimal). "%%" gives "%". A placeholder without a position
// takes the argument after the one the previous placeholder without a
// position took. A placeholder whose argument is missing or of the other
// kind, one with "*", and one of any other conversion (such as n, p, f) is
// copied as it stands.
wxString formatText(const wxString& format, std::initializer_list<FormatArg> args);

// formatText of the text-table text of `key`.
wxString formatConstant(const wxString& key, std::initializer_list<FormatArg> args);

// The format with every "%s" replaced by `value` as text, for the texts that
// take one text (an address, a menu label): nothing else of the format is a
// placeholder, so the escapes of an address ("%20", "%2F") stay as written,
// and the value is not read again.
wxString fillTextPlaceholder(const wxString& format, const wxString& value);
