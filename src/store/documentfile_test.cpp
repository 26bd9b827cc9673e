// Writes whole document files with every packing mode and checks the bytes
// on disk with independent peers: the sqlite3 command-line tool, zlib's own
// compress2 and the openssl command-line RC4.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include <wx/ffile.h>
#include <wx/filename.h>

#include "core/crypt.h"
#include "store/dbutil.h"
#include "store/format.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"

namespace {

// The key text and the password check value both take this id, so the same constant must reach the
// project row and the key derivation.
const char* const kDbid = "3b8e4a9c-2f61-4d0b-8c7e-5a1f9d2e6b40";
const char* const kCreated = "2024-05-06 07:08:09";
// These are UTF-8 bytes with one two-byte letter, so the text goes through FromUTF8 before use; a
// plain ASCII password would not show a mistake in the encoding.
const char* const kPassword = "p\xc3\xa4ss";

// The sqlite3 command line's answer to one query on the file.
std::string sqlite(const wxString& file, const std::string& sql) {
  // The tool ends its output with a newline, which is kept, so the expected strings below end with
  // one too.
  return runCommand({"sqlite3", "-batch", file.utf8_string(), sql}).out;
}

// The loop overshoots by up to one 39-byte line and the cut restores the exact size: for 150 it
// builds four lines, 156 bytes, and drops the last 6.
std::string compressible(size_t n) {
  std::string s;
  while (s.size() < n) s += "<li>an item of a long list, again</li>\n";
  return s.substr(0, n);
}

std::string randomBytes(size_t n) {
  // The fixed seed gives the same bytes on each run, so a failure can be reproduced.
  std::mt19937 gen(42);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

std::string zlibCompress(const std::string& in) {
  // The variable is the buffer's capacity on the way in and the compressed size on the way out,
  // hence the resize after the call.
  uLongf len = compressBound(in.size());
  std::string out(len, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(in.data()), in.size(),
            Z_DEFAULT_COMPRESSION);
  out.resize(len);
  return out;
}

// Upper case matches what SQLite's hex() prints, since the two are compared as text.
std::string toHex(const std::string& bytes) {
  return hexEncode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()).Upper().ToStdString();
}

// One row of the block table before packing; an empty header is stored as NULL, and flag ends up
// as the 4 in attr.
struct Block {
  int32_t id, type;
  bool flag;
  NodeHeader header;
  std::string body;
};

// One way of packing. The first letter of mode governs the header and the second the body, where r
// means that the bytes are reversed before they are enciphered.
struct Config {
  const char* name;
  const char* mode;  // null: no cipher
  bool comp;
};
// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Config.
void PrintTo(const Config& c, std::ostream* os) { *os << c.name; }

// A minimal writer of one whole document: the tables, the project and the
// blocks, each write in a transaction, as the document store does it.
class DocumentWriter {
 public:
  // Neither pointer is owned, and both must outlive the writer; a null crypt writes plain bytes.
  DocumentWriter(sqlite3* db, const Crypt* crypt, bool comp) : db(db), crypt(crypt), comp(comp) {}

