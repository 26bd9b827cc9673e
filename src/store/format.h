// The document file format.
//
// A document is one SQLite 3 file with two tables, made by the two create
// statements below inside one transaction:
//   project (name TEXT, value TEXT)  one row per document-wide value; name is
//       a key name of attrKeyTable, value its UTF-8 text; never compressed or
//       enciphered. Rewritten whole, in ascending key-id order, at each save.
//   block (id, type, attr, hdr, body)  one row per node. type 1 page, 2 stored
//       object, 3 style sheet (at most one). attr bit 0: body blob is zlib
//       compressed; bit 1: the document had a cipher when the row was
//       written; bit 2: a flag carried unchanged; other bits 0.
// hdr is the packed header: lines "name=value\n" in ascending key-id order,
// UTF-8, no escaping (a LF or NUL inside a value is written as a blank so a
// value never becomes a second line; a CR stays); NULL when there are no
// properties.
// body is the packed body: a zero-length blob for no bytes or an external
// body. Packing a body: zlib (RFC 1950) when "comp" is on, the body is at
// least 150 bytes and the result strictly shorter; then, with a cipher, the
// bytes reversed when the mode's second character is "r", then RC4 from the
// start of the key stream. A header the same way without compression, the
// mode's first character deciding the reversal. Unpacking runs backwards;
// the inflater takes zlib or gzip framing.
// Password: "c_algo" = "arcfour,md5," + mode; "pwd" = md5Hex(password +
// dbid); RC4 key = MD5 of dbid + password + "c" (the creation time).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "store/nodeheader.h"

class Crypt;
struct sqlite3;

// A node's properties (NodeHeader) are by key id of the key table, each
// value as its UTF-8 bytes: the form the file stores, so that reading a
// header copies bytes instead of widening each value into allocated wide
// text. Values are always valid UTF-8.

// A header value as wide text, and wide text as a header value.
wxString headerValueText(std::string_view value);
std::string headerValueBytes(const wxString& text);

// ---------------------------------------------------------------- key table

struct AttrKey {
  int32_t id;
  const char* name;
};
// The 64 keys in their search order (52-55 after 63, "!" last).
extern const AttrKey attrKeyTable[64];

// Key ids of the table by their names ("!" is bang): Key::cap, Key::Fname, Key::fname.
namespace Key {
// clang-format off
enum : int32_t {
  window = 1, paneTree = 2, paneGroup = 3, paneNotebook = 4, pgs = 5, selected = 6, expanded = 7,
  grps = 8, grp = 9, h_algo = 10, c_algo = 11, pwd = 12, comp = 13, appname = 14, appid = 15,
  version = 16, dbid = 17, Tbg = 18, tools = 19, Tbmp = 20, Gsize = 21, Gbg = 22, GFname = 23,
  GFsize = 24, Gfc = 25, Ghi = 26, Gsfc = 27, Gshi = 28, Glay = 29, m = 30, c = 31, s = 32,
  i = 33, cap = 34, NFname = 35, NFsize = 36, Nfc = 37, Nhi = 38, NFattr = 39, bg = 40,
  Fname = 41, Fsize = 42, fc = 43, Fattr = 44, ro = 45, ol = 46, scr = 47, hi = 48, bmp = 49,
  vert = 50, tabs = 51, ref = 52, fname = 53, mtime = 54, ctime = 55, p = 56, ch = 57,
  grpsel = 58, grpexp = 59, url = 60, sz = 61, editable = 62, charset = 63, bang = 64,
};
// clang-format on
}  // namespace Key

// The id of the entry whose name equals `name` exactly; 0 when none does.
int32_t attrKeyId(const wxString& name);
// The name of the entry with that id; empty when there is none.
wxString attrKeyName(int32_t id);
// The same as the table's own bytes; null for an id without a name.
const char* attrKeyNameBytes(int32_t id);

// ---------------------------------------------------------------- fixed values

inline constexpr const char* kAppNameValue = "quenvel";
inline constexpr const char* kAppIdValue = "8ef30321-fa50-431a-8960-da9fae855533";
inline constexpr const char* kFormatVersion = "2.0";
inline constexpr const char* kCipherName = "arcfour";
inline constexpr const char* kHashName = "md5";
// Bodies shorter than this are never compressed.
inline constexpr size_t kCompressMinLength = 150;

// Block types and attr bits.
enum BlockType : int32_t { kBlockPage = 1, kBlockObject = 2, kBlockStyleSheet = 3 };
enum BlockAttr : int32_t { kAttrCompressed = 1, kAttrCiphered = 2, kAttrFlag = 4 };
// The attr value of a row from its three bits.
int32_t blockAttr(bool compressed, bool ciphered, bool flag);

// ---------------------------------------------------------------- SQL texts

