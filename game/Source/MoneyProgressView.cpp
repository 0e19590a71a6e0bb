/*
 * Puts an amount and its target into a text and switches that text and its plate on or off
 * together, skipping whichever of the two references is unset.
 */
#include "Source/MoneyProgressView.h"

#include <fmt/format.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT_AS(Source::MoneyProgressView, "MoneyProgressView")

namespace Source {

void MoneyProgressView::Reflect(engine::FieldVisitor& v) {
  v.Field("text", text);
  v.Field("background", background);
}

void MoneyProgressView::SetProgress(int current, int target) {
  if (text) text->SetText(fmt::format("{0}/{1}$", current, target));
}

void MoneyProgressView::Show(bool value) {
  if (text) text->SetEnabled(value);
  if (background) background->SetEnabled(value);
}

}  // namespace Source
