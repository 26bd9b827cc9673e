#include "core/inipropsimple.h"

#include <atomic>
#include <set>

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/inifile.h"
#include "core/log.h"
#include "core/utf8text.h"

IniPropSimple* settingsIni = nullptr;
IniPropSimple* projectIni = nullptr;
IniPropSimple* constantsIni = nullptr;

namespace {
std::atomic<uint64_t> lastStoreVersion{0};
uint64_t newStoreVersion() { return lastStoreVersion.fetch_add(1, std::memory_order_relaxed) + 1; }
}  // namespace

IniPropSimple::IniPropSimple(const wxString& path) : path(path), version_(newStoreVersion()) {
  if (path.empty()) return;
  std::string bytes;
  if (!readWholeFile(path, bytes)) return;
  parse(bytes, table);
  loaded = true;
}

wxString IniPropSimple::get(const wxString& key) const {
  std::shared_lock<std::shared_mutex> guard(lock);
  auto it = table.find(key);
  return it == table.end() ? wxString() : it->second;  // a copy, never a reference
}

void IniPropSimple::set(const wxString& key, const wxString& value) {
  std::lock_guard<std::shared_mutex> guard(lock);
  table[key] = value;
  dirty = true;
  version_.store(newStoreVersion(), std::memory_order_release);
}

bool IniPropSimple::remove(const wxString& key) {
  std::lock_guard<std::shared_mutex> guard(lock);
  if (table.erase(key) == 0) return false;
  dirty = true;
  version_.store(newStoreVersion(), std::memory_order_release);
  return true;
}

bool IniPropSimple::contains(const wxString& key) const {
  std::shared_lock<std::shared_mutex> guard(lock);
  return table.count(key) != 0;
}

bool IniPropSimple::isDirty() const {
  std::shared_lock<std::shared_mutex> guard(lock);
  return dirty;
}

PropTable IniPropSimple::snapshot() const {
  std::shared_lock<std::shared_mutex> guard(lock);
  PropTable copy;
  for (const auto& [key, value] : table) copy.emplace(key, value);
  return copy;
}

bool IniPropSimple::save() {
  std::lock_guard<std::shared_mutex> guard(lock);
  if (!loaded || !dirty) return true;
  return replaceFileKeepingBackup(path, serialize(table));
}

// ---- format ----

static wxString unescapeDollarValue(const wxString& value) {
  wxString out = value;
  out.Replace("\\n", "\n");
  out.Replace("\\t", "\t");
  return out;
}

static void parseLine(const wxString& line, PropTable& table) {
  if (line.empty() || line[0] == '#' || line[0] == ';') return;
  size_t eq = line.find('=');
  if (eq == wxString::npos) return;
  wxString key = line.substr(0, eq), value = line.substr(eq + 1);
  if (key.EndsWith("$")) {
    key.RemoveLast();
    value = unescapeDollarValue(value);
  }
  table[key] = value;
}

void IniPropSimple::parse(const std::string& bytes, PropTable& table) {
  size_t start = 0;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;  // a leading byte-order mark is no text
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    parseLine(decodeUtf8Lossy(bytes.data() + start, end - start), table);
    start = end;
    if (start < bytes.size()) {
      bool crlf = bytes[start] == '\r' && start + 1 < bytes.size() && bytes[start + 1] == '\n';
      start += crlf ? 2 : 1;
    }
  }
}

static bool needsDollarForm(const wxString& value) { return value.find_first_of("\r\n\t") != wxString::npos; }

// A line break (CR LF, CR or LF) becomes backslash-n, a tab backslash-t.
static wxString escapeDollarValue(const wxString& value) {
  wxString out;
  out.reserve(value.length() + 8);
  for (size_t i = 0; i < value.length(); ++i) {
    wxUniChar c = value[i];
    if (c == '\r') {
      if (i + 1 < value.length() && value[i + 1] == '\n') ++i;
      out += "\\n";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

std::string IniPropSimple::serialize(const PropTable& table) {
  std::string out;
  for (const auto& [key, value] : table) {
    // A key with a line break cannot be written without making another line.
    if (key.find_first_of("\r\n") != wxString::npos) continue;
    wxString line = needsDollarForm(value) ? key + "$=" + escapeDollarValue(value) : key + "=" + value;
    out += encodeUtf8(line);
    out += "\n";
  }
  return out;
}

// ---- text table ----

const char* const missingTextLine = "The text table has no text for the key ";

namespace {

void reportToTheLogs(const wxString& key) {
  wxString line = missingTextLine + key;
  wxLogWarning("%s", line);
  if (appLog) appLog->write(line);
}

std::atomic<MissingTextReporter> missingTextReporter{reportToTheLogs};

// Whether the key is reported for the first time in this process.
bool firstReportOf(const wxString& key) {
  static std::mutex lock;
  static std::set<wxString> reported;
  std::lock_guard<std::mutex> guard(lock);
  return reported.insert(key).second;
}

}  // namespace

MissingTextReporter setMissingTextReporter(MissingTextReporter reporter) {
  return missingTextReporter.exchange(reporter ? reporter : reportToTheLogs);
}

wxString optionalConstantText(const wxString& key) {
  return constantsIni ? constantsIni->get(key) : wxString();
}

wxChar saveFlag(SaveFlag flag) {
  const size_t position = size_t(flag);
  wxString flags = settingsIni ? settingsIni->get("save") : wxString();
  return flags.length() >= position ? flags[position - 1] : wxChar('0');
}

wxString constantText(const wxString& key) {
  IniPropSimple* table = constantsIni;
  if (!table) return wxString();
  wxString text = table->get(key);
  if (text.empty() && table->isLoaded() && !table->contains(key) && firstReportOf(key))
    missingTextReporter.load()(key);
  return text;
}

wxString textTablePath(const wxString& folder, const wxString& languageName) {
  if (languageName.length() >= 2) {
    wxString localised = folder + "constants_" + languageName.substr(0, 2) + ".ini";
    if (wxFileExists(localised)) return localised;
  }
  return folder + "constants.ini";
}

wxString systemTextTablePath(const wxString& folder) {
  int language = wxLocale::GetSystemLanguage();
  const wxLanguageInfo* info = language == wxLANGUAGE_UNKNOWN ? nullptr : wxLocale::GetLanguageInfo(language);
  return textTablePath(folder, info ? info->CanonicalName : wxString());
}