  // Replaces the whole project table in one transaction. Rows go in as the header iterates, which
  // the later query ordered by rowid relies on.
  void writeProject(const NodeHeader& values) {
    ASSERT_EQ(DbUtil::sql_exec(db, DocSql::beginTransaction), 0);
    ASSERT_EQ(DbUtil::sql_exec(db, DocSql::deleteProject), 0);
    sqlite3_stmt* st = DbUtil::sql_prepare(db, DocSql::insertProject);
    ASSERT_NE(st, nullptr);
    for (const auto& [id, value] : values) {
      // The UTF-8 buffer is a temporary that dies with this statement, so SQLite has to take its
      // own copy.
      sqlite3_bind_text(st, 1, attrKeyName(id).utf8_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
      ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
      // A stepped statement refuses new bindings until it is reset.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ASSERT_EQ(DbUtil::sql_exec(db, DocSql::commit), 0);
  }

  // Returns the attr written.
  int32_t writeBlock(Block& b) {
    // Only packing decides whether the body ends up compressed, so attr can be computed no earlier
    // than after packBodyBytes has set this. The caller opens the transaction.
    bool compressed = false;
    std::string body = packBodyBytes(b.body, comp, crypt, compressed);
    std::string hdr = packHeaderBytes(b.header, crypt);
    int32_t attr = blockAttr(compressed, crypt != nullptr, b.flag);
    sqlite3_stmt* st = DbUtil::sql_prepare(db, DocSql::insertBlock);
    // The fatal assertions need a function that returns void, so this one uses the non-fatal kind.
    EXPECT_NE(st, nullptr);
    sqlite3_bind_int(st, 1, b.id);
    sqlite3_bind_int(st, 2, b.type);
    sqlite3_bind_int(st, 3, attr);
    if (hdr.empty())
      sqlite3_bind_null(st, 4);
    else
      sqlite3_bind_blob(st, 4, hdr.data(), hdr.size(), SQLITE_TRANSIENT);
    // An empty body is a blob of length zero and not NULL, so that length(body) answers 0 for row
    // 1.
    if (body.empty())
      sqlite3_bind_zeroblob(st, 5, 0);
    else
      sqlite3_bind_blob(st, 5, body.data(), body.size(), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    return attr;
  }

 private:
  sqlite3* db;
  const Crypt* crypt;
  bool comp;
};

// Gives an empty string when no row has the id. The bytes are copied out before the statement is
// finalized, which ends the life of the column pointer.
std::string readBlob(sqlite3* db, const char* sql, int32_t id) {
  sqlite3_stmt* st = DbUtil::sql_prepare(db, sql);
  sqlite3_bind_int(st, 1, id);
  std::string out;
  if (sqlite3_step(st) == SQLITE_ROW)
    out.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
  sqlite3_finalize(st);
  return out;
}

class DocumentFile : public ::testing::TestWithParam<Config> {
 protected:
  void SetUp() override {
    // A fatal failure here makes googletest skip the test body.
    ASSERT_FALSE(scratch.path().empty());
    path = scratch.file(wxString("test.vesk"));
  }

  // The openssl command line's RC4 of `bytes` keyed with the document key.
  std::string opensslRc4Hex(const std::string& bytes, const wxString& keyText) {
    std::string hex;
    // RC4 lives in OpenSSL's legacy provider, and naming one provider stops the default from
    // loading by itself, so both are named. The key option takes hex: the 32 digits of an MD5 are
    // a 16-byte key.
    const std::string cipher = runCommand({"openssl", "enc", "-rc4", "-provider", "legacy", "-provider",
                                           "default", "-K", md5Hex(keyText).utf8_string()},
                                          bytes)
                                   .out;
    // The high half comes first, so byte 0xAF gives "AF"; the unsigned type keeps the index from
    // going negative for bytes above 127.
    for (unsigned char c : cipher) hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
    return hex;
  }

  ScratchFolder scratch{"doc"};
  wxString path;
};

}  // namespace

// Writes a document, closes it, compares the file with what the outside tools compute, then opens
// it again and unpacks each row.
TEST_P(DocumentFile, StoredBytesMatchTheFormat) {
  const Config cfg = GetParam();
  std::unique_ptr<Crypt> crypt;
  const wxString password = wxString::FromUTF8(kPassword);
  const wxString keyText = cipherKeyText(kDbid, password, kCreated);
  if (cfg.mode) {
    crypt = std::make_unique<Crypt>();
    crypt->setKey(keyText);
    crypt->mode = cfg.mode;
  }

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.utf8_str(), &db), SQLITE_OK);
  ASSERT_EQ(createDocumentTables(db), 0);
  NodeHeader project{{Key::appname, kAppNameValue},
                     {Key::appid, kAppIdValue},
                     {Key::version, kFormatVersion},
                     {Key::dbid, kDbid},
                     {Key::c, kCreated},
                     {Key::comp, cfg.comp ? "1" : "0"}};
  // Only an enciphered document carries the cipher's description and the password check value.
  if (cfg.mode) {
    project.set(Key::c_algo, headerValueBytes(cipherDescription(cfg.mode)));
    project.set(Key::pwd, headerValueBytes(passwordCheckValue(password, kDbid)));
  }
  DocumentWriter writer(db, crypt.get(), cfg.comp);
  writer.writeProject(project);

  // Sizes 149 and 150 sit on either side of the compression threshold: row 2 keeps its length, row
  // 3 shrinks when comp is on. Random bytes do not shrink under zlib, so row 4 is expected at 300
  // bytes without the compressed bit.
  std::vector<Block> blocks = {
      {1, kBlockPage, false, {{Key::p, "-1"}, {Key::ch, "2,3,4"}, {Key::cap, "Root"}, {Key::sz, "0"}}, ""},
      {2, kBlockPage, false, {{Key::p, "1"}, {Key::cap, "S\xc3\xa9"}, {Key::sz, "149"}}, compressible(149)},
      {3, kBlockPage, false, {{Key::p, "1"}, {Key::m, "text/html"}, {Key::sz, "150"}}, compressible(150)},
      {4, kBlockObject, true, {{Key::fname, "a.bin"}, {Key::ref, "1"}, {Key::sz, "300"}}, randomBytes(300)},
      {5, kBlockStyleSheet, false, {}, "body { color: red }"},  // no properties: hdr is NULL
  };
  std::vector<int32_t> attrs;
  ASSERT_EQ(DbUtil::sql_exec(db, DocSql::beginTransaction), 0);
  for (Block& b : blocks) attrs.push_back(writer.writeBlock(b));
  ASSERT_EQ(DbUtil::sql_exec(db, DocSql::commit), 0);
  sqlite3_close(db);

  // The schema is exactly the two create statements (SQLite keeps their text
  // with the leading keywords in upper case).
  auto asStored = [](std::string sql) { return sql.replace(0, 12, "CREATE TABLE") + ";\n"; };
  EXPECT_EQ(sqlite(path, ".schema"), asStored(DocSql::createProject) + asStored(DocSql::createBlock));

