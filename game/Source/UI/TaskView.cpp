/*
 * Keeps a task entry's look in step with its completion flag. Text is written at once, while a
 * changed flag becomes visible at the next fixed step.
 */
#include "Source/UI/TaskView.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::TaskView, "TaskView")

namespace Source::UI {

void TaskView::Reflect(engine::FieldVisitor& v) {
  v.Field("completedColor", completedColor);
  v.Field("defaultColor", defaultColor);
  v.Field("textObj", textObj);
  v.Field("checkMark", checkMark);
}

void TaskView::SetText(const std::string& text) {
  if (textObj) textObj->SetText(text);
}

// Both looks are derived from the flag each time, so clearing it hides the tick and restores the
// default colour.
void TaskView::FixedUpdate() {
  if (checkMark) checkMark->SetActive(_isCompleted);
  if (textObj) textObj->color = _isCompleted ? completedColor : defaultColor;
}

}  // namespace Source::UI
