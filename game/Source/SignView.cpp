/*
 * Turns a trade into what the sign displays. Set first switches the board and the paper through
 * Show, then picks one of the four textures and hands it to the paper's material. Either renderer
 * may be unassigned and is then skipped.
 */
#include "Source/SignView.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

ENGINE_REGISTER_COMPONENT_AS(Source::SignView, "SignView")

namespace Source {

using Source::Enums::EWorkerTypes;

void SignView::Reflect(engine::FieldVisitor& v) {
  v.Field("builderSprite", builderSprite);
  v.Field("medicSprite", medicSprite);
  v.Field("cookSprite", cookSprite);
  v.Field("farmerSprite", farmerSprite);
  v.Field("signRenderer", signRenderer);
  v.Field("signPaperRenderer", signPaperRenderer);
}

void SignView::Show(bool value) {
  if (signRenderer) signRenderer->SetEnabled(value);
  if (signPaperRenderer) signPaperRenderer->SetEnabled(value);
}

void SignView::Set(EWorkerTypes type) {
  Show(type != EWorkerTypes::NONE);
  // The board has already been switched by now; only the texture needs the paper.
  if (!signPaperRenderer) return;
  std::shared_ptr<engine::Texture> texture;
  switch (type) {
    case EWorkerTypes::BUILDER: texture = builderSprite.Shared(); break;
    case EWorkerTypes::COOK: texture = cookSprite.Shared(); break;
    case EWorkerTypes::MEDIC: texture = medicSprite.Shared(); break;
    case EWorkerTypes::FARMER: texture = farmerSprite.Shared(); break;
    // NONE matches no case, so the pointer stays null and that null is still handed to the
    // material below.
    default: break;
  }
  signPaperRenderer->GetMaterial().SetMainTexture(std::move(texture));
}

}  // namespace Source
