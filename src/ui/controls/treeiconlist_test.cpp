#include "ui/controls/treeiconlist.h"

#include <fstream>

#include <wx/dir.h>
#include <wx/filename.h>

#include "testsupport/window/guitest.h"
#include "testsupport/scratchfolder.h"

namespace {

void writeFile(const wxString& path, const std::string& bytes) {
  std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
}

void writeImage(const wxString& path, const wxColour& colour, wxBitmapType type) {
  wxImage image(16, 16);
  image.SetRGB(wxRect(0, 0, 16, 16), colour.Red(), colour.Green(), colour.Blue());
  if (type == wxBITMAP_TYPE_BMP) image.SetRGB(0, 0, 255, 255, 255);
  ASSERT_TRUE(image.SaveFile(path, type));
}

wxColour centre(const wxBitmap& bitmap) {
  wxImage image = bitmap.ConvertToImage();
  return wxColour(image.GetRed(8, 8), image.GetGreen(8, 8), image.GetBlue(8, 8));
}

class TreeIconListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.wxPath() + "/";
    wxFileName::Mkdir(folder + "sub", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    writeImage(folder + "A.png", *wxRED, wxBITMAP_TYPE_PNG);
    writeImage(folder + "sub/a.png", *wxGREEN, wxBITMAP_TYPE_PNG);
    writeImage(folder + "sub/Folder.BMP", *wxBLUE, wxBITMAP_TYPE_BMP);
    writeFile(folder + "sub/broken.png", "no image");
  }
  ScratchFolder scratch{"icons"};
  wxString folder;
};

TEST_F(TreeIconListTest, SameNameInTwoFoldersKeepsBothImagesAndTheNameTakesTheLater) {
  writeFile(folder + "treeicons.txt",
            "A.png\n*folder=sub\na.png\nbroken.png\nmissing.png\nFolder.BMP\n*folder=\n");
  wxLogNull quiet;
  TreeIconList icons(folder, "treeicons.txt");
  ASSERT_EQ(icons.GetImageCount(), 3);  // the unreadable lines use no index
  EXPECT_EQ(icons.indexOf("a"), 1);
  EXPECT_EQ(icons.indexOf("folder"), 2);
  EXPECT_EQ(icons.nameOf(0), "0");  // its name now belongs to the second image
  EXPECT_EQ(icons.nameOf(2), "folder");
  EXPECT_EQ(centre(icons.bitmap("a")), *wxGREEN);
  EXPECT_EQ(centre(icons.bitmap("folder")), *wxBLUE);
  EXPECT_TRUE(icons.bitmap("folder").ConvertToImage().IsTransparent(0, 0));  // BMP: white is the mask
  EXPECT_EQ(centre(icons.bitmap("unknown")), *wxRED);  // an unknown name: the first image
  EXPECT_EQ(icons.indexOf("unknown"), 0);
}

TEST_F(TreeIconListTest, Utf16ListWithSignatureReads) {
  const char utf16[] =
      "\xff\xfe"
      "A\0.\0p\0n\0g\0\r\0\n\0";
  writeFile(folder + "list16.txt", std::string(utf16, sizeof utf16 - 1));
  TreeIconList icons(folder, "list16.txt");
  EXPECT_EQ(icons.GetImageCount(), 1);
  EXPECT_EQ(icons.nameOf(0), "a");
}

TEST_F(TreeIconListTest, MissingListIsEmpty) {
  TreeIconList icons(folder, "nothing.txt");
  EXPECT_EQ(icons.GetImageCount(), 0);
  EXPECT_FALSE(icons.bitmap("a").IsOk());
  EXPECT_EQ(icons.indexOf("a"), 0);
}

// The installation's list: every line loads, at 16 by 16, and "quenvel" is there.
TEST(InstalledTreeIcons, EveryListedIconLoads) {
  std::ifstream list((dataFolder + "treeicons.txt").utf8_string());
  int imageLines = 0;
  for (std::string line; std::getline(list, line);)
    if (!line.empty() && line[0] != '#' && line[0] != ';' && line[0] != '*') ++imageLines;
  TreeIconList icons(dataFolder, "treeicons.txt");
  EXPECT_GT(imageLines, 0);
  EXPECT_EQ(icons.GetImageCount(), imageLines);
  EXPECT_EQ(icons.GetSize(), wxSize(16, 16));
  EXPECT_NE(icons.nameOf(icons.indexOf("quenvel")), "0");
  EXPECT_EQ(icons.nameOf(icons.indexOf("quenvel")), "quenvel");
  EXPECT_TRUE(icons.bitmap("quenvel").IsOk());
}

}  // namespace
