// Template files: every field, a name between two "@", is replaced by a value.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <wx/string.h>

using TemplateValues = std::map<std::string, std::string>;

struct TemplateField {
  std::string name;   // empty when no pair of "@" is left
  size_t first = 0;   // index of the first "@"
  size_t second = 0;  // index of the second "@"
};

// The next field: the bytes between the first "@" and the next one after it.
TemplateField nextTemplateField(const char* bytes, size_t length);

// Appends `text` to `out` with fields replaced by their values, verbatim and
// not expanded again; a name the map lacks gives nothing and is added to the
// map with an empty value. "@@" ends the expansion: the rest is copied unchanged.
void expandTemplate(const std::string& text, TemplateValues& values, std::string& out);
// expandTemplate of the text on either side of its first field `name`, for a
// value too large to build in memory: what precedes that field is appended to
// `before`, what follows it to `after`. Without such a field the whole
// expansion goes to `before` and the result is false.
bool expandTemplateAround(const std::string& text, const std::string& name, TemplateValues& values,
                          std::string& before, std::string& after);
// expandTemplate of the file's bytes; leaves `out` unchanged and returns false
// when the file cannot be read. The bytes are kept and read again only when
// the file changes (another size, time or file at the path). Safe from any thread.
bool expandTemplateFile(const wxString& path, TemplateValues& values, std::string& out);
// The file's bytes as expandTemplateFile reads them (kept, read again when
// the file changes); null when the file cannot be read. A new pointer means
// the bytes were read again. Safe from any thread.
std::shared_ptr<const std::string> templateFileText(const wxString& path);
