#include "SocialInit.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

ENGINE_REGISTER_COMPONENT(SocialInit)

void SocialInit::Awake() {
  engine::SocialSdk& sdk = GetEngine().Social();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    return;
  }
  // The SDK may answer after this object is gone: the callbacks hold a handle, not a pointer.
  sdk.Init(engine::WhileAlive(this, &SocialInit::InitCallback), engine::WhileAlive(this, &SocialInit::OnHideUnity));
}

void SocialInit::InitCallback() {
  engine::SocialSdk& sdk = GetEngine().Social();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
  } else {
    engine::Log::Warning("The social SDK failed to initialise; the game goes on without it");
  }
}

void SocialInit::OnHideUnity(bool isGameShown) { GetEngine().GetTime().SetTimeScale(isGameShown ? 1.0f : 0.0f); }
