#include "store/format.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "core/crypt.h"
#include "core/propsimple.h"
#include "core/utf8text.h"
#include "store/dbutil.h"
#include "store/readaheadvfs.h"

// ---------------------------------------------------------------- key table

const AttrKey attrKeyTable[64] = {
    {1, "window"},   {2, "paneTree"}, {3, "paneGroup"}, {4, "paneNotebook"}, {5, "pgs"},      {6, "selected"},
    {7, "expanded"}, {8, "grps"},     {9, "grp"},       {10, "h_algo"},      {11, "c_algo"},  {12, "pwd"},
    {13, "comp"},    {14, "appname"}, {15, "appid"},    {16, "version"},     {17, "dbid"},    {18, "Tbg"},
    {19, "tools"},   {20, "Tbmp"},    {21, "Gsize"},    {22, "Gbg"},         {23, "GFname"},  {24, "GFsize"},
    {25, "Gfc"},     {26, "Ghi"},     {27, "Gsfc"},     {28, "Gshi"},        {29, "Glay"},    {30, "m"},
    {31, "c"},       {32, "s"},       {33, "i"},        {34, "cap"},         {35, "NFname"},  {36, "NFsize"},
    {37, "Nfc"},     {38, "Nhi"},     {39, "NFattr"},   {40, "bg"},          {41, "Fname"},   {42, "Fsize"},
    {43, "fc"},      {44, "Fattr"},   {45, "ro"},       {46, "ol"},          {47, "scr"},     {48, "hi"},
    {49, "bmp"},     {50, "vert"},    {51, "tabs"},     {56, "p"},           {57, "ch"},      {58, "grpsel"},
    {59, "grpexp"},  {60, "url"},     {61, "sz"},       {62, "editable"},    {63, "charset"}, {52, "ref"},
    {53, "fname"},   {54, "mtime"},   {55, "ctime"},    {64, "!"},
};

// The names as wide strings, made once: comparing a wxString with a char
// pointer converts the pointer on every comparison, and header parsing looks
// up every line.
static const std::vector<wxString>& wideKeyNames() {
  static const std::vector<wxString> names = [] {
    std::vector<wxString> v;
    for (const AttrKey& key : attrKeyTable) v.emplace_back(key.name);
    return v;
  }();
  return names;
}

int32_t attrKeyId(const wxString& name) {
  const std::vector<wxString>& names = wideKeyNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return attrKeyTable[i].id;
  return 0;
}

const char* attrKeyNameBytes(int32_t id) {
  for (const AttrKey& key : attrKeyTable)
    if (key.id == id) return key.name;
  return nullptr;
}

wxString attrKeyName(int32_t id) {
  const char* name = attrKeyNameBytes(id);
  return name ? wxString(name) : wxString();
}

int32_t blockAttr(bool compressed, bool ciphered, bool flag) {
  return (compressed ? kAttrCompressed : 0) | (ciphered ? kAttrCiphered : 0) | (flag ? kAttrFlag : 0);
}

// ---------------------------------------------------------------- tables

int openDocumentFile(const wxString& path, int busyTimeoutMs, sqlite3** db) {
  int rc =
      sqlite3_open_v2(path.utf8_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, readAheadVfsName());
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(*db, busyTimeoutMs);
    return rc;
  }
  sqlite3_close(*db);
  *db = nullptr;
  return rc;
}

int createDocumentTables(sqlite3* db) {
  int rc = DbUtil::sql_exec(db, DocSql::beginTransaction);
  if (rc) return rc;
  rc = DbUtil::sql_exec(db, DocSql::createProject);
  if (!rc) rc = DbUtil::sql_exec(db, DocSql::createBlock);
  if (!rc) rc = DbUtil::sql_exec(db, DocSql::commit);
  if (rc) DbUtil::sql_exec(db, DocSql::rollback);
  return rc;
}

// ---------------------------------------------------------------- header text

// A value as wide text: ASCII (nearly every value) widened straight into
// the string, through the stack for a short one, without the general
// decoder's thread buffer.
wxString headerValueText(std::string_view value) {
  wchar_t wide[128];
  const size_t length = value.size();
  if (length <= std::size(wide)) {
    size_t i = 0;
    for (; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(value[i]);
      if (byte >= 0x80) break;
      wide[i] = wchar_t(byte);
    }
    if (i == length) return wxString(wide, length);
  }
  wxString text;
  decodeUtf8Strict(value.data(), length, text);
  return text;
}

