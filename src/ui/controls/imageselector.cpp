#include "ui/controls/imageselector.h"

#include <wx/dcbuffer.h>

#include "core/inipropsimple.h"
#include "ui/controls/treeiconlist.h"

namespace {
constexpr int margin = 5;

wxColour settingColour(const char* key) {
  if (!settingsIni) return wxNullColour;
  RgbColour colour = settingsIni->getColour(key);
  return colour.IsOk() ? wxColour(colour.red, colour.green, colour.blue) : wxNullColour;
}
}  // namespace

int IconGrid::columnsFor(int clientWidth) const {
  if (cellWidth <= 0) return 1;
  return std::max(1, (clientWidth - margin) / cellWidth);
}

std::vector<wxRect> IconGrid::cells() const {
  std::vector<wxRect> out;
  for (int i = 0; i < count; ++i)
    out.emplace_back(margin + (i % columns) * cellWidth, margin + (i / columns) * cellHeight, imageWidth,
                     imageHeight);
  return out;
}

wxSize IconGrid::virtualSize() const {
  int rows = (count + columns - 1) / columns;
  return wxSize(columns * cellWidth + margin, rows * cellHeight + margin);
}

int IconGrid::cellAt(int x, int y) const {
  if (cellWidth <= 0 || cellHeight <= 0 || x < margin || y < margin) return -1;
  int column = (x - margin) / cellWidth, row = (y - margin) / cellHeight;
  if (column >= columns) return -1;
  int index = row * columns + column;
  return index < count ? index : -1;
}

ImageContainer::ImageContainer(wxWindow* parent, const wxSize& size)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, size, wxHSCROLL | wxVSCROLL) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  wxColour back = settingColour("c.iconselector.back");
  if (back.IsOk()) SetBackgroundColour(back);
  Bind(wxEVT_PAINT, &ImageContainer::onPaint, this);
  Bind(wxEVT_SIZE, &ImageContainer::onSize, this);
  Bind(wxEVT_MOTION, &ImageContainer::onMotion, this);
  Bind(wxEVT_LEFT_UP, &ImageContainer::onLeftUp, this);
}

void ImageContainer::setImageList(TreeIconList* list) {
  icons = list;
  layout = IconGrid();
  if (icons && icons->GetImageCount() > 0) {
    int width = 0, height = 0;
    icons->GetSize(0, width, height);
    layout.imageWidth = width;
    layout.imageHeight = height;
    layout.cellWidth = width + margin;
    layout.cellHeight = height + margin;
    layout.count = icons->GetImageCount();
  }
  arrange();
}

void ImageContainer::arrange() {
  layout.columns = layout.columnsFor(GetClientSize().x);
  cells = layout.cells();
  SetVirtualSize(layout.virtualSize());
  SetScrollRate(16, 16);
  Refresh();
}

void ImageContainer::onSize(wxSizeEvent& event) {
  event.Skip();
  if (layout.columnsFor(GetClientSize().x) != layout.columns) arrange();
}

wxColour ImageContainer::borderColour() const {
  wxColour border = settingColour("c.iconselector.border");
  return border.IsOk() ? border : *wxBLUE;
}

void ImageContainer::drawFrame(wxDC& dc, int index, const wxColour& colour) {
  if (index < 0 || index >= int(cells.size())) return;
  const wxRect& cell = cells[size_t(index)];
  dc.SetPen(wxPen(colour, 2));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(cell.x - 2, cell.y - 2, cell.width + 4, cell.height + 4);
}

void ImageContainer::onPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  DoPrepareDC(dc);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  for (size_t i = 0; icons && i < cells.size(); ++i)
    icons->Draw(int(i), dc, cells[i].x, cells[i].y, wxIMAGELIST_DRAW_TRANSPARENT);
  drawFrame(dc, highlight, borderColour());
}

void ImageContainer::highlightAt(int x, int y) {
  int hit = layout.cellAt(x, y);
  if (hit == highlight) return;
  wxClientDC dc(this);
  DoPrepareDC(dc);
  drawFrame(dc, highlight, GetBackgroundColour());
  highlight = hit;
  drawFrame(dc, highlight, borderColour());
}

void ImageContainer::onMotion(wxMouseEvent& event) {
  wxPoint point = CalcUnscrolledPosition(event.GetPosition());
  highlightAt(point.x, point.y);
}

void ImageContainer::onLeftUp(wxMouseEvent&) {
  if (highlight < 0) return;
  auto* chosen = new wxCommandEvent(wxEVT_BUTTON, chosenId);
  chosen->SetInt(highlight);
  wxQueueEvent(GetParent()->GetEventHandler(), chosen);
}

ImageSelector::ImageSelector(wxWindow* parent, const wxPoint& position, const wxSize& size,
                             TreeIconList* list)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), position, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxRESIZE_BORDER, "dialog") {
  box = new ImageContainer(this, size);
  SetClientSize(size);
  box->setImageList(list);
  Bind(wxEVT_BUTTON, &ImageSelector::onChosen, this, ImageContainer::chosenId);
}

void ImageSelector::onChosen(wxCommandEvent&) { EndModal(wxID_OK); }
