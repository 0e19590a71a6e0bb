#pragma once
#include <vector>

namespace Source::Extensions_And_Helpers {

struct CollectionExtensions {
  /// A new array: `orig` followed by `newValue`.
  template <class T>
  static std::vector<T> AddtoArray(const std::vector<T>& orig, const T& newValue) {
    std::vector<T> out;
    out.reserve(orig.size() + 1);
    out.insert(out.end(), orig.begin(), orig.end());
    out.push_back(newValue);
    return out;
  }
};

}  // namespace Source::Extensions_And_Helpers
