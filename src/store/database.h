// One open document: the SQLite connection to its file, the project values by
// key id, the registry of its nodes by id, the nodes deleted since the last
// save and the optional cipher.
//
// On disk (one SQLite file): table "project" (name, value) holds the
// document-wide values by key name; table "block" (id, type, attr, hdr, body)
// one row per node. hdr is the packed "name=value\n" header text (NULL when
// empty), body the packed body (zero-length when empty or kept in an
// external file); attr bit 0 = body compressed, bit 1 = written with a
// cipher, bit 2 = a carried flag. Packing: zlib for bodies of 150 bytes or
// more when "comp" is set, then the optional byte reversal and RC4.
//
// Crash safety: an in-place save is one SQLite transaction; every write
// that makes a whole file (first save, save-a-copy, password change) builds
// the file beside its target, syncs it and renames it over the target.
//
// Storage failures are logged ("Database::method %d" with the SQLite code)
// and reported by the results; no method throws.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "core/crypt.h"
#include "core/rgbcolour.h"
#include "store/blockpool.h"
#include "store/node.h"
#include "store/plaintextcache.h"
#include "store/search.h"

struct sqlite3;
struct sqlite3_stmt;
class IniPropSimple;
class StatementCache;

// What Database::open answers; the numbers are those its callers have always
// seen.
namespace OpenCode {
enum : int {
  opened = 0,
  failed = 1,        // already open, missing file, SQLite refused it, project query busy or in error
  newerVersion = 2,  // written by a version newer than "2.0"
  notADocument = 4,  // a SQLite file, but not one of ours
};
}  // namespace OpenCode

class Database {
 public:
  using NodeMap = std::map<int32_t, std::unique_ptr<Node>, std::less<int32_t>,
                           PooledAllocator<std::pair<const int32_t, std::unique_ptr<Node>>>>;
  // How long a statement waits for a lock another process holds on the file
  // (a save meeting "database is locked") before it fails.
  static constexpr int busyTimeoutMs = 2000;

  // An empty document whose new documents take `defaults` (the project.ini
  // store; not owned; may be null) as their first project values.
  explicit Database(const IniPropSimple* defaults);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  wxString fileName;       // empty for a new document never saved
  sqlite3* db = nullptr;   // null while no file is open
  int32_t serial = 0;      // process-wide document serial ("dbid" of local URLs)
  int32_t lastNodeId = 0;  // highest node id handed out
  bool isNew = false;      // a new document without a file yet
  bool projectDirty = false;
  const IniPropSimple* defaults;
  std::map<int32_t, wxString> project;  // project values by key id
  // Changes whenever a project value may change (unique in the process, as
  // Node::headerVersion); whoever writes `project` directly calls projectChanged().
  uint64_t projectVersion;
  void projectChanged();
  std::unique_ptr<Crypt> crypt;  // null: not protected
  int32_t objectCursor = 0;      // id of the last node the object walk returned
  NodeMap nodes;
  std::vector<std::unique_ptr<Node>> deleted;  // saved nodes deleted since the last save
  int32_t styleNodeId = 0;
  // The nodes' plain texts kept between searches; a node's entry goes when
  // its body changes or it is deleted, and all go when the document closes.
  PlainTextCache plainTexts;

  // ---- lifecycle
  // Opens an existing document and reads its project values and block list;
  // answers one of OpenCode.
  int open(const wxString& path);
  // Fills an empty Database as a new, unsaved document (root 1, first page 2,
  // style sheet 3).
  void initNew();
  // Closes the file and forgets every value and node; returns true.
  bool close();
  // A new document, or a file connection is open.
  bool isOpen() const;
  // A project value, a node or the deleted list changed since the last save,
  // other than by layout writes (below).
  bool isModified() const;
  // Something is waiting for the next save, layout writes included.
  bool hasUnsavedValues() const;

  // Values the program writes on its own while a document is opened, laid
  // out or closed (the window's place, the panes, the tabs, the groups'
  // states): while one of these lives, the writes are kept and saved with
  // the next save, but a document that was not modified before stays
  // unmodified, so looking at a document never asks to save it. It takes
  // the document-store lock when it begins and ends.
  class LayoutWrites {
   public:
    explicit LayoutWrites(Database& doc);
    ~LayoutWrites();
    LayoutWrites(const LayoutWrites&) = delete;
    LayoutWrites& operator=(const LayoutWrites&) = delete;

   private:
    Database& doc;
    bool wasModified;
  };
  // The project value "dbid" (the document GUID).
  wxString dbid() const;
  // Takes the cipher over (null: none); set before any header is read.
  void setCrypt(Crypt* cipher);

