/*
 * Works out a message box's buttons, icon and result code, and a dialog's position, from plain
 * numbers. One style word drives both the button row and the icon; the id of the pressed button is
 * then turned into the code that ends the dialog. The functions share no changing state, so they
 * can be called in any order.
 */
#include "ui/model/dialoglayout.h"

#include <algorithm>

namespace {

// Table order is screen order, because standardButtonsFor only filters it: moving an entry moves
// its button.
const StandardButton kStandardButtons[] = {
    {kStyleOk, kIdOk, "b.OK", 0, true},
    {kStyleYes, kIdYes, "b.Yes", 0, true},
    {kStyleSaveAll, kIdSaveAll, "b.SaveAll", 5, false},
    {kStyleNo, kIdNo, "b.No", 5, false},
    {kStyleCancel, kIdCancel, "b.Cancel", 5, false},
};

}  // namespace

std::vector<StandardButton> standardButtonsFor(long flags) {
  std::vector<StandardButton> row;
  for (const StandardButton& button : kStandardButtons)
    if (flags & button.flag) row.push_back(button);
  return row;
}

int resultForButton(int id) {
  // Save all has no case of its own, so its id 5113 comes back as the result.
  switch (id) {
    case kIdOk: return kResultOk;
    case kIdCancel: return kResultCancel;
    case kIdYes: return kResultYes;
    case kIdNo: return kResultNo;
    default: return id;
  }
}

int okCancelResult(int id) {
  if (id == kIdOk) return kResultOk;
  if (id == kIdCancel) return kResultCancel;
  return id;
}

wxString messageIconName(long style) {
  // The order of the tests settles mixed bits: 0x300 holds error and warning and gives
  // "Error.png".
  if (style & kStyleInformation) return "Info.png";
  if (style & kStyleQuestion) return "Question.png";
  if (style & kStyleError) return "Error.png";
  if (style & kStyleWarning) return "Warning.png";
  return "Info.png";
}

DialogPlace dialogPlaceOverParent(int parentClientWidth, int dialogWidth) {
  return {(parentClientWidth - dialogWidth) / 2, 50};
}

ScreenRect placeInsideArea(const ScreenRect& window, const ScreenRect& area) {
  ScreenRect placed = window;
  // The size is cut before the position is clamped. That keeps each upper bound at or above its
  // lower one, which std::clamp requires.
  placed.width = std::min(window.width, area.width);
  placed.height = std::min(window.height, area.height);
  placed.x = std::clamp(window.x, area.x, area.x + area.width - placed.width);
  placed.y = std::clamp(window.y, area.y, area.y + area.height - placed.height);
  return placed;
}
