// Opening, creating and closing a document; nodes, project values and the
// loading of headers and bodies. Saving is in databasesave.cpp.
#include "store/database.h"
#include "store/documentlock.h"

#include <algorithm>
#include <atomic>

#include <sqlite3.h>

#include <wx/filefn.h>
#include <wx/log.h>

#include "core/dateutil.h"
#include "core/folders.h"
#include "core/guid.h"
#include "core/inipropsimple.h"
#include "core/propsimple.h"
#include "core/utf8text.h"
#include "store/bodyfile.h"
#include "store/dbutil.h"
#include "store/format.h"
#include "store/readaheadvfs.h"
#include "store/sqlstatement.h"
#include "store/statementcache.h"

// Documents may be opened on another thread than the GUI's.
static std::atomic<int32_t> documentSerialCounter{0};

int32_t nextDocumentSerial() { return ++documentSerialCounter; }

// Project versions are unique in the process, as node header versions are.
static std::atomic<uint64_t> lastProjectVersion{0};

Database::Database(const IniPropSimple* defaults)
    : defaults(defaults), projectVersion(++lastProjectVersion) {}

void Database::projectChanged() { projectVersion = ++lastProjectVersion; }

Database::~Database() { close(); }

// ---------------------------------------------------------------- lifecycle

static wxString columnText(sqlite3_stmt* stmt, int column) {
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return decodeUtf8Lossy(text ? text : "", size_t(sqlite3_column_bytes(stmt, column)));
}

int Database::open(const wxString& path) {
  if (db) return OpenCode::failed;
  fileName = path;
  if (!wxFileExists(path)) return OpenCode::failed;
  if (openDocumentFile(path, busyTimeoutMs, &db) != SQLITE_OK) return OpenCode::failed;
  isNew = false;
  SqlStatement stmt(db, DocSql::selectProject);
  if (!stmt) {
    close();
    return OpenCode::notADocument;
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    int32_t key = attrKeyId(columnText(stmt, 0));
    if (key > 0) project[key] = columnText(stmt, 1);
  }
  projectChanged();
  if (rc != SQLITE_DONE) wxLogMessage("Database::open Project %d", rc);
  rc = stmt.finalize();
  if (rc == SQLITE_BUSY || rc == SQLITE_ERROR) {
    close();
    return OpenCode::failed;
  }
  projectDirty = false;
  if (!isVersionSupported(getProjectAttr(Key::version))) {
    close();
    return OpenCode::newerVersion;
  }
  stmt = SqlStatement(db, DocSql::selectBlocks);
  if (!stmt) {
    close();
    return OpenCode::notADocument;
  }
  styleNodeId = 0;
  lastNodeId = rootNodeId;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    auto node = std::make_unique<Node>(this, uint8_t(sqlite3_column_int(stmt, 1)));
    node->id = sqlite3_column_int(stmt, 0);
    node->state = 0;
    int attr = sqlite3_column_int(stmt, 2);
    node->compressed = (attr & kAttrCompressed) ? 1 : 0;
    node->encrypted = (attr & kAttrCiphered) ? 1 : 0;
    node->flag = (attr & kAttrFlag) ? 1 : 0;
    if (node->type == kBlockStyleSheet) styleNodeId = node->id;
    lastNodeId = std::max(lastNodeId, node->id);
    // The rows come in rising id order (the table's own order): each goes
    // in at the end of the registry, without a search from its root.
    const int32_t id = node->id;
    if (nodes.empty() || id > nodes.rbegin()->first)
      nodes.emplace_hint(nodes.end(), id, std::move(node));
    else
      registerNode(std::move(node));
  }
  if (rc != SQLITE_DONE) wxLogMessage("Database::open Block %d", rc);
  stmt.finalize();
  serial = nextDocumentSerial();
  return OpenCode::opened;
}

std::map<int32_t, wxString> Database::defaultProjectValues() {
  std::map<int32_t, wxString> values;
  if (defaults) {
    for (const auto& [name, value] : defaults->snapshot()) {
      int32_t key = attrKeyId(name);
      if (key > 0) values[key] = value;
    }
  }
  // The fixed values come last: no default may give two documents one
  // "dbid" or make a new document look protected by another's creation time.
  values[Key::appname] = kAppNameValue;
  values[Key::appid] = kAppIdValue;
  values[Key::version] = kFormatVersion;
  values[Key::dbid] = newGuidString();
  values[Key::c] = utcNowText();
  return values;
}