// Text that holds a character UTF-8 cannot carry (a lone surrogate) keeps
// the rest: such a character becomes U+FFFD, where the whole header used to
// be written empty.
std::string headerValueBytes(const wxString& text) {
  std::string bytes;
  bytes.reserve(text.length());
  for (wxUniChar c : text) {
    const char32_t v = c.GetValue();
    appendUtf8CodePoint(bytes, (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF ? char32_t(0xFFFD) : v);
  }
  return bytes;
}

// A value stays on its own line: a line feed (and a NUL, which would end the
// UTF-8 conversion of the whole header) becomes a blank. A carriage return
// stays: the reader ends a value only at a line feed.
static void appendValue(std::string& out, std::string_view value) {
  const size_t start = out.size();
  out += value;
  for (size_t i = start; i < out.size(); ++i)
    if (out[i] == '\n' || out[i] == '\0') out[i] = ' ';
}

std::string headerBytes(const NodeHeader& header) {
  std::string out;
  for (const auto& [id, value] : header) {
    const char* name = attrKeyNameBytes(id);
    if (!name) continue;
    out += name;
    out += '=';
    appendValue(out, value);
    out += '\n';
  }
  return out;
}

wxString headerText(const NodeHeader& header) {
  const std::string bytes = headerBytes(header);
  return wxString::FromUTF8(bytes.data(), bytes.size());
}

NodeHeader parseHeader(const wxString& text) {
  NodeHeader header;
  size_t pos = 0, len = text.length();
  while (pos < len) {
    size_t eq = text.find('=', pos);
    if (eq == wxString::npos) break;
    size_t lf = text.find('\n', eq + 1);
    if (lf == wxString::npos) lf = len;
    int32_t id = attrKeyId(text.substr(pos, eq - pos));
    if (id > 0) header.set(id, headerValueBytes(text.substr(eq + 1, lf - eq - 1)));
    pos = lf + 1;
  }
  return header;
}

// The key id of a name given as bytes; 0 when the table has none. The names
// are kept as their bytes in two words, zero-padded, by length: a lookup
// compares two integers for each name of its length, not bytes one by one.
static int32_t attrKeyIdBytes(std::string_view name) {
  struct PackedName {
    uint64_t low, high;
    int32_t id;
  };
  constexpr size_t longest = 2 * sizeof(uint64_t);
  auto pack = [](const char* bytes, size_t length, uint64_t& low, uint64_t& high) {
    char padded[longest] = {};
    std::memcpy(padded, bytes, length);
    std::memcpy(&low, padded, sizeof low);
    std::memcpy(&high, padded + sizeof low, sizeof high);
  };
  static const std::vector<std::vector<PackedName>> byLength = [&] {
    std::vector<std::vector<PackedName>> table(longest + 1);
    for (const AttrKey& key : attrKeyTable) {
      const size_t length = std::strlen(key.name);
      if (length > longest) continue;  // no name of the table is this long
      PackedName packed{0, 0, key.id};
      pack(key.name, length, packed.low, packed.high);
      table[length].push_back(packed);
    }
    return table;
  }();
  if (name.size() >= byLength.size()) return 0;
  uint64_t low, high;
  pack(name.data(), name.size(), low, high);
  for (const PackedName& key : byLength[name.size()])
    if (key.low == low && key.high == high) return key.id;
  return 0;
}

// Whether the bytes are all ASCII; eight at a time.
static bool isAscii(const char* bytes, size_t length) {
  constexpr uint64_t highBits = 0x8080808080808080ull;
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= length; at += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    if (word & highBits) return false;
  }
  for (; at < length; ++at)
    if (static_cast<unsigned char>(bytes[at]) >= 0x80) return false;
  return true;
}

NodeHeader parseHeaderBytes(std::string_view utf8) {
  // As the strict decoding of the text: it ends at a NUL; invalid UTF-8 gives nothing.
  utf8 = utf8.substr(0, utf8.find('\0'));
  if (!isAscii(utf8.data(), utf8.size()) && !isValidUtf8(utf8.data(), utf8.size())) return NodeHeader();
  // The header keeps the text and points into it: one copy, one array of
  // entries (as many as it has lines, never more than there are keys).
  const size_t lines =
      size_t(std::count(utf8.begin(), utf8.end(), '\n')) + (utf8.empty() || utf8.back() != '\n' ? 1 : 0);
  NodeHeader header = NodeHeader::over(utf8, std::min(lines, std::size(attrKeyTable)));
  size_t pos = 0, len = utf8.size();
  while (pos < len) {
    size_t eq = utf8.find('=', pos);
    if (eq == std::string_view::npos) break;
    size_t lf = utf8.find('\n', eq + 1);
    if (lf == std::string_view::npos) lf = len;
    int32_t id = attrKeyIdBytes(utf8.substr(pos, eq - pos));
    pos = lf + 1;
    // A later duplicate wins.
    if (id > 0) header.place(id, eq + 1, lf - eq - 1);
  }
  return header;
}

// ---------------------------------------------------------------- password, version

wxString cipherDescription(const wxString& mode) {
  return wxString(kCipherName) + "," + kHashName + "," + mode;
}

void splitCipherDescription(const wxString& description, wxString& cipherName, wxString& hashName,
                            wxString& mode) {
  wxString* parts[3] = {&cipherName, &hashName, &mode};
  wxString rest = description;
  for (wxString* part : parts) {
    wxString after;
    wxString token = rest.BeforeFirst(',', &after);
    *part = token.Trim(true).Trim(false);
    rest = after;
  }
}

wxString passwordCheckValue(const wxString& password, const wxString& dbid) {
  return md5Hex(password + dbid);
}

wxString cipherKeyText(const wxString& dbid, const wxString& password, const wxString& created) {
  return dbid + password + created;
}

bool isVersionSupported(const wxString& version) { return version.ToStdWstring() <= std::wstring(L"2.0"); }

bool isCompressionOn(const wxString& compValue) { return intFromText(compValue) != 0; }
