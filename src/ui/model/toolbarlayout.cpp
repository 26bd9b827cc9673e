#include "ui/model/toolbarlayout.h"

#include <climits>

#include "core/propsimple.h"

std::vector<int> readToolbarLayout(PropSimple& settings, const wxString& name, const int* defaultList,
                                   int defaultCount) {
  std::vector<int> layout = settings.getIntVector(name);
  if (layout.empty()) {
    settings.setInts(name, defaultList, defaultCount);
    layout = settings.getIntVector(name);
  }
  return layout;
}

std::vector<ToolbarElement> toolbarElements(const std::vector<int>& layout, int itemCount) {
  std::vector<ToolbarElement> elements;
  for (int n : layout) {
    if (n == 0)
      elements.push_back({ToolbarElement::Separator, 0});
    else if (n < 0)
      elements.push_back({ToolbarElement::Spacer, n == INT_MIN ? INT_MAX : -n});
    else if (n <= itemCount)
      elements.push_back({ToolbarElement::Tool, n - 1});
  }
  return elements;
}