void Database::initNew() {
  project = defaultProjectValues();
  projectChanged();
  projectDirty = true;
  lastNodeId = 0;
  Node* root = newNode(-1);
  wxString icon = settingsIni ? settingsIni->get("iconRoot") : wxString();
  if (!icon.empty()) root->setAttr(Key::i, icon);
  newNode(root->id);
  root->setAttr(Key::ch, "2");
  isNew = true;
  getStyleNode();
  serial = nextDocumentSerial();
  // What a new document is made of is no change of the user's.
  unmodifiedMark = unsavedDigest();
}

void Database::closeConnection() {
  std::lock_guard<std::mutex> guard(readLock);
  headerCursor = nullptr;
  headerCursorOnRow = false;
  bodyCursor = RowCursor();
  readStatements.reset();  // a connection with statements left would not close
  if (db) sqlite3_close(db);
  db = nullptr;
  walkDepth = 0;
}

bool Database::close() {
  closeConnection();
  isNew = false;
  fileName.clear();
  crypt.reset();
  project.clear();
  projectChanged();
  projectDirty = false;
  unmodifiedMark.reset();
  nodes.clear();
  lookupFinger = nodes.end();
  deleted.clear();
  pendingWrites.clear();
  plainTexts.clear();
  return true;
}

bool Database::isOpen() const { return isNew || db != nullptr; }

bool Database::hasUnsavedValues() const {
  if (projectDirty || !deleted.empty()) return true;
  for (const auto& [id, node] : nodes)
    if (node->state != 0) return true;
  return false;
}

bool Database::isModified() const {
  if (!hasUnsavedValues()) return false;
  return !unmodifiedMark || *unmodifiedMark != unsavedDigest();
}

// Every change gives a node or the project values a new version (unique in
// the process), so equal digests mean that nothing changed in between.
uint64_t Database::unsavedDigest() const {
  uint64_t digest = 1469598103934665603ull;
  auto mix = [&digest](uint64_t value) {
    digest ^= value;
    digest *= 1099511628211ull;
  };
  mix(projectDirty ? projectVersion : 0);
  mix(deleted.size());
  for (const auto& [id, node] : nodes) {
    if (node->state == 0) continue;
    mix(uint64_t(uint32_t(id)));
    mix(node->state);
    mix(node->headerVersion);
    mix(node->bodyVersion);
  }
  return digest;
}

Database::LayoutWrites::LayoutWrites(Database& doc) : doc(doc) {
  DocumentStoreGuard guard;
  wasModified = doc.isModified();
}

Database::LayoutWrites::~LayoutWrites() {
  DocumentStoreGuard guard;
  if (!wasModified) doc.unmodifiedMark = doc.unsavedDigest();
}

wxString Database::dbid() const { return getProjectAttr(Key::dbid); }

void Database::setCrypt(Crypt* cipher) { crypt.reset(cipher); }

// ---------------------------------------------------------------- nodes

Node* Database::registerNode(std::unique_ptr<Node> node) {
  Node* raw = node.get();
  nodes[raw->id] = std::move(node);
  return raw;
}

Node* Database::makeNode(uint8_t type) {
  auto node = std::make_unique<Node>(this, type);
  node->encrypted = crypt ? 1 : 0;
  node->id = ++lastNodeId;
  node->header.emplace();
  wxString now = utcNowText();  // made and changed at the same moment
  node->setAttr(Key::c, now);
  node->setAttr(Key::s, now);
  return registerNode(std::move(node));
}

Node* Database::getNode(int32_t id) {
  auto it = nodes.end();
  if (lookupFinger != nodes.end()) {
    if (lookupFinger->first == id) {
      it = lookupFinger;
    } else if (auto next = std::next(lookupFinger); next != nodes.end() && next->first == id) {
      it = next;
    }
  }
  if (it == nodes.end()) {
    it = nodes.find(id);
    if (it == nodes.end()) return nullptr;
  }
  lookupFinger = it;
  Node* node = it->second.get();
  if (!node->header) readHead(node);
  return node;
}

Node* Database::newNode(int32_t parentId) {
  Node* node = makeNode(kBlockPage);
  node->setParent(parentId);
  node->setAttr(Key::ch, wxString());
  node->setAttr(Key::cap, constantText("a.NewNode"));
  node->clearBody();
  // A new node's row is written whole at the next save: its empty body is no
  // change to pack.
  node->state &= uint8_t(~Node::BodyChanged);
  node->setAttr(Key::m, "text/html");
  return node;
}

