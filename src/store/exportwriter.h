// The export of a part of a document's outline: a plain-text file, one HTML
// page (the article page), or a frameset of a navigator page and the article
// page; the images of stored objects as files in a folder beside the export
// or embedded in the page, and the data-folder images the pages show copied
// beside them.
//
// The export root and its descendants are written in tree order (a node,
// then each child of its "ch" list, depth first; a node met again is not
// written twice). Outline numbers: none for the root, 1., 2., ... for its
// children, 1.1., 1.2., ... for theirs. HTML files are UTF-8 without a BOM;
// the text file is UTF-8 or the locale's character set (a character it lacks
// becomes "?"). Captions, style values and addresses are HTML-escaped in
// every page, file names percent-encoded in links.
//
// Every page is written beside its file and put in place only when the whole
// export was written: a failed export leaves the chosen files as they were
// (only a rename refused at the very end can leave a frameset's article in
// place without its frameset). The
// writers report what failed (ExportProblem); the caller shows it. Main
// thread; each node is read under the document store lock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <wx/string.h>

#include "store/bodyrewriter.h"
#include "store/exportfile.h"

class Database;
class Node;

// The export's choices, by the positions of the export dialog's lists.
struct ExportOptions {
  enum : int { outputHtml = 0, outputText = 1 };
  enum : int { rangeGroup = 0, rangeNode = 1, rangeClan = 2 };
  enum : int { imagesInFolder = 0, imagesEmbedded = 1 };
  enum : int { charsetUtf8 = 0, charsetSystem = 1 };
  // An HTML export as one page, or as a frameset with a navigator.
  enum class Navigator : int { singlePage = 0, frameset = 1 };

  int outputChoice = outputHtml;
  int rangeChoice = rangeGroup;                       // rangeNode writes the root alone
  Navigator navigatorChoice = Navigator::singlePage;  // frameset: HTML, not rangeNode
  int charsetChoice = charsetUtf8;                    // text output only
  int imageModeChoice = imagesInFolder;
  bool captionCheck = true;  // a heading for every node
  wxString imageFolderText = "images";
};

// One thing the export could not do: the text key of the message and the
// file it concerns.
struct ExportProblem {
  std::string key;
  wxString path;
  bool operator==(const ExportProblem&) const = default;
};

// The three files of a frameset export for the chosen path: the frameset
// at the path itself, the navigator and the article beside it with "Nav."
// and "Art." in place of the extension's dot ("/out/book.html" gives
// "/out/bookNav.html" and "/out/bookArt.html"; "/out/book" "/out/bookNav.").
struct ExportFileNames {
  wxString frameset, navigator, article;
};
ExportFileNames exportFileNames(const wxString& chosenPath);

// Whether the images-folder name is one folder name: not empty, not "..",
// without "/" or "\"; the images then stay inside the export's folder.
bool isOneFolderName(const wxString& name);

// The message of a failed export: the text of each problem's key once, each
// followed by its files, one a line (at most 10, then "...").
wxString exportProblemMessage(const std::vector<ExportProblem>& problems);

class ExportWriter : private BodyRewriter::Sink {
 public:
  // `document` (not owned) is the document the nodes belong to.
  ExportWriter(Database* document, const ExportOptions& options);
  ~ExportWriter() override;

  // The whole export of `root` (and its descendants unless rangeNode) to
  // `path`. True when every page stands in place; failures to write an image
  // or asset file do not fail it but are listed in problems(). False when a
  // page file could not be made or written or the export style sheet is
  // missing: then no page of this export is left behind, problems() names
  // the first failure, and nothing further was written. Refused, with
  // nothing written, when the images-folder name is not one folder name
  // ("exp.ImageFolderName") or a page would replace the file of an open
  // document, or a frameset be written at the folder of one
  // ("exp.OpenDocument").
  bool exportTo(const wxString& path, Node* root);
  const std::vector<ExportProblem>& problems() const { return problemList; }

