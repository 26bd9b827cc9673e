#include "ui/controls/imagearchive.h"

#include <fstream>

#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "testsupport/scratchfolder.h"
#include "testsupport/window/guitest.h"

namespace {

std::string encoded(const wxImage& image, wxBitmapType type) {
  wxMemoryOutputStream out;
  image.SaveFile(out, type);
  std::string bytes(out.GetSize(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

wxImage solid(int w, int h, const wxColour& colour) {
  wxImage image(w, h);
  image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
  return image;
}

// Writes a zip of (name, data) entries, in order, to `path`.
void writeZip(const wxString& path, const std::vector<std::pair<wxString, std::string>>& entries) {
  wxFFileOutputStream file(path, "wb");
  wxZipOutputStream zip(file);
  for (const auto& [name, data] : entries) {
    zip.PutNextEntry(name);
    zip.Write(data.data(), data.size());
  }
  zip.Close();
  file.Close();
}

wxColour pixel(const wxBitmap& bitmap, int x, int y) {
  wxImage image = bitmap.ConvertToImage();
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class ImageArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wxImage bmp = solid(4, 4, *wxWHITE);
    bmp.SetRGB(1, 1, 255, 0, 0);
    writeZip(path, {
                       {"toolbar/Red.png", encoded(solid(5, 3, *wxRED), wxBITMAP_TYPE_PNG)},
                       {"toolbar/Twice.png", encoded(solid(2, 2, *wxRED), wxBITMAP_TYPE_PNG)},
                       {"toolbar/Mask.bmp", encoded(bmp, wxBITMAP_TYPE_BMP)},
                       {"toolbar/Sniffed", encoded(solid(6, 6, *wxBLUE), wxBITMAP_TYPE_PNG)},
                       {"toolbar/Broken.png", "not a png at all"},
                       {"toolbar/Twice.png", encoded(solid(3, 3, *wxBLUE), wxBITMAP_TYPE_PNG)},
                   });
  }
  ScratchFolder scratch{"archive"};
  wxString path = scratch.file(wxString("toolbar.zip"));
};

TEST_F(ImageArchiveTest, EntriesDecodeByNameExactly) {
  wxLogNull quiet;  // the broken entry's decoder complains
  ImageArchive archive(path);
  EXPECT_EQ(archive.entryCount(), 5u);
  wxBitmap red = archive.getBitmap("toolbar/Red.png");
  ASSERT_TRUE(red.IsOk());
  EXPECT_EQ(red.GetSize(), wxSize(5, 3));
  EXPECT_EQ(pixel(red, 2, 1), *wxRED);
  EXPECT_FALSE(archive.getBitmap("toolbar/red.png").IsOk());  // letter case counts
  EXPECT_FALSE(archive.getBitmap("Red.png").IsOk());
  EXPECT_FALSE(archive.getBitmap("toolbar/Broken.png").IsOk());
  EXPECT_EQ(archive.getBitmap("toolbar/Sniffed").GetSize(), wxSize(6, 6));  // type from the data
  // Sequential calls share one read position: asking again still works.
  EXPECT_TRUE(archive.getBitmap("toolbar/Red.png").IsOk());
}

TEST_F(ImageArchiveTest, LaterEntryOfTheSameNameWins) {
  ImageArchive archive(path);
  wxBitmap twice = archive.getBitmap("toolbar/Twice.png");
  ASSERT_TRUE(twice.IsOk());
  EXPECT_EQ(twice.GetSize(), wxSize(3, 3));
  EXPECT_EQ(pixel(twice, 0, 0), *wxBLUE);
}

TEST_F(ImageArchiveTest, BmpEntryGetsWhiteAsItsMask) {
  ImageArchive archive(path);
  wxBitmap bmp = archive.getBitmap("toolbar/Mask.bmp");
  ASSERT_TRUE(bmp.IsOk());
  ASSERT_NE(bmp.GetMask(), nullptr);
  wxImage image = bmp.ConvertToImage();
  ASSERT_TRUE(image.HasMask());
  EXPECT_TRUE(image.IsTransparent(0, 0));
  EXPECT_FALSE(image.IsTransparent(1, 1));
  EXPECT_EQ(archive.getBitmap("toolbar/Red.png").GetMask(), nullptr);
}

TEST(ImageArchive, MissingOrForeignFileIsEmpty) {
  wxLogNull quiet;
  ImageArchive missing("/nonexistent/toolbar.zip");
  EXPECT_EQ(missing.entryCount(), 0u);
  EXPECT_FALSE(missing.getBitmap("toolbar/Info.png").IsOk());
  ScratchFolder scratch("archive");
  scratch.write("toolbar.zip", "plain text");
  ImageArchive foreign(scratch.file(wxString("toolbar.zip")));
  EXPECT_FALSE(foreign.getBitmap("toolbar/Info.png").IsOk());
}

// The installation's archive holds every image the windows ask for.
TEST(ToolbarZip, EveryRequestedEntryLoads) {
  std::ifstream list(QUENVEL_SOURCE_DIR "/src/ui/controls/testdata/toolbar_entries.txt");
  ASSERT_TRUE(list.good());
  ImageArchive archive(toolbarArchivePath());
  int checked = 0;
  for (std::string name; std::getline(list, name);) {
    if (name.empty() || name[0] == '#') continue;
    ++checked;
    wxBitmap bitmap = archive.getBitmap(wxString::FromUTF8(name));
    EXPECT_TRUE(bitmap.IsOk()) << name;
    EXPECT_GE(bitmap.GetWidth(), 16) << name;
  }
  EXPECT_GT(checked, 0);
}

TEST(ToolbarZip, DisabledImagesAreGreyedFormsOfTheirButtons) {
  ImageArchive archive(toolbarArchivePath());
  for (const char* name : {"GrpLeft", "GrpRight", "GrpMenu"}) {
    wxImage normal = archive.getBitmap(wxString("toolbar/") + name + ".png").ConvertToImage();
    wxImage disabled = archive.getBitmap(wxString("toolbar/") + name + "Dis.png").ConvertToImage();
    ASSERT_EQ(normal.GetSize(), disabled.GetSize()) << name;
    bool greyOnly = true, differs = false;
    for (int y = 0; y < disabled.GetHeight(); ++y)
      for (int x = 0; x < disabled.GetWidth(); ++x) {
        if (disabled.HasAlpha() && disabled.GetAlpha(x, y) == 0) continue;
        int r = disabled.GetRed(x, y), g = disabled.GetGreen(x, y), b = disabled.GetBlue(x, y);
        greyOnly = greyOnly && std::abs(r - g) <= 2 && std::abs(g - b) <= 2;
        differs = differs || r != normal.GetRed(x, y) || b != normal.GetBlue(x, y);
      }
    EXPECT_TRUE(greyOnly) << name;
    EXPECT_TRUE(differs) << name;
  }
}

}  // namespace