  // ---- nodes
  // The registered node with its header loaded; null for an unknown id.
  Node* getNode(int32_t id);
  // A new page under `parentId` (not entered in the parent's "ch").
  Node* newNode(int32_t parentId);
  // A new stored object of the MIME type, its body not loaded.
  Node* newObject(const wxString& mimeType);
  // The style sheet node, made (body from the data folder's
  // "html/customstyles.css") when the document has none.
  Node* getStyleNode();
  // Unregisters a node: a new one is destroyed, a saved one waits on the
  // deleted list until the next save removes its row.
  void deleteNode(int32_t id);
  void deleteNodes(const std::vector<int32_t>& ids);
  // Walk over the stored objects in id order (headers loaded); null at the end.
  Node* firstObject();
  Node* nextObject();
  // Load a node's header / body from the file. A failed header load leaves
  // an empty header. readBody is false when the stored body could not be
  // read (the file locked past the busy time-out, a failed query, no
  // connection, stored bytes that do not inflate: then bodyUnreadable is
  // set too): the node then keeps no body, so the next use reads again
  // and nothing takes an empty body for the stored one. A node without a
  // row (new, or its row gone) and an external file that does not open
  // give an empty body. The select statements stay prepared while the
  // connection is open.
  void readHead(Node* node);
  bool readBody(Node* node);
  // Appends the node's body to `out` without keeping it in the node: the
  // loaded body when there is one, else the stored row's bytes read straight
  // into `out`. False, with `out` as it was, where readBody would be false
  // (and for a body that is not a plain stored row: an external file, a new
  // node); the caller then takes the node's own body.
  bool appendBody(Node* node, std::string& out);

  // One read transaction for a walk over many nodes (a search, every
  // header): the file is locked and checked once for the walk, not for every
  // row. Another process cannot write the file meanwhile. Walks nest; a
  // save must not run inside one.
  class ReadWalk {
   public:
    explicit ReadWalk(Database& doc);
    ~ReadWalk();
    ReadWalk(const ReadWalk&) = delete;
    ReadWalk& operator=(const ReadWalk&) = delete;

   private:
    Database& doc;
    sqlite3* connection = nullptr;  // set when this walk began the transaction
    bool counted = false;
  };

  // ---- project values (key ids of the key table)
  wxString getProjectAttr(int32_t key) const;
  RgbColour getProjectColour(int32_t key) const;
  int32_t getProjectInt(int32_t key) const;
  std::vector<int32_t> getProjectIntList(int32_t key) const;
  void setProjectAttr(int32_t key, const wxString& value);
  void setProjectColour(int32_t key, const RgbColour& colour);
  void setProjectInt(int32_t key, int32_t n);
  void setProjectIntList(int32_t key, const std::vector<int32_t>& list);
  void removeProjectAttr(int32_t key);

  // ---- tree links (walks visit each node once, so a "ch" cycle ends)
  // Appends id and then its subtree in pre-order through the "ch" lists.
  void collectSubtree(int32_t id, std::vector<int32_t>& out);
  // Whether id lies below ancestorId (the ancestor itself does not count).
  bool isDescendant(int32_t id, int32_t ancestorId);
  // groupId when it is 1, equals nodeId or is an ancestor of it; else 1.
  int32_t groupForNode(int32_t nodeId, int32_t groupId);

  // ---- files and copies
  // The file path of the node's "file:///" url resolved against the
  // document's folder; empty for any other url.
  wxString localPathOfUrl(Node* node);
  // Makes `dest` a copy of `source` (a node of this document): header with
  // dest's own "p", without "ch"/"grpsel"/"grpexp", a relative file url
  // re-based for `destDb` (may be null), and the body. False, `dest` left as
  // it was, when the source's body cannot be read (a busy file, a failed
  // read); an empty body that was read copies like any other.
  bool copyNodeData(Node* source, Node* dest, Database* destDb);

  // ---- saving
  // Writes the project, the deletions and the changed nodes in one
  // transaction (creating the file of a new document). False when there is
  // no file to save into or a write failed; then nothing is marked saved.
  bool saveAll();
  // Saves, then writes a whole copy of the file to `path` and closes the
  // connection; true only when the copy is complete and in place. On failure
  // the document keeps its connection.
  bool saveCopy(const wxString& path);
  // Sets (cipher), changes or removes (null) the password: "c_algo" and
  // "pwd" change and every block is re-enciphered in a copy that replaces
  // the file. Takes the cipher over. On failure the file and the Database
  // keep the old password.
  bool setPassword(Crypt* cipher, const wxString& password);
  // Reopens the connection to fileName when none is open.
  bool reopen();

  // The state of the unsaved values when the document was last known
  // unmodified by the user (a new document, after layout writes); empty
  // when every unsaved value counts.
  std::optional<uint64_t> unmodifiedMark;
  uint64_t unsavedDigest() const;

