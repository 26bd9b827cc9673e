/*
 * Rewrites stored bodies on worker threads while the walk's thread keeps the page order. submit
 * queues a batch in `given`, a worker claims it by advancing `taken` and rewrites it with the lock
 * released, and writeFinished hands finished batches from the front to the sink and recycles them
 * through `spare`. The queue, `taken`, `done` and both flags are shared under `lock`; `spare` is
 * touched by the walk's thread alone.
 */
#include "store/bodyrewriter.h"

#include <sched.h>

#include <algorithm>
#include <utility>

#include "html/linkrewrite.h"

int testSeamBodyWorkers = -1;

namespace {

// At most this many batches are under way: the page's memory stays a few
// batches, however large the export.
constexpr size_t kBatchesUnderWay = 4;

// The document as a worker sees it: its folder, and no stored objects. A
// rewrite that asks for one is made again by the walk.
class DetachedExport : public LinkExport {
 public:
  explicit DetachedExport(const std::string& folder) : folder(folder) {}
  std::string documentFolder() const override { return folder; }
  bool objectData(int32_t, wxString&, std::string*) override {
    asked = true;
    return false;
  }
  bool asked = false;

 private:
  const std::string& folder;
};

}  // namespace

void BodyRewriter::Batch::addText(std::string_view text) {
  if (text.empty()) return;
  // Adjoining text grows the last piece: 3 bytes after a text piece [0, 5) make it [0, 8). The end
  // is compared because a failed fill may have left bytes in the input that belong to no piece.
  if (!pieces.empty() && !pieces.back().body && pieces.back().end == input.size()) {
    input.append(text);
    pieces.back().end = input.size();
    return;
  }
  Piece& piece = pieces.emplace_back();
  piece.begin = input.size();
  input.append(text);
  piece.end = input.size();
}

void BodyRewriter::Batch::addBody(std::string_view body) {
  addBodyFrom([body](std::string& to) {
    to.append(body);
    return true;
  });
}

void BodyRewriter::Batch::clear() {
  input.clear();
  output.clear();
  pieces.clear();
  bodyBytes = 0;
  done = false;
}

BodyRewriter::BodyRewriter(std::string documentFolder, std::optional<std::string> imagesFolder,
                           unsigned workers, Sink& sink)
    : documentFolder(std::move(documentFolder)), imagesFolder(std::move(imagesFolder)), sink(sink) {
  for (unsigned i = 0; i < std::max(workers, 1u); ++i) threads.emplace_back([this] { work(); });
}

BodyRewriter::~BodyRewriter() {
  {
    std::lock_guard<std::mutex> guard(lock);
    closing = true;
  }
  forWorkers.notify_all();
  for (std::thread& thread : threads) thread.join();
}

unsigned BodyRewriter::workersForThisMachine() {
  if (testSeamBodyWorkers >= 0) return unsigned(testSeamBodyWorkers);
  cpu_set_t cpus;
  // An unreadable affinity counts as one processor. One gives 0 workers, two give 1, eight give 2.
  const int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  // Two keep ahead of the walk; more would only take processor time from it.
  return unsigned(std::clamp(count - 1, 0, 2));
}

std::unique_ptr<BodyRewriter::Batch> BodyRewriter::submit(std::unique_ptr<Batch> batch) {
  {
    std::lock_guard<std::mutex> guard(lock);
    given.push_back(std::move(batch));
  }
  forWorkers.notify_one();
  // The batch just queued counts too: with five given and the oldest unfinished, this waits until
  // that one is written.
  writeFinished(kBatchesUnderWay);
  if (spare.empty()) return std::make_unique<Batch>();
  batch = std::move(spare.back());
  spare.pop_back();
  return batch;
}

void BodyRewriter::finish(std::unique_ptr<Batch> batch) {
  submit(std::move(batch));
  writeFinished(0);
}

void BodyRewriter::work() {
  std::unique_lock<std::mutex> guard(lock);
  while (true) {
    forWorkers.wait(guard, [this] { return closing || taken < given.size(); });
    // Closing wins over queued batches; one already being rewritten is finished first.
    if (closing) return;
    // The reference outlives the unlock: the queue holds pointers, and a batch leaves it only once
    // done.
    Batch& batch = *given[taken++];
    guard.unlock();
    rewrite(batch);
    guard.lock();
    batch.done = true;
    if (walkWaits) forWalk.notify_one();
  }
}

void BodyRewriter::rewrite(Batch& batch) {
  DetachedExport exported(documentFolder);
  batch.output.clear();
  const char* input = batch.input.data();
  for (Piece& piece : batch.pieces) {
    if (!piece.body) continue;
    exported.asked = false;
    piece.outBegin = batch.output.size();
    appendExportedBody(input + piece.begin, input + piece.end, imagesFolder, exported, piece.imageIds,
                       piece.assetPaths, batch.output);
    if (exported.asked) {
      // Drops whatever the rewrite appended before or after asking, so an undone piece has an
      // empty output range.
      batch.output.resize(piece.outBegin);
      piece.imageIds.clear();
      piece.assetPaths.clear();
      piece.undone = true;
    }
    piece.outEnd = batch.output.size();
  }
}

void BodyRewriter::writeFinished(size_t keep) {
  while (true) {
    std::unique_ptr<Batch> batch;
    {
      std::unique_lock<std::mutex> guard(lock);
      if (given.empty()) return;
      if (!given.front()->done) {
        if (given.size() <= keep) return;
        walkWaits = true;
        forWalk.wait(guard, [this] { return given.front()->done; });
        walkWaits = false;
      }
      batch = std::move(given.front());
      given.pop_front();
      // `taken` counts from the front, so it shrinks with the queue: 3 of 5 becomes 2 of 4, and
      // the next unclaimed batch stays the same.
      --taken;
    }
    // Written with the lock released, so workers go on meanwhile.
    sink.write(*batch);
    batch->clear();
    spare.push_back(std::move(batch));
  }
}