Node* Database::newObject(const wxString& mimeType) {
  Node* node = makeNode(kBlockObject);
  node->setAttr(Key::ref, "0");
  node->setAttr(Key::m, mimeType);
  return node;
}

Node* Database::getStyleNode() {
  // A closed document has no style sheet to give: one made now would stay
  // among the nodes and be saved beside the real one after the next open.
  if (!isOpen()) return nullptr;
  if (styleNodeId != 0) {
    // A style sheet that was deleted is made again rather than missing.
    if (Node* node = getNode(styleNodeId)) return node;
  }
  Node* node = makeNode(kBlockStyleSheet);
  node->setBodyFromFile(dataFolder + "html/customstyles.css");
  styleNodeId = node->id;
  return node;
}

void Database::deleteNode(int32_t id) {
  auto it = nodes.find(id);
  if (it == nodes.end()) return;
  std::unique_ptr<Node> node = std::move(it->second);
  if (lookupFinger == it) lookupFinger = nodes.end();
  nodes.erase(it);
  plainTexts.drop(id);
  node->flushChildList();
  node->header.reset();
  node->headerChanged();
  node->freeBody();
  if (node->state & Node::New) return;  // no row yet: gone at once
  node->state = Node::Deleted;
  deleted.push_back(std::move(node));
}

void Database::deleteNodes(const std::vector<int32_t>& ids) {
  for (int32_t id : ids) deleteNode(id);
}

Node* Database::objectFrom(NodeMap::iterator it) {
  while (it != nodes.end() && it->second->type != kBlockObject) ++it;
  if (it == nodes.end()) {
    objectCursor = INT32_MAX;
    return nullptr;
  }
  objectCursor = it->first;
  return getNode(it->first);
}

Node* Database::firstObject() { return objectFrom(nodes.begin()); }

Node* Database::nextObject() {
  if (objectCursor == INT32_MAX) return nullptr;
  return objectFrom(nodes.upper_bound(objectCursor));
}

// ---------------------------------------------------------------- loading

sqlite3_stmt* Database::readStatement(const char* sql) {
  if (!db) return nullptr;
  if (!readStatements || readStatements->connection() != db) {
    headerCursor = nullptr;  // it goes with the old cache
    headerCursorOnRow = false;
    bodyCursor = RowCursor();
    readStatements = std::make_unique<StatementCache>(db);
  }
  return readStatements->get(sql);
}

// Runs a one-column select by id and hands the blob (valid only inside
// `use`) over; true when a row came back. The statement is reset at once, so
// that it holds no lock on the file between reads.
bool Database::readRowBlob(const char* sql, int32_t id, int& rc,
                           const std::function<void(std::string_view)>& use) {
  rc = SQLITE_MISUSE;
  std::lock_guard<std::mutex> guard(readLock);
  sqlite3_stmt* stmt = readStatement(sql);
  if (!stmt) return false;
  sqlite3_bind_int(stmt, 1, id);
  rc = sqlite3_step(stmt);
  bool row = rc == SQLITE_ROW;
  if (row) {
    const void* bytes = sqlite3_column_blob(stmt, 0);
    int length = sqlite3_column_bytes(stmt, 0);
    use(bytes && length > 0 ? std::string_view(static_cast<const char*>(bytes), size_t(length))
                            : std::string_view());
  }
  sqlite3_reset(stmt);
  return row;
}

// A walk asks for headers mostly in rising id order (every header, a search
// of an outline kept in id order): stepping one cursor reads each page of the
// table once, where a lookup per id searches the table from its root again.
// An id behind the cursor, or further ahead than a few rows, is sought anew.
static constexpr int64_t headerCursorStepLimit = 16;

bool Database::readHeaderRow(int32_t id, int& rc, const std::function<void(std::string_view)>& use) {
  {
    std::lock_guard<std::mutex> guard(readLock);
    if (walkDepth > 0 && db && !sqlite3_get_autocommit(db)) return readHeaderFromCursor(id, rc, use);
  }
  return readRowBlob(DocSql::selectHeader, id, rc, use);
}

int Database::stepHeaderCursor() {
  int rc = sqlite3_step(headerCursor);
  headerCursorOnRow = rc == SQLITE_ROW;
  // The whole 64-bit id: a damaged file's id beyond 32 bits is no row of a
  // 32-bit id, as a lookup by that id finds none.
  if (headerCursorOnRow) headerCursorId = sqlite3_column_int64(headerCursor, 0);
  return rc;
}

