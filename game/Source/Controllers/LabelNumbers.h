#pragma once
/// Reading the numbers a label shows, as a player reads them: "12/50$" is 12 and 50, "Earn 500$" 500.

#include <string>
#include <vector>

namespace Source::Controllers {

/// The whole numbers written in `text`, in order.
inline std::vector<int> LabelNumbers(const std::string& text) {
  std::vector<int> out;
  int value = -1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (value >= 0) {
      out.push_back(value);
      value = -1;
    }
  }
  if (value >= 0) out.push_back(value);
  return out;
}

}  // namespace Source::Controllers
