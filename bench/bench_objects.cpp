// The stored-object viewer: opening a document of 10,000 stored objects and
// its viewer, then sorting the list by file name (as a column click does),
// against the sqlite3 command line selecting the same rows from the same
// file; and exporting a 24-megapixel JPEG object as a PNG file (decoded and
// converted, as the viewer's export does), against ImageMagick's convert on
// the same JPEG file. Alternating rounds, medians, the ratio, and the load
// from /proc/loadavg at start and end. Needs a display: run it under xvfb-run.
//
//   xvfb-run -a ./bench_objects [rounds=5]
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/mstream.h>

#include "benchsupport.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/command.h"
#include "ui/dialogs/objectviewer.h"
#include "ui/model/objectrows.h"
#include "windowbench.h"

namespace {

constexpr int kObjects = 10000;

double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

using bench::median;

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string line;
  std::getline(in, line);
  return line;
}

// A document of `count` small PNG objects with shuffled file names and times.
void makeObjects(const std::string& file, int count) {
  Database doc(nullptr);
  doc.initNew();
  doc.fileName = wxString::FromUTF8(file);
  wxImage tiny(4, 4);
  wxMemoryOutputStream out;
  tiny.SaveFile(out, wxBITMAP_TYPE_PNG);
  std::string png(out.GetLength(), '\0');
  out.CopyTo(png.data(), png.size());
  unsigned seed = 12345;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245 + 12345;
    Node* object = doc.newObject(wxString());
    object->setObjectData(std::string(png), wxString::Format("picture-%05u.png", (seed >> 8) % 100000));
    object->setAttr(Key::mtime, wxString::Format("20%02u-%02u-%02u 12:00:00", (seed >> 4) % 30,
                                                 (seed >> 9) % 12 + 1, (seed >> 13) % 28 + 1));
  }
  if (!doc.saveAll()) std::abort();
}

// A photograph-like 24-megapixel picture (6000 x 4000): smooth colours with
// some grain, as a camera's JPEG holds them.
std::string makeJpeg() {
  const int w = 6000, h = 4000;
  wxImage image(w, h);
  unsigned char* p = image.GetData();
  unsigned seed = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525 + 1013904223;
      const int grain = int((seed >> 24) % 16) - 8;
      *p++ = (unsigned char)std::clamp(x * 255 / w + grain, 0, 255);
      *p++ = (unsigned char)std::clamp(y * 255 / h + grain, 0, 255);
      *p++ = (unsigned char)std::clamp(((x / 40 + y / 40) % 2) * 60 + 100 + grain, 0, 255);
    }
  wxMemoryOutputStream out;
  image.SaveFile(out, wxBITMAP_TYPE_JPEG);
  std::string bytes(out.GetLength(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  int wxArgc = 1;  // the rounds are ours
  windowbench::Startup startup(wxArgc, argv, "bench-objects");
  if (!startup.started()) return 1;
  const std::string& folder = startup.scratch.path();
  std::printf("load at start: %s\n", loadAverage().c_str());

  // ---- the viewer over 10,000 objects, against sqlite3 selecting the rows
  const std::string document = folder + "/objects.vesk";
  makeObjects(document, kObjects);
  std::vector<double> open, viewer, sorted, peer;
  size_t rows = 0;
  for (int r = 0; r < rounds; ++r) {
    const double start = nowMs();
    {
      Database doc(nullptr);
      if (doc.open(wxString::FromUTF8(document)) != 0) std::abort();
      const double opened = nowMs();
      ObjectViewer view(nullptr, wxDefaultPosition, wxSize(500, 250), &doc);
      const double listed = nowMs();
      view.list->sortByColumn(kColumnName);
      const double done = nowMs();
      rows = view.list->rowCount();
      open.push_back(opened - start);
      viewer.push_back(listed - opened);
      sorted.push_back(done - start);
    }
    wxTheApp->ProcessIdle();
    const double peerStart = nowMs();
    CommandResult select =
        runCommand({"sqlite3", "-batch", document, "select id, type, attr, hdr from block where type = 2"});
    if (select.exitCode != 0) std::abort();
    peer.push_back(nowMs() - peerStart);
  }
  if (rows != size_t(kObjects)) std::abort();
  std::printf("%d objects: open %.1f ms, viewer filled %.1f ms, open + viewer + sort by name %.1f ms\n",
              kObjects, median(open), median(viewer), median(sorted));
  std::printf("sqlite3 selecting the same rows: %.1f ms; ratio %.2f\n", median(peer),
              median(sorted) / median(peer));

  // ---- a 24-megapixel JPEG exported as PNG, against convert
  const std::string jpeg = makeJpeg();
  const std::string jpegFile = folder + "/photo.jpg";
  std::ofstream(jpegFile, std::ios::binary).write(jpeg.data(), std::streamsize(jpeg.size()));
  Database doc(nullptr);
  doc.initNew();
  Node* object = doc.newObject(wxString());
  object->setObjectData(std::string(jpeg), "photo.jpg");
  std::vector<double> ours, converted;
  for (int r = 0; r < rounds; ++r) {
    const std::string target = folder + "/ours.png", theirs = folder + "/theirs.png";
    double start = nowMs();
    if (exportObjectFile(object, wxString::FromUTF8(target)) != ExportOutcome::written) std::abort();
    ours.push_back(nowMs() - start);
    start = nowMs();
    if (runCommand({"convert", jpegFile, theirs}).exitCode != 0) std::abort();
    converted.push_back(nowMs() - start);
  }
  std::printf("24-megapixel JPEG (%zu bytes) to PNG: export %.0f ms, convert %.0f ms; ratio %.2f\n",
              jpeg.size(), median(ours), median(converted), median(ours) / median(converted));
  std::printf("load at end: %s\n", loadAverage().c_str());
  return 0;
}
