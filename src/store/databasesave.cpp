// Saving a document in place, writing whole copies of it (first save,
// save-a-copy, password change) and reopening it.
//
// An in-place save is one SQLite transaction (project, deletions, blocks, in
// that order). A row that cannot be written rolls all of it back: nothing is
// marked saved and every edit stays in memory. Node state
// (state 0, the compressed flag, freed bodies) is applied only after commit,
// so the flags in memory always describe the rows on disk.
//
// A whole copy is built in "<target>.$$$", closed, synced and only then
// renamed over the target: a failure or a crash at any step leaves the
// target as it was.
#include <set>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/log.h>

#include "core/dateutil.h"
#include "store/bodyfile.h"
#include "store/database.h"
#include "store/dbutil.h"
#include "store/format.h"
#include "store/sqlstatement.h"
#include "store/statementcache.h"

// ---------------------------------------------------------------- helpers

static void bindHeader(sqlite3_stmt* stmt, int index, const std::string& blob) {
  if (blob.empty())
    sqlite3_bind_null(stmt, index);
  else
    sqlite3_bind_blob(stmt, index, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
}

static void bindBody(sqlite3_stmt* stmt, int index, const std::string& blob) {
  if (blob.empty())
    sqlite3_bind_zeroblob(stmt, index, 0);
  else
    sqlite3_bind_blob(stmt, index, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
}

static std::string columnBlob(sqlite3_stmt* stmt, int column) {
  const void* bytes = sqlite3_column_blob(stmt, column);
  int length = sqlite3_column_bytes(stmt, column);
  return bytes && length > 0 ? std::string(static_cast<const char*>(bytes), size_t(length)) : std::string();
}

// A stored blob taken from one cipher to another without unpacking it, so
// that compressed, external and unreadable bodies keep their bytes.
static std::string recipher(std::string blob, const Crypt* from, const Crypt* to, bool isBody) {
  if (from == to) return blob;
  if (from) decipherBytes(blob, *from, isBody ? reversesBody(from->mode) : reversesHeader(from->mode));
  if (to) encipherBytes(blob, *to, isBody ? reversesBody(to->mode) : reversesHeader(to->mode));
  return blob;
}

static bool stepDone(sqlite3_stmt* stmt, int& rc) {
  rc = stmt ? sqlite3_step(stmt) : SQLITE_ERROR;
  return rc == SQLITE_DONE;
}

static bool exec(sqlite3* db, const char* sql) { return DbUtil::sql_exec(db, sql) == 0; }

// ---------------------------------------------------------------- packing

std::string Database::packBody(Node* node, uint8_t& compressed) {
  return packBodyWith(node, crypt.get(), compressed);
}

std::string Database::packBodyWith(Node* node, const Crypt* cipher, uint8_t& compressed) {
  const std::string& body = node->body();
  node->getAttr(Key::sz);
  node->header->set(Key::sz, std::to_string(int(body.size())));
  bool packedCompressed = false;
  std::string out = packBodyBytes(body, isCompressionOn(getProjectAttr(Key::comp)), cipher, packedCompressed);
  compressed = packedCompressed ? 1 : 0;
  return out;
}

std::string Database::packHeader(const NodeHeader& header) { return packHeaderBytes(header, crypt.get()); }

// ---------------------------------------------------------------- one row

bool Database::writeExternalBody(Node* node) {
  wxString path = localPathOfUrl(node);
  bool utf8 = node->getAttr(Key::charset) == "utf8";
  if (!path.empty() && writeBodyFile(path, node->bodyText(), utf8)) return true;
  wxLogMessage("Database::saveOneBlock file %d", node->id);
  return false;
}

bool Database::writeNodeRow(sqlite3* conn, Node* node, const Crypt* cipher, const StoredRow* stored,
                            StatementCache& cache) {
  const uint8_t state = node->state;
  if (state == 0 && !stored) return true;
  node->getAttr(Key::s);  // the header is loaded from here on
  node->flushChildList();
  NodeHeader& header = *node->header;
  bool editable = !node->getAttr(Key::editable).empty();
  // A header-only change keeps the time of the last body change in "s"; a
  // row rewritten into a copy (a password change) keeps "s" as it was.
  if (state == Node::HeaderChanged && !stored) {
    header.set(Key::s, headerValueBytes(node->getAttr(Key::s).Left(19) + ";" + utcNowText()));
    node->headerChanged();
  }

  uint8_t compressed = node->compressed;
  std::string bodyBlob;
  bool packBodyNow = (state & Node::BodyChanged) && !editable && !node->bodyUnreadable;
  if (packBodyNow) {
    bodyBlob = packBodyWith(node, cipher, compressed);
  } else if (stored) {
    bodyBlob = recipher(stored->body, crypt.get(), cipher, true);
    compressed = (stored->attr & kAttrCompressed) ? 1 : 0;
  } else if (state & Node::New) {
    compressed = 0;  // an external body: the row's blob stays empty
  }
  if (node->bodyUnreadable && (state & Node::BodyChanged))
    wxLogMessage("Database::saveOneBlock kept unreadable body %d", node->id);
  std::string headerBlob = (state != 0 || !stored) ? packHeaderBytes(header, cipher)
                                                   : recipher(stored->hdr, crypt.get(), cipher, false);
  if (editable && (state & Node::BodyChanged) && !writeExternalBody(node)) return false;

  uint8_t effective = state;
  if (editable || node->bodyUnreadable) effective &= uint8_t(~Node::BodyChanged);
  int attr = blockAttr(compressed, cipher != nullptr, node->flag);
  sqlite3_stmt* stmt = nullptr;
  const char* failure = "update";
  if (stored || (effective & Node::New)) {
    failure = "insert";
    if ((stmt = cache.get(DocSql::insertBlock))) {
      sqlite3_bind_int(stmt, 1, node->id);
      sqlite3_bind_int(stmt, 2, node->type);
      sqlite3_bind_int(stmt, 3, attr);
      bindHeader(stmt, 4, headerBlob);
      bindBody(stmt, 5, bodyBlob);
    }
  } else if (effective == Node::HeaderChanged) {
    if ((stmt = cache.get(DocSql::updateHeader))) {
      sqlite3_bind_int(stmt, 1, attr);
      bindHeader(stmt, 2, headerBlob);
      sqlite3_bind_int(stmt, 3, node->id);
    }
  } else if (effective & Node::BodyChanged) {
    if ((stmt = cache.get(DocSql::updateHeaderBody))) {
      sqlite3_bind_int(stmt, 1, attr);
      bindHeader(stmt, 2, headerBlob);
      bindBody(stmt, 3, bodyBlob);
      sqlite3_bind_int(stmt, 4, node->id);
    }
  } else {
    pendingWrites.push_back({node, compressed});  // an external body alone: no row change
    return true;
  }
  int rc;
  if (!stepDone(stmt, rc)) {
    wxLogMessage("Database::saveOneBlock %s %d", failure, rc);
    return false;
  }
  pendingWrites.push_back({node, compressed});
  return true;
}

bool Database::saveOneBlock(Node* node) {
  StatementCache cache(db);
  return writeNodeRow(db, node, crypt.get(), nullptr, cache);
}

void Database::finishWrites(const Crypt* cipher) {
  for (const PendingWrite& write : pendingWrites) {
    write.node->compressed = write.compressed;
    write.node->encrypted = cipher ? 1 : 0;
    write.node->state = 0;
  }
  pendingWrites.clear();
  for (auto& [id, node] : nodes) node->freeBody();
}

// ---------------------------------------------------------------- in place

bool Database::saveAll() {
  if ((!isNew && !db) || fileName.empty()) return false;
  if (isNew) return saveNewDocument();
  // The project values, the deletions and the changed blocks commit
  // together: a crash between them would leave a mix (a page moved out of a
  // group that the same save deletes would be listed by no parent).
  if (!exec(db, DocSql::beginTransaction)) return false;
  bool ok = (!projectDirty || writeProject()) && deleteRows() && writeChangedBlocks();
  if (ok) ok = exec(db, DocSql::commit);
  if (!ok) {
    exec(db, DocSql::rollback);
    pendingWrites.clear();
    return false;
  }
  projectDirty = false;
  deleted.clear();
  finishWrites(crypt.get());
  return true;
}

bool Database::writeChangedBlocks() {
  StatementCache cache(db);
  for (auto& [id, node] : nodes)
    if (node->state != 0 && !writeNodeRow(db, node.get(), crypt.get(), nullptr, cache)) return false;
  return true;
}

int Database::writeProjectRows(sqlite3* conn, const std::map<int32_t, wxString>& values) {
  int rc = DbUtil::sql_exec(conn, DocSql::deleteProject);
  if (rc) return rc;
  StatementCache cache(conn);
  for (const auto& [key, value] : values) {
    sqlite3_stmt* stmt = cache.get(DocSql::insertProject);
    if (!stmt) return SQLITE_ERROR;
    sqlite3_bind_text(stmt, 1, attrKeyName(key).utf8_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, value.utf8_str(), -1, SQLITE_TRANSIENT);
    if (!stepDone(stmt, rc)) return rc;
  }
  return 0;
}

bool Database::writeProject() {
  project[Key::s] = utcNowText();
  projectChanged();
  int rc = writeProjectRows(db, project);
  if (rc == 0) return true;
  wxLogMessage("Database::saveProject %d", rc);
  return false;
}

bool Database::deleteRows() {
  StatementCache cache(db);
  for (const auto& node : deleted) {
    sqlite3_stmt* stmt = cache.get(DocSql::deleteBlock);
    if (stmt) sqlite3_bind_int(stmt, 1, node->id);
    int rc;
    if (!stepDone(stmt, rc)) {
      wxLogMessage("Database::exec_delete_blocks %d", rc);
      return false;
    }
  }
  return true;
}

bool Database::saveProject() {
  if (!exec(db, DocSql::beginTransaction)) return false;
  if (writeProject() && exec(db, DocSql::commit)) {
    projectDirty = false;
    return true;
  }
  exec(db, DocSql::rollback);
  return false;
}

bool Database::exec_delete_blocks() {
  if (deleted.empty()) return true;
  if (!exec(db, DocSql::beginTransaction)) return false;
  if (deleteRows() && exec(db, DocSql::commit)) {
    deleted.clear();
    return true;
  }
  exec(db, DocSql::rollback);
  return false;
}

// ---------------------------------------------------------------- whole copies

// A journal left beside a file by a process killed mid-transaction belongs to
// that file: SQLite would play it back into any new file of the same name, so
// a file that is made anew or replaced whole must not find one there.
static void removeJournalsOf(const wxString& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((path + suffix).fn_str());
}

sqlite3* Database::createFile(const wxString& path) {
  if (wxFileExists(path) && !wxRemoveFile(path)) return nullptr;
  removeJournalsOf(path);
  sqlite3* conn = nullptr;
  if (openDocumentFile(path, busyTimeoutMs, &conn) != SQLITE_OK) return nullptr;
  if (createDocumentTables(conn) != 0) {
    sqlite3_close(conn);
    return nullptr;
  }
  return conn;
}

// Every row of the current file copied unchanged.
static bool copyRowsUnchanged(sqlite3* from, sqlite3* to, const char* select, const char* insert,
                              int columns) {
  SqlStatement source(from, select);
  SqlStatement target(to, insert);
  bool ok = source && target;
  int rc = SQLITE_DONE;
  while (ok && (rc = sqlite3_step(source)) == SQLITE_ROW) {
    sqlite3_reset(target);
    for (int i = 0; i < columns; ++i) sqlite3_bind_value(target, i + 1, sqlite3_column_value(source, i));
    int step;
    ok = stepDone(target, step);
  }
  return ok && rc == SQLITE_DONE;
}

// The block rows of the document into `copy` under `cipher`: rows of
// unchanged nodes re-enciphered as bytes, changed and new nodes from memory,
// deleted nodes left out.
bool Database::copyNodesInto(sqlite3* copy, const Crypt* cipher, StatementCache& cache) {
  std::set<int32_t> gone;
  for (const auto& node : deleted) gone.insert(node->id);
  if (db) {
    SqlStatement rows(db, DocSql::selectAllBlocks);
    if (!rows) return false;
    int rc;
    bool ok = true;
    while (ok && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
      StoredRow stored{sqlite3_column_int(rows, 2), columnBlob(rows, 3), columnBlob(rows, 4)};
      int32_t id = sqlite3_column_int(rows, 0);
      if (gone.count(id)) continue;
      auto it = nodes.find(id);
      if (it != nodes.end()) {
        ok = writeNodeRow(copy, it->second.get(), cipher, &stored, cache);
        continue;
      }
      // A row without a node (none is expected): kept, re-enciphered.
      sqlite3_stmt* insert = cache.get(DocSql::insertBlock);
      if (!insert) break;
      sqlite3_bind_int(insert, 1, id);
      sqlite3_bind_int(insert, 2, sqlite3_column_int(rows, 1));
      sqlite3_bind_int(insert, 3, (stored.attr & ~kAttrCiphered) | (cipher ? kAttrCiphered : 0));
      bindHeader(insert, 4, recipher(stored.hdr, crypt.get(), cipher, false));
      bindBody(insert, 5, recipher(stored.body, crypt.get(), cipher, true));
      int step;
      ok = stepDone(insert, step);
    }
    if (!ok || rc != SQLITE_DONE) return false;
  }
  for (auto& [id, node] : nodes)
    if ((node->state & Node::New) && !writeNodeRow(copy, node.get(), cipher, nullptr, cache)) return false;
  return true;
}

bool Database::buildCopy(const wxString& temp, const Crypt* cipher,
                         const std::map<int32_t, wxString>* values) {
  sqlite3* copy = createFile(temp);
  if (!copy) {
    ::unlink(temp.fn_str());  // a file whose tables could not be made
    return false;
  }
  bool ok = exec(copy, DocSql::beginTransaction);
  if (ok && values) {
    ok = writeProjectRows(copy, *values) == 0;
    if (ok) {
      StatementCache cache(copy);
      ok = copyNodesInto(copy, cipher, cache);
    }
  } else if (ok) {
    ok = copyRowsUnchanged(db, copy, DocSql::selectProject, DocSql::insertProject, 2) &&
         copyRowsUnchanged(db, copy, DocSql::selectAllBlocks, DocSql::insertBlock, 5);
  }
  ok = ok && exec(copy, DocSql::commit);
  ok = sqlite3_close(copy) == SQLITE_OK && ok;
  if (!ok) {
    pendingWrites.clear();
    ::unlink(temp.fn_str());
    return false;
  }
  struct stat st;
  if (::stat(fileName.fn_str(), &st) == 0) ::chmod(temp.fn_str(), st.st_mode & 07777);
  return true;
}

// Puts a finished copy in place of `target`.
static bool replaceByCopy(const wxString& temp, const wxString& target) {
  removeJournalsOf(target);
  return replaceFileBySynced(temp, target);
}

bool Database::saveNewDocument() {
  std::map<int32_t, wxString> values = project;
  values[Key::s] = utcNowText();
  wxString temp = fileName + ".$$$";
  if (!buildCopy(temp, crypt.get(), &values)) return false;
  if (!replaceByCopy(temp, fileName)) {
    pendingWrites.clear();
    return false;
  }
  project = values;
  projectChanged();
  projectDirty = false;
  deleted.clear();
  finishWrites(crypt.get());
  isNew = false;  // the file holds everything now, even if it cannot be reopened
  return reopen();
}

bool Database::saveCopy(const wxString& path) {
  if ((!isNew && !db) || fileName.empty() || !saveAll()) return false;
  wxString temp = path + ".$$$";
  if (!buildCopy(temp, crypt.get(), nullptr) || !replaceByCopy(temp, path)) return false;
  closeConnection();
  deleted.clear();
  return true;
}

bool Database::setPassword(Crypt* cipher, const wxString& password) {
  std::unique_ptr<Crypt> next(cipher);
  std::map<int32_t, wxString> values = project;
  if (next) {
    values[Key::c_algo] = next->cipherName + "," + next->hashName + "," + next->mode;
    values[Key::pwd] = passwordCheckValue(password, getProjectAttr(Key::dbid));
  } else {
    values.erase(Key::c_algo);
    values.erase(Key::pwd);
  }
  if (!db) {
    if (!isNew) return false;
    project = values;  // every block is new and is written with the new cipher at the first save
    projectChanged();
    projectDirty = true;
    crypt = std::move(next);
    return true;
  }
  values[Key::s] = utcNowText();
  wxString temp = fileName + ".$$$";
  if (!buildCopy(temp, next.get(), &values)) return false;
  closeConnection();
  if (!replaceByCopy(temp, fileName)) {
    pendingWrites.clear();
    reopen();  // the original is still in place, with the old password
    return false;
  }
  project = values;
  projectChanged();
  projectDirty = false;
  deleted.clear();
  finishWrites(next.get());
  crypt = std::move(next);
  for (auto& [id, node] : nodes) node->encrypted = crypt ? 1 : 0;
  return reopen();
}

bool Database::reopen() {
  if (db) return true;
  if (!wxFileExists(fileName)) return false;
  int rc = openDocumentFile(fileName, busyTimeoutMs, &db);
  if (rc != SQLITE_OK) {
    wxLogMessage("Database::reopen %d", rc);
    return false;
  }
  isNew = false;
  return true;
}
