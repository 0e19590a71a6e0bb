#include "Source/UI/MoneyHUDView.h"

#include <fmt/format.h>

#include "Source/Controllers/GameController.h"
#include "Source/PlayerProfile.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::MoneyHUDView, "MoneyHUDView")

namespace Source::UI {

void MoneyHUDView::Reflect(engine::FieldVisitor& v) { v.Field("text", text); }

void MoneyHUDView::Update() {
  // Before the game controller has loaded the profile there is nothing to show yet.
  const Controllers::GameController* game = Controllers::GameController::Instance(GetEngine());
  if (!game || !game->GetPlayerProfile() || !text) return;
  text->SetText(fmt::format("{0}$", game->GetPlayerProfile()->Money()));
}

}  // namespace Source::UI