// Under readLock.
bool Database::readHeaderFromCursor(int32_t id, int& rc, const std::function<void(std::string_view)>& use) {
  if (headerCursor && headerCursorOnRow && id >= headerCursorId &&
      id - headerCursorId <= headerCursorStepLimit) {
    rc = SQLITE_ROW;
  } else {
    headerCursor = readStatement(DocSql::selectHeadersFrom);  // reset
    headerCursorOnRow = false;
    if (!headerCursor) {
      rc = SQLITE_MISUSE;
      return false;
    }
    sqlite3_bind_int(headerCursor, 1, id);
    rc = stepHeaderCursor();
  }
  while (rc == SQLITE_ROW && headerCursorId < id) rc = stepHeaderCursor();
  if (rc != SQLITE_ROW) return false;  // the end of the table (SQLITE_DONE, as a lookup) or an error
  if (headerCursorId != id) {
    rc = SQLITE_DONE;  // no row of this id
    return false;
  }
  const void* bytes = sqlite3_column_blob(headerCursor, 1);
  int length = sqlite3_column_bytes(headerCursor, 1);
  use(bytes && length > 0 ? std::string_view(static_cast<const char*>(bytes), size_t(length))
                          : std::string_view());
  return true;
}

// Under readLock.
void Database::endHeaderCursor() {
  if (headerCursor) sqlite3_reset(headerCursor);
  headerCursor = nullptr;
  headerCursorOnRow = false;
  if (bodyCursor.stmt) sqlite3_reset(bodyCursor.stmt);
  bodyCursor = RowCursor();
}

int Database::stepCursor(RowCursor& cursor) {
  int rc = sqlite3_step(cursor.stmt);
  cursor.onRow = rc == SQLITE_ROW;
  if (cursor.onRow) cursor.id = sqlite3_column_int64(cursor.stmt, 0);
  return rc;
}

// A step of the body cursor reads the body of the row it passes, so it only
// steps to a row close behind the one it stands on; any other id is sought.
static constexpr int64_t bodyCursorStepLimit = 2;

// A body by its id: inside a walk from the body cursor, stepped forward as
// the header cursor is; otherwise by a lookup of its own.
bool Database::readBodyRow(int32_t id, int& rc, const std::function<void(std::string_view)>& use) {
  {
    std::lock_guard<std::mutex> guard(readLock);
    if (walkDepth > 0 && db && !sqlite3_get_autocommit(db)) {
      RowCursor& cursor = bodyCursor;
      if (cursor.stmt && cursor.onRow && id >= cursor.id && id - cursor.id <= bodyCursorStepLimit) {
        rc = SQLITE_ROW;
      } else {
        cursor.stmt = readStatement(DocSql::selectBodiesFrom);  // reset
        cursor.onRow = false;
        if (!cursor.stmt) {
          rc = SQLITE_MISUSE;
          return false;
        }
        sqlite3_bind_int(cursor.stmt, 1, id);
        rc = stepCursor(cursor);
      }
      while (rc == SQLITE_ROW && cursor.id < id) rc = stepCursor(cursor);
      if (rc != SQLITE_ROW) return false;
      if (cursor.id != id) {
        rc = SQLITE_DONE;
        return false;
      }
      const void* bytes = sqlite3_column_blob(cursor.stmt, 1);
      int length = sqlite3_column_bytes(cursor.stmt, 1);
      use(bytes && length > 0 ? std::string_view(static_cast<const char*>(bytes), size_t(length))
                              : std::string_view());
      return true;
    }
  }
  return readRowBlob(DocSql::selectBody, id, rc, use);
}

void Database::readHead(Node* node) {
  int rc;
  bool row = readHeaderRow(
      node->id, rc, [&](std::string_view blob) { node->header = unpackHeaderBytes(blob, crypt.get()); });
  if (!row) {
    if (db) wxLogMessage("Database::readHead %d", rc);
    node->header.emplace();  // an empty header, never a missing one
  }
  node->headerChanged();
}

