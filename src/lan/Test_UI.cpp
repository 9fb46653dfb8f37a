/*
 * Rebuilds a two-line text of both LAN fighters' special charge on each frame that has a battle
 * scene and a text to write to.
 */
#include "lan/Test_UI.h"

#include <sstream>

#include "core/BattleSceneSingleton.h"
#include "engine/reflect/Reflection.h"
#include "lan/LanBattle.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/PlayerController_LM.h"

namespace vantor {

void Test_UI::OnFrame() {
  if (!BattleSceneSingleton::i || !timerText) return;
  LocalMultiplayerData* data = localData ? localData.get() : LocalMultiplayerData::i.get();
  PlayerController_LM* host = LanFighterById(0);
  PlayerController_LM* guest = LanFighterById(1);
  // A fighter that is not found counts as 0, so the text keeps both lines.
  const float hostCharge = host ? host->playerSpecialCharge : 0.f;
  const float guestCharge = guest ? guest->playerSpecialCharge : 0.f;
  std::ostringstream text;
  // Without multiplayer data the host's order is used.
  if (!data || data->isHost) text << "Host Player SP " << hostCharge << " ms\nGuest Player SP " << guestCharge;
  else text << "Guest Player SP " << guestCharge << " ms\nHost Player SP " << hostCharge;
  timerText->SetText(text.str());
}

ENGINE_REFLECT(Test_UI) {
  Field("localData", &Test_UI::localData);
  Field("timerText", &Test_UI::timerText);
}

}  // namespace vantor
