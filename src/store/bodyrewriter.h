// The page bodies of an export's article rewritten and filtered on worker
// threads while the walk reads on. The walk fills batches: text that goes
// into the page as it is, and stored bodies still to pass through
// appendExportedBody. Workers make each batch's bytes; the walk writes the
// finished batches in its own order.
//
// The workers never touch the document, so they never wait for the
// document store lock nor make the walk wait for it. A body whose rewrite
// needs the document (it shows a stored object) comes back undone, and the
// walk makes it itself when it writes the batch.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Test seam (-1 in the program): the workers an export uses, in place of
// what the machine's processors are worth.
extern int testSeamBodyWorkers;

class BodyRewriter {
 public:
  // One piece of a batch, in page order.
  struct Piece {
    bool body = false;          // a stored body to rewrite, else text as it is
    size_t begin = 0, end = 0;  // its bytes in the batch's input
    // What a worker made of a body: [outBegin, outEnd) of the batch's
    // output, and the object ids and data-folder paths the rewrite collected;
    // or nothing, with `undone`, when the rewrite asked for the document.
    size_t outBegin = 0, outEnd = 0;
    std::vector<int32_t> imageIds;
    std::vector<std::string> assetPaths;
    bool undone = false;
  };
  struct Batch {
    std::string input, output;
    std::vector<Piece> pieces;
    size_t bodyBytes = 0;
    bool done = false;  // under the rewriter's lock

    void addText(std::string_view text);
    void addBody(std::string_view body);
    // A body that `fill(input)` appends; nothing is added when it is false.
    template <typename Fill>
    bool addBodyFrom(Fill&& fill) {
      const size_t begin = input.size();
      if (!fill(input)) return false;
      Piece& piece = pieces.emplace_back();
      piece.body = true;
      piece.begin = begin;
      piece.end = input.size();
      bodyBytes += piece.end - begin;
      return true;
    }
    void clear();
  };
  // Writes a finished batch; called on the walk's thread, in batch order.
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void write(Batch& batch) = 0;
  };

  // `documentFolder` and `imagesFolder` are what appendExportedBody reads
  // of the document; starts `workers` threads (at least one).
  BodyRewriter(std::string documentFolder, std::optional<std::string> imagesFolder, unsigned workers,
               Sink& sink);
  // Stops the workers; batches not yet written are dropped.
  ~BodyRewriter();
  BodyRewriter(const BodyRewriter&) = delete;
  BodyRewriter& operator=(const BodyRewriter&) = delete;

  // Hands `batch` to the workers, writes the batches finished before it
  // (waiting for the oldest while too many are under way), and returns an
  // empty batch to fill next.
  std::unique_ptr<Batch> submit(std::unique_ptr<Batch> batch);
  // Hands over the last batch and writes every batch once finished.
  void finish(std::unique_ptr<Batch> batch);

  // How many workers this machine's processors are worth; 0 when the walk
  // had better rewrite the bodies itself.
  static unsigned workersForThisMachine();

 private:
  void work();
  void rewrite(Batch& batch);
  // Writes the finished batches at the front, waiting for the oldest while
  // more than `keep` are given.
  void writeFinished(size_t keep);

  const std::string documentFolder;
  const std::optional<std::string> imagesFolder;
  Sink& sink;
  std::mutex lock;
  std::condition_variable forWorkers, forWalk;
  std::deque<std::unique_ptr<Batch>> given;   // in page order, not yet written
  size_t taken = 0;                           // of `given`, from the front, taken by a worker
  std::vector<std::unique_ptr<Batch>> spare;  // written, to be filled again
  bool walkWaits = false;
  bool closing = false;
  std::vector<std::thread> threads;  // last: they start once the rest is made
};
