#pragma once
// A small JSON reader for the results that page scripts hand back
// (JSON.stringify output): null, booleans, numbers, strings and arrays.
// Objects are not used by the control's scripts and are refused.
#include <string>
#include <vector>
#include <wx/string.h>

struct JsonValue {
  enum Type { Null, Bool, Number, String, Array };
  Type type = Null;
  bool boolean = false;
  double number = 0;
  std::string text;              // UTF-8, for String
  std::vector<JsonValue> items;  // for Array

  wxString str() const { return wxString::FromUTF8(text.data(), text.size()); }
  // Item i, or a null value when out of range.
  const JsonValue& at(size_t i) const;
  long long integer() const { return static_cast<long long>(number); }
};

// Parses the whole text; false (and a null value) when it is not valid JSON
// of the supported kinds.
bool parseJson(const std::string& text, JsonValue& out);