namespace DocSql {
inline constexpr const char* createProject = "create table project (name TEXT, value TEXT)";
inline constexpr const char* createBlock =
    "create table block (id INTEGER PRIMARY KEY, type SMALLINT, attr INTEGER, hdr BLOB, body BLOB)";
inline constexpr const char* selectProject = "select name, value from project";
inline constexpr const char* selectBlocks = "select id, type, attr from block";
inline constexpr const char* selectHeader = "select hdr from block where id=?";
inline constexpr const char* selectHeadersFrom = "select id, hdr from block where id>=? order by id";
inline constexpr const char* selectBody = "select body from block where id=?";
inline constexpr const char* selectBodiesFrom = "select id, body from block where id>=? order by id";
inline constexpr const char* insertBlock = "insert into block values (?, ?, ?, ?, ?)";
inline constexpr const char* updateHeader = "update block set attr=?, hdr=? where id=?";
inline constexpr const char* updateHeaderBody = "update block set attr=?, hdr=?, body=? where id=?";
inline constexpr const char* deleteProject = "delete from project";
inline constexpr const char* insertProject = "insert into project values (?, ?)";
inline constexpr const char* deleteBlock = "delete from block where id=?";
inline constexpr const char* selectAllBlocks = "select id, type, attr, hdr, body from block order by id";
inline constexpr const char* beginTransaction = "begin transaction";
inline constexpr const char* commit = "commit";
inline constexpr const char* rollback = "rollback";
}  // namespace DocSql

// Opens (creating when missing) a document file, read and written as
// sqlite3_open does, through the read-ahead file layer (store/readaheadvfs.h);
// its statements wait up to `busyTimeoutMs` for a lock another process holds.
// The SQLite code; on failure *db is null.
int openDocumentFile(const wxString& path, int busyTimeoutMs, sqlite3** db);
// Creates the tables "project" and "block" in one transaction. 0 on success,
// else the SQLite code of the failing step (logged by DbUtil; rolled back).
int createDocumentTables(sqlite3* db);

// ---------------------------------------------------------------- header text

// "name=value\n" per property in ascending key-id order; ids without a name
// are skipped; a LF or NUL inside a value is written as a blank, a CR as it is.
wxString headerText(const NodeHeader& header);
// The same text as UTF-8 bytes, as the file stores it.
std::string headerBytes(const NodeHeader& header);
// Reads header text: pairs up to the next "=" and line feed, names compared
// case-sensitively; lines with unknown names are dropped, a later duplicate wins.
NodeHeader parseHeader(const wxString& text);
// The same over the header's UTF-8 bytes, without decoding the whole text:
// bytes that are not valid UTF-8 give an empty header, as the strict
// decoding of the text does.
NodeHeader parseHeaderBytes(std::string_view utf8);

// ---------------------------------------------------------------- packing

// Whether a "comp" project value switches compression on: a non-zero integer
// read as every integer setting is (the whole value; "1x" and "1 " are 0).
bool isCompressionOn(const wxString& compValue);
// Mode characters: the first "r" reverses headers, the second "r" bodies.
bool reversesHeader(const wxString& mode);
bool reversesBody(const wxString& mode);

// The body as stored: compressed when `compress`, at least kCompressMinLength
// bytes and strictly shorter (then `compressed` is set, else cleared); with a
// cipher, reversed by its mode and enciphered.
std::string packBodyBytes(std::string_view body, bool compress, const Crypt* crypt, bool& compressed);
// The header as stored: its text in UTF-8, with a cipher reversed by its mode
// and enciphered; empty for no properties (stored as NULL).
std::string packHeaderBytes(const NodeHeader& header, const Crypt* crypt);
// Reverse of packBodyBytes for a row whose compressed bit is `compressed`.
// False when the stored bytes do not inflate; `body` then holds what inflated.
// `expectedSize` (the header's "sz"; 0 when unknown) only sizes the buffer.
bool unpackBodyBytes(std::string_view stored, bool compressed, const Crypt* crypt, std::string& body,
                     size_t expectedSize = 0);
// Reverse of packHeaderBytes; text that is not valid UTF-8 gives an empty header.
NodeHeader unpackHeaderBytes(std::string_view stored, const Crypt* crypt);

// zlib (RFC 1950) at the default level through the toolkit's stream.
std::string deflateBytes(std::string_view bytes);
// Inflates zlib or gzip data (no bytes give no bytes), into a buffer of
// `expectedSize` when that is known (zlib data of a known size in one
// whole-buffer call, everything else with zlib's stream); false, with what
// inflated so far, on damaged or truncated data. The result is zlib's own.
bool inflateBytes(std::string_view bytes, std::string& out, size_t expectedSize = 0);
// Enciphers (or deciphers) in place, reversing first when `reverse`; the
// mirror steps for unpacking are decipherBytes.
void encipherBytes(std::string& bytes, const Crypt& crypt, bool reverse);
void decipherBytes(std::string& bytes, const Crypt& crypt, bool reverse);

// ---------------------------------------------------------------- password

// "c_algo": cipher name, hash name and mode joined by ",".
wxString cipherDescription(const wxString& mode);
// Splits "c_algo" at commas, blanks around tokens ignored; absent tokens are empty.
void splitCipherDescription(const wxString& description, wxString& cipherName, wxString& hashName,
                            wxString& mode);
// "pwd": md5Hex of the password followed by the document's "dbid".
wxString passwordCheckValue(const wxString& password, const wxString& dbid);
// The text whose MD5 keys the document cipher: "dbid", password, "c".
wxString cipherKeyText(const wxString& dbid, const wxString& password, const wxString& created);

// False when `version` compares greater than "2.0" code unit by code unit.
bool isVersionSupported(const wxString& version);
