// Build-time tool: makes the installation's images from an icon theme.
//
//   makeimages zip  <mapping> <theme folder> <output .zip>
//   makeimages copy <mapping> <theme folder> <output folder>
//
// A mapping line is "<target name> = <source path in the theme> [options]";
// empty lines and lines starting with "#" are skipped. Options:
//   disabled    the image is turned into its disabled look (grey, lighter)
//   <W>x<H>     the image is scaled to W by H pixels
// "zip" writes every target as a stored entry of that name into one archive,
// in mapping order; "copy" writes every target as a file below the folder.
// Any missing source or bad line fails the build: no image is ever left out.
#include <cstdio>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/textfile.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

struct Mapping {
  wxString target;
  wxString source;
  bool disabled = false;
  int width = 0, height = 0;
};

bool fail(const wxString& message) {
  std::fprintf(stderr, "makeimages: %s\n", static_cast<const char*>(message.utf8_str()));
  return false;
}

bool parseLine(const wxString& line, Mapping& out) {
  int eq = line.Find('=');
  if (eq == wxNOT_FOUND) return false;
  out.target = line.Left(eq).Trim(true).Trim(false);
  wxStringTokenizer words(line.Mid(eq + 1), " \t", wxTOKEN_STRTOK);
  if (!words.HasMoreTokens()) return false;
  out.source = words.GetNextToken();
  while (words.HasMoreTokens()) {
    wxString option = words.GetNextToken();
    long w = 0, h = 0;
    if (option == "disabled") {
      out.disabled = true;
    } else if (option.BeforeFirst('x').ToLong(&w) && option.AfterFirst('x').ToLong(&h) && w > 0 && h > 0) {
      out.width = int(w);
      out.height = int(h);
    } else {
      return false;
    }
  }
  return !out.target.empty();
}

bool readMappings(const wxString& path, std::vector<Mapping>& out) {
  wxTextFile file;
  if (!file.Open(path, wxConvUTF8)) return fail("cannot read " + path);
  for (size_t i = 0; i < file.GetLineCount(); ++i) {
    wxString line = file.GetLine(i);
    if (line.Trim(false).empty() || line.StartsWith("#")) continue;
    Mapping m;
    if (!parseLine(line, m)) return fail(wxString::Format("%s:%zu: bad line", path, i + 1));
    out.push_back(m);
  }
  return true;
}

// The PNG bytes of one mapped image.
bool renderPng(const wxString& themeFolder, const Mapping& m, wxMemoryOutputStream& out) {
  wxString source = themeFolder + "/" + m.source;
  wxImage image;
  if (!wxFileName::FileExists(source) || !image.LoadFile(source, wxBITMAP_TYPE_PNG))
    return fail("cannot load " + source + " for " + m.target);
  if (m.width > 0) image.Rescale(m.width, m.height, wxIMAGE_QUALITY_HIGH);
  if (m.disabled) image = image.ConvertToGreyscale().ConvertToDisabled();
  if (!image.SaveFile(out, wxBITMAP_TYPE_PNG)) return fail("cannot encode " + m.target);
  return true;
}

bool writeZip(const std::vector<Mapping>& mappings, const wxString& theme, const wxString& zipPath) {
  wxFFileOutputStream file(zipPath + ".tmp", "wb");
  if (!file.IsOk()) return fail("cannot write " + zipPath);
  {
    wxZipOutputStream zip(file);
    const wxDateTime fixedTime(1, wxDateTime::Jan, 2020, 0, 0, 0);  // reproducible archives
    for (const Mapping& m : mappings) {
      wxMemoryOutputStream png;
      if (!renderPng(theme, m, png)) return false;
      auto* entry = new wxZipEntry(m.target, fixedTime);
      zip.SetLevel(0);  // PNG data does not shrink further
      if (!zip.PutNextEntry(entry)) return fail("cannot add " + m.target);
      wxMemoryInputStream in(png);
      zip.Write(in);
    }
    if (!zip.Close()) return fail("cannot finish " + zipPath);
  }
  if (!file.Close()) return fail("cannot finish " + zipPath);
  return wxRenameFile(zipPath + ".tmp", zipPath, true) || fail("cannot rename to " + zipPath);
}

bool writeFiles(const std::vector<Mapping>& mappings, const wxString& theme, const wxString& folder) {
  for (const Mapping& m : mappings) {
    wxMemoryOutputStream png;
    if (!renderPng(theme, m, png)) return false;
    wxFileName target(folder + "/" + m.target);
    wxFileName::Mkdir(target.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFFileOutputStream file(target.GetFullPath(), "wb");
    wxMemoryInputStream in(png);
    if (!file.IsOk() || !file.Write(in).IsOk() || !file.Close())
      return fail("cannot write " + target.GetFullPath());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  wxInitializer init;
  if (argc != 5) return fail("usage: makeimages zip|copy <mapping> <theme folder> <output>"), 2;
  wxImage::AddHandler(new wxPNGHandler);
  wxString mode = wxString::FromUTF8(argv[1]);
  std::vector<Mapping> mappings;
  if (!readMappings(wxString::FromUTF8(argv[2]), mappings)) return 1;
  wxString theme = wxString::FromUTF8(argv[3]), output = wxString::FromUTF8(argv[4]);
  bool ok = mode == "zip"    ? writeZip(mappings, theme, output)
            : mode == "copy" ? writeFiles(mappings, theme, output)
                             : fail("unknown mode " + mode);
  return ok ? 0 : 1;
}