  // ---- search
  // Hits of `text` in the captions and plain texts of `start` and its subtree.
  std::vector<SearchHit> search(Node* start, const wxString& text, bool caseSensitive);
  void searchNode(Node* node, SearchState& state);

  // ---- packing (the pipelines of the file format over this document's cipher)
  // The body as stored; sets "sz" and gives the compressed flag.
  std::string packBody(Node* node, uint8_t& compressed);
  std::string packHeader(const NodeHeader& header);

  // ---- save steps
  // A new document file with its two tables (a file already there, and any
  // journal beside it, is deleted first); null on failure.
  sqlite3* createFile(const wxString& path);
  // Rewrites the project table in a transaction of its own; false (rolled
  // back, the project still flagged as changed) on failure.
  bool saveProject();
  // Deletes the rows of the deleted nodes in a transaction of its own; false
  // (rolled back, the list kept) on failure.
  bool exec_delete_blocks();

 private:
  struct PendingWrite {  // a row written in the open transaction
    Node* node;
    uint8_t compressed;
  };
  struct StoredRow {  // the stored columns of a row being copied
    int32_t attr;
    std::string hdr, body;
  };
  std::vector<PendingWrite> pendingWrites;
  // The node getNode found last: walks ask for nodes mostly in rising id
  // order, so it and the one after it are tried before a search of the whole
  // registry. end() when none (it goes with the node it names).
  NodeMap::iterator lookupFinger = nodes.end();

  // Writes the node's row inside the open transaction; false when the row
  // (or its external file) could not be written. The node is marked saved
  // only when the transaction commits.
  bool saveOneBlock(Node* node);

  Node* registerNode(std::unique_ptr<Node> node);
  Node* makeNode(uint8_t type);
  Node* objectFrom(NodeMap::iterator it);
  std::map<int32_t, wxString> defaultProjectValues();
  bool readRowBlob(const char* sql, int32_t id, int& rc, const std::function<void(std::string_view)>& use);
  bool readHeaderRow(int32_t id, int& rc, const std::function<void(std::string_view)>& use);
  bool readHeaderFromCursor(int32_t id, int& rc, const std::function<void(std::string_view)>& use);
  int stepHeaderCursor();
  void endHeaderCursor();
  sqlite3_stmt* readStatement(const char* sql);
  // Drops the prepared statements and closes the SQLite connection.
  void closeConnection();
  // The page server's threads read bodies while the window's thread reads
  // headers: the shared statements and the walk count are used under this
  // lock, each read from bind to reset.
  std::mutex readLock;
  std::unique_ptr<StatementCache> readStatements;  // of db
  int walkDepth = 0;
  // Inside a walk the headers are read through one cursor over the rows in
  // id order, stepped and not reset between reads (the walk's transaction
  // holds the file anyway); null outside a walk. One of readStatements.
  sqlite3_stmt* headerCursor = nullptr;
  int64_t headerCursorId = 0;  // id of the row the cursor stands on
  bool headerCursorOnRow = false;
  // The same for the bodies a walk reads (an export reads every body of a
  // branch, mostly in rising id order).
  struct RowCursor {
    sqlite3_stmt* stmt = nullptr;
    int64_t id = 0;
    bool onRow = false;
  } bodyCursor;
  bool readBodyRow(int32_t id, int& rc, const std::function<void(std::string_view)>& use);
  // The node's stored row, its body unpacked onto the end of `out`: the row
  // read of readBody and appendBody. False as readBodyRow (`rc` tells why);
  // `unpacked` is cleared when the stored bytes do not inflate.
  bool appendRowBody(Node* node, std::string& out, int& rc, bool& unpacked);
  int stepCursor(RowCursor& cursor);
  std::string packBodyWith(Node* node, const Crypt* cipher, uint8_t& compressed);
  bool writeExternalBody(Node* node);
  bool writeNodeRow(sqlite3* conn, Node* node, const Crypt* cipher, const StoredRow* stored,
                    StatementCache& cache);
  void finishWrites(const Crypt* cipher);
  // The three steps of a save inside the open transaction; each logs its
  // failure and leaves the state in memory as it was.
  bool writeProject();
  bool deleteRows();
  bool writeChangedBlocks();
  static int writeProjectRows(sqlite3* conn, const std::map<int32_t, wxString>& values);
  bool copyNodesInto(sqlite3* copy, const Crypt* cipher, StatementCache& cache);
  bool buildCopy(const wxString& temp, const Crypt* cipher, const std::map<int32_t, wxString>* values);
  bool saveNewDocument();
};

// Counter of document serials; the next open or new document gets the next value.
int32_t nextDocumentSerial();
