#include "GameFixture.h"

#include <fmt/format.h>

namespace test {

std::string Describe(const engine::AnalyticsEvent& e) {
  if (e.kind == "progression") return e.status + " " + e.text;
  if (e.value) return fmt::format("{}={}", e.text, *e.value);
  std::string s = e.text;
  for (auto& [k, v] : e.fields) s += " " + k + "=" + v;
  return s;
}

std::vector<std::string> GameFixture::EventTexts() {
  std::vector<std::string> out;
  for (auto& e : Analytics().Events()) out.push_back(Describe(e));
  return out;
}

}  // namespace test
