// The node icon chooser: ImageSelector, a dialog whose only child is an
// ImageContainer, a scrolled grid of every icon of a TreeIconList. Releasing
// the left button over an icon ends the dialog with OK; the caller reads the
// highlighted index and turns it into a name with TreeIconList::nameOf.
#pragma once

#include <wx/wx.h>

#include <vector>

#include <wx/scrolwin.h>

class TreeIconList;

// The grid's geometry, without a window: cells of the first image's size
// plus 5 pixels, placed row by row from (5, 5).
struct IconGrid {
  int cellWidth = 0, cellHeight = 0;  // image size + 5
  int imageWidth = 0, imageHeight = 0;
  int count = 0;
  int columns = 1;  // at least 1
  // Columns for a client width: (width - 5) / cellWidth, at least 1.
  int columnsFor(int clientWidth) const;
  // The cell rectangles (unscrolled) for the current column count.
  std::vector<wxRect> cells() const;
  // The virtual size: columns x cellWidth + 5 by rows x cellHeight + 5.
  wxSize virtualSize() const;
  // The icon at an unscrolled point; -1 for none (beyond the columns, past
  // the last icon, or left of or above the first cell).
  int cellAt(int x, int y) const;
};

class ImageContainer : public wxScrolledWindow {
 public:
  // The button command the container posts to its dialog with the chosen index.
  enum { chosenId = 10 };
  ImageContainer(wxWindow* parent, const wxSize& size);
  // Shows the icons of the list (not owned) and lays them out.
  void setImageList(TreeIconList* list);
  // Lays the cells out for the current client width.
  void arrange();
  // The icon under the mouse; -1 for none.
  int highlighted() const { return highlight; }
  const IconGrid& grid() const { return layout; }
  // Moves the highlight to the icon at an unscrolled point (as a mouse move does).
  void highlightAt(int x, int y);

 private:
  void onPaint(wxPaintEvent& event);
  void onSize(wxSizeEvent& event);
  void onMotion(wxMouseEvent& event);
  void onLeftUp(wxMouseEvent& event);
  void drawFrame(wxDC& dc, int index, const wxColour& colour);
  wxColour borderColour() const;

  TreeIconList* icons = nullptr;
  IconGrid layout;
  std::vector<wxRect> cells;
  int highlight = -1;
};

class ImageSelector : public wxDialog {
 public:
  // Titled with "s.Title"; its container has the given size and shows `list`.
  ImageSelector(wxWindow* parent, const wxPoint& position, const wxSize& size, TreeIconList* list);
  ImageContainer* container() const { return box; }

 private:
  void onChosen(wxCommandEvent& event);
  ImageContainer* box;
};
