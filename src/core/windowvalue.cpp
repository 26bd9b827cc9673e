#include "core/windowvalue.h"

#include <algorithm>

namespace {

// The fields in their stored order.
constexpr int WindowValue::*kFields[WindowValue::kCount] = {
    &WindowValue::x,           &WindowValue::y,         &WindowValue::width,
    &WindowValue::height,      &WindowValue::treeWidth, &WindowValue::maximized,
    &WindowValue::groupHeight, &WindowValue::tabsShown, &WindowValue::toolbarShown};

}  // namespace

WindowValue WindowValue::fromInts(const std::vector<int>& values) {
  WindowValue value;
  value.stored = values.size();
  for (size_t i = 0; i < std::min(values.size(), kCount); ++i) value.*kFields[i] = values[i];
  return value;
}

std::vector<int> WindowValue::toInts() const {
  std::vector<int> values;
  values.reserve(kCount);
  for (auto field : kFields) values.push_back(this->*field);
  return values;
}