bool Database::readBody(Node* node) {
  if (!node->header) readHead(node);
  std::string body;
  if (!node->getAttr(Key::editable).empty()) {
    wxString path = localPathOfUrl(node);
    if (!path.empty() && !readBodyFile(path, node->getAttr(Key::charset) == "utf8", body)) body.clear();
  } else if (node->state & Node::New) {
    // No row yet: an empty body.
  } else if (!db) {
    wxLogMessage("Database::readBody %d", node->id);
    return false;
  } else {
    int rc;
    bool unpacked = true;
    if (!appendRowBody(node, body, rc, unpacked)) {
      wxLogMessage("Database::readBody %d", rc);
      // No row is an empty body; a busy file or a failed query is no body at all.
      if (rc != SQLITE_DONE) return false;
    }
    if (!unpacked) {
      // Stored bytes that do not inflate are a body that cannot be read,
      // never the shortened text that did inflate: the node keeps no body,
      // the page shows the error page, and saves keep the stored blob until
      // the node is given a new body.
      wxLogMessage("Database::readBody inflate %d", node->id);
      node->bodyUnreadable = true;
      return false;
    }
  }
  node->bodyData = std::move(body);
  node->bodyLength = int32_t(node->bodyData->size());
  return true;
}

bool Database::appendBody(Node* node, std::string& out) {
  if (node->bodyData) {
    out.append(*node->bodyData);
    return true;
  }
  if (!node->header) readHead(node);
  if (!db || (node->state & Node::New) || !node->getAttr(Key::editable).empty()) return false;
  const size_t start = out.size();
  int rc;
  bool unpacked = true;
  if ((appendRowBody(node, out, rc, unpacked) || rc == SQLITE_DONE) && unpacked) return true;
  out.resize(start);
  return false;
}

bool Database::appendRowBody(Node* node, std::string& out, int& rc, bool& unpacked) {
  return readBodyRow(node->id, rc, [&](std::string_view blob) {
    if (!node->compressed && !crypt) {
      out.append(blob);
    } else if (out.empty()) {
      unpacked = unpackBodyBytes(blob, node->compressed, crypt.get(), out, node->getSize());
    } else {
      std::string body;
      unpacked = unpackBodyBytes(blob, node->compressed, crypt.get(), body, node->getSize());
      out.append(body);
    }
  });
}

// ---------------------------------------------------------------- walks

Database::ReadWalk::ReadWalk(Database& doc) : doc(doc) {
  std::lock_guard<std::mutex> guard(doc.readLock);
  if (!doc.db) return;
  counted = true;
  if (doc.walkDepth++ > 0) return;
  // A transaction of the connection's own (a save) is left alone.
  if (sqlite3_get_autocommit(doc.db) && DbUtil::sql_exec(doc.db, "begin") == 0) connection = doc.db;
  // The walk's reads go mostly in file order, and the file stays as it is
  // while the transaction holds it.
  if (connection) setReadAhead(connection, true);
}

Database::ReadWalk::~ReadWalk() {
  std::lock_guard<std::mutex> guard(doc.readLock);
  if (counted && doc.walkDepth > 0 && --doc.walkDepth == 0) doc.endHeaderCursor();
  // Only the walk that began the transaction ends it, and only on the
  // connection it began it on (a copy or password change in between closes it).
  if (connection && connection == doc.db && !sqlite3_get_autocommit(doc.db))
    DbUtil::sql_exec(doc.db, DocSql::commit);
  if (connection && connection == doc.db) setReadAhead(connection, false);
}

// ---------------------------------------------------------------- project values

wxString Database::getProjectAttr(int32_t key) const {
  auto it = project.find(key);
  return it == project.end() ? wxString() : it->second;
}

RgbColour Database::getProjectColour(int32_t key) const { return parseColourHex(getProjectAttr(key)); }

int32_t Database::getProjectInt(int32_t key) const { return int32_t(intFromText(getProjectAttr(key))); }

std::vector<int32_t> Database::getProjectIntList(int32_t key) const {
  std::vector<int> read = intsFromText(getProjectAttr(key));
  return std::vector<int32_t>(read.begin(), read.end());
}

void Database::setProjectAttr(int32_t key, const wxString& value) {
  project[key] = value;
  projectDirty = true;
  projectChanged();
}

void Database::setProjectColour(int32_t key, const RgbColour& colour) {
  setProjectAttr(key, colourHex(colour));
}

void Database::setProjectInt(int32_t key, int32_t n) { setProjectAttr(key, wxString::Format("%d", n)); }

void Database::setProjectIntList(int32_t key, const std::vector<int32_t>& list) {
  setProjectAttr(key, textFromInts(list.data(), int(list.size())));
}

void Database::removeProjectAttr(int32_t key) {
  if (project.erase(key) > 0) {
    projectDirty = true;
    projectChanged();
  }
}