  // ---- the writers exportTo runs, each over the state below
  // Advances and returns the current node's outline number ("" at the root).
  wxString outlineNumber();
  std::string nextOutlineNumber();  // the same, as ASCII
  // `node` and its descendants, as text or HTML by outputChoice.
  void writeTree(ExportFile& file, Node* node);
  // One node as plain text: heading (when captionCheck) and the line of 50
  // hyphens, the body (its "url", its text, or its HTML as plain text), "\n\n".
  void writeNodeText(ExportFile& file, Node* node);
  // One node as HTML: the "nodelevelN" heading with the node's anchor (when
  // captionCheck), then its body in a div styled by its font and colours.
  void writeNodeHtml(ExportFile& file, Node* node);
  // The article page of `node` into a staged file of `path`, put in place by
  // commitFiles(); false (problem listed) when the file cannot be made or
  // the data folder lacks "html/export.css".
  bool writePage(const wxString& path, Node* node);
  // The image files of imageIds and the copies of assetPaths beside
  // `exportPath` (in the image folder when images go into one).
  void writeImages(const wxString& exportPath);
  // Creates every missing folder between the folder `base` and the file
  // `path`; false when one cannot be made or an entry on the way is a link
  // or no folder.
  static bool makeFolders(const wxString& base, const wxString& path);
  // Creates `folder` and every missing folder above it, appending each one
  // made to `made` (outermost first); false when one cannot be made.
  static bool makeMissingFolders(const wxString& folder, std::vector<wxString>& made);
  // The frameset and navigator pages (staged as writePage does); false
  // (problem listed) when the file cannot be made.
  bool writeFrameset(const wxString& framesetPath, const wxString& navigatorPath, const wxString& articlePath,
                     Node* node);
  bool writeNavigator(const wxString& navigatorPath, const wxString& articlePath, Node* node);
  // One navigator list item of `node` with the nested list of its children;
  // `articleName` is the article's file name, percent-encoded.
  void writeNavigatorItem(ExportFile& file, Node* node, const std::string& articleName);

  // Puts every staged page in place, the last staged first (the article
  // before the navigator and the frameset); false (problem listed, the pages
  // not yet in place discarded) when one cannot be.
  bool commitFiles();
  // Removes every staged page.
  void discardFiles();

  Database* document;
  ExportOptions options;
  // The text file's encoder: UTF-8 or the locale's character set.
  std::string (*textConverter)(const wxString& text);
  std::vector<int32_t> outlineCounters;  // the counters of the levels above the current node
  std::vector<int32_t> imageIds;         // stored objects to write as image files
  std::vector<std::string> assetPaths;   // data-folder files to copy ("/"-separated, UTF-8)

 private:
  void problem(const char* key, const wxString& path) { problemList.push_back({key, path}); }
  // Whether the export must not be written: a problem is listed then.
  bool refusesTarget(const wxString& path, const ExportFileNames& pages);
  // A new staged page; null (problem listed) when it cannot be made.
  ExportFile* stage(const wxString& path);
  // The children of `node` that the document holds, in "ch" order;
  // `listed` tells whether the node has a child list at all.
  std::vector<Node*> childrenToVisit(Node* node, bool* listed = nullptr);
  // Object images go into the images folder (not embedded).
  bool imagesInFolder() const { return options.imageModeChoice == ExportOptions::imagesInFolder; }

  // Hands the image files of the ids imageIds gained since the last call to
  // the image writer, which writes them beside the page while the walk goes on.
  void queueNewImages();

  // Text of the page and a stored body of it, into `file`, or into the batch
  // the walk fills while the bodies are rewritten on workers.
  void emit(ExportFile& file, std::string_view text);
  void emitBody(ExportFile& file, const std::string& body);
  // The body's bytes as the page holds them, made here (with the document).
  void writeBody(ExportFile& file, const char* begin, const char* end);
  // The image folder as the page's links name it (UTF-8); none when images
  // are embedded.
  std::optional<std::string> imagesFolderOfLinks() const;
  // After each node of the article's walk: a full batch goes to the workers.
  void batchFilled();
  // Writes the last batch, and every batch still with the workers.
  void finishBatches();
  // A batch the workers are done with, into the article.
  void write(BodyRewriter::Batch& batch) override;

  std::vector<ExportProblem> problemList;
  std::vector<std::unique_ptr<ExportFile>> staged;
  std::set<int32_t> visited;  // nodes of the current walk already written
  // The image folder of the export under way (empty outside exportTo), the
  // writer of its image files, and how many of imageIds it was given.
  wxString imageFolder;
  std::unique_ptr<class ImageFileWriter> imageWriter;
  size_t imagesQueued = 0;
  // While the article's walk batches its bodies: the article, the batch
  // being filled, and the workers once the first batch is full.
  ExportFile* article = nullptr;
  std::unique_ptr<BodyRewriter::Batch> batch;
  std::unique_ptr<BodyRewriter> bodies;
};