  // Project rows: plain text, in ascending key order.
  std::string expectProject;
  for (const auto& [id, value] : project)
    expectProject += attrKeyName(id).utf8_string() + "=" + std::string(value) + "\n";
  EXPECT_EQ(sqlite(path, "select name||'='||value from project order by rowid"), expectProject);

  // Rows: type, attr bits, NULL header, body lengths.
  const int c = cfg.mode ? 2 : 0;
  const bool z = cfg.comp;
  // In attr, 1 is compressed, 2 enciphered and 4 the block's flag. With "nn", row 3 has 2|1 = 3
  // and row 4 has 2|4 = 6; "plainZ" gives 1 and 4. RC4 keeps the length, so the lengths do not
  // depend on the cipher.
  std::string expectRows =
      wxString::Format("1|1|%d|0|0\n2|1|%d|0|149\n3|1|%d|0|%zu\n4|2|%d|0|300\n5|3|%d|1|19\n", c, c,
                       c | (z ? 1 : 0), z ? zlibCompress(blocks[2].body).size() : 150, c | 4, c)
          .ToStdString();
  EXPECT_EQ(sqlite(path, "select id, type, attr, hdr is null, length(body) from block order by id"),
            expectRows);
  EXPECT_EQ(attrs, (std::vector<int32_t>{c, c, c | (z ? 1 : 0), c | 4, c}));

  // The body and header bytes of row 3, from independent peers.
  std::string plainBody = z ? zlibCompress(blocks[2].body) : blocks[2].body;
  // Lines come in key order, not in the order of the list above, where p precedes m.
  std::string plainHeader = "m=text/html\np=1\nsz=150\n";
  // Reversal follows compression and precedes the cipher. With "rn" only the header is turned
  // round, with "nr" only the body.
  if (cfg.mode && cfg.mode[1] == 'r') std::reverse(plainBody.begin(), plainBody.end());
  if (cfg.mode && cfg.mode[0] == 'r') std::reverse(plainHeader.begin(), plainHeader.end());
  std::string expectBody = cfg.mode ? opensslRc4Hex(plainBody, keyText) : toHex(plainBody);
  std::string expectHeader = cfg.mode ? opensslRc4Hex(plainHeader, keyText) : toHex(plainHeader);
  // An openssl run that printed nothing would leave this empty, so it stops here instead of in a
  // puzzling comparison.
  ASSERT_FALSE(expectBody.empty());
  EXPECT_EQ(sqlite(path, "select hex(hdr)||'|'||hex(body) from block where id=3"),
            expectHeader + "|" + expectBody + "\n");

  // Everything reads back through the unpacking pipeline.
  ASSERT_EQ(sqlite3_open(path.utf8_str(), &db), SQLITE_OK);
  for (size_t k = 0; k < blocks.size(); ++k) {
    const Block& b = blocks[k];
    NodeHeader h = unpackHeaderBytes(readBlob(db, DocSql::selectHeader, b.id), crypt.get());
    EXPECT_EQ(h, b.header) << b.id;
    std::string body;
    // The stored bytes are not asked whether they are compressed; the attr bit written with the
    // row tells the unpacking.
    EXPECT_TRUE(unpackBodyBytes(readBlob(db, DocSql::selectBody, b.id), attrs[k] & kAttrCompressed,
                                crypt.get(), body));
    EXPECT_EQ(body, b.body) << b.id;
  }
  sqlite3_close(db);
}

// The names become part of the test names, so they must be unique and free of punctuation. "rnRaw"
// is the cipher without compression.
INSTANTIATE_TEST_SUITE_P(Modes, DocumentFile,
                         ::testing::Values(Config{"plain", nullptr, false}, Config{"plainZ", nullptr, true},
                                           Config{"rr", "rr", true}, Config{"nn", "nn", true},
                                           Config{"rn", "rn", true}, Config{"rnRaw", "rn", false},
                                           Config{"nr", "nr", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentSql, EveryStatementCompilesAgainstANewDocument) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(createDocumentTables(db), 0);
  for (const char* sql :
       {DocSql::selectProject, DocSql::selectBlocks, DocSql::selectHeader, DocSql::selectBody,
        DocSql::insertBlock, DocSql::updateHeader, DocSql::updateHeaderBody, DocSql::deleteProject,
        DocSql::insertProject, DocSql::deleteBlock, DocSql::selectAllBlocks}) {
    // Preparing checks table and column names without running anything, so the deletes in the list
    // do no harm to later statements.
    sqlite3_stmt* st = DbUtil::sql_prepare(db, sql);
    EXPECT_NE(st, nullptr) << sql;
    sqlite3_finalize(st);
  }
  // A second creation fails inside its transaction and leaves none open.
  EXPECT_EQ(createDocumentTables(db), SQLITE_ERROR);
  EXPECT_EQ(sqlite3_get_autocommit(db), 1);
  sqlite3_close(db);
}
