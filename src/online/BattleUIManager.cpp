#include "online/BattleUIManager.h"

#include "core/ExitMenu.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "frontend/RateGame.h"

namespace vantor {

void BattleUIManager::OpenRatePopup() {
  if (ratePopupGameObj) {
    if (auto* popup = ratePopupGameObj->GetComponent<RateGame>()) popup->OpenRatePopup();
    return;
  }
  if (!ratePopupPrefab) {
    engine::Log::Warning("BattleUIManager: no rate popup template set");
    return;
  }
  engine::Object* popup = engine::Instantiate(ratePopupPrefab, transform().parent());
  if (!popup) return;
  popup->transform().SetLocalPosition({0.f, 100.f, 0.f});
  popup->transform().SetLocalScale({0.f, 0.f, 0.f});
  ratePopupGameObj = popup;
}

void BattleUIManager::OpenExitMenu() {
  ExitMenu* menu = exitMenuScript.get();
  if (!menu) return;
  if (menu->open)
    menu->CloseMenu();
  else
    menu->OpenMenu();
}

ENGINE_REFLECT(BattleUIManager) {
  Field("ratePopupPrefab", &BattleUIManager::ratePopupPrefab);
  Field("exitMenuScript", &BattleUIManager::exitMenuScript);
  Method("OpenRatePopup", &BattleUIManager::OpenRatePopup);
  Method("OpenExitMenu", &BattleUIManager::OpenExitMenu);
}

}  // namespace vantor
