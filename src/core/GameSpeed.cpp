/*
 * Keeps the chosen game speed as an index into a list of labels, shows its label and stores it in
 * BattleSettings whenever it is set. The first frame loads the stored speed through SetSpeed, so a
 * value without a label is replaced and saved back at once; ChangeSpeed then steps the index from
 * there.
 */
#include "core/GameSpeed.h"

#include "core/BattleSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "online/OnlineManager.h"
#include "services/mp/Client.h"

namespace vantor {

void GameSpeed::Show() {
  if (speedText && actualSpeed >= 0 && static_cast<size_t>(actualSpeed) < speedList.size())
    speedText->text = speedList[static_cast<size_t>(actualSpeed)];
}

void GameSpeed::SetSpeed(int speed) {
  const int count = static_cast<int>(speedList.size());
  if (speed < 0 || speed >= count) {
    // With an empty list 0 is still stored, and Show leaves the text alone.
    const int fallback = count > 1 ? 1 : 0;
    engine::Log::Warning("GameSpeed: speed " + std::to_string(speed) + " has no label; using " +
                         std::to_string(fallback));
    speed = fallback;
  }
  actualSpeed = speed;
  Show();
  BattleSettings::SetGameSpeed(actualSpeed);
}

void GameSpeed::ChangeSpeed(int next) {
  const int count = static_cast<int>(speedList.size());
  if (count == 0) return;
  actualSpeed += next;
  // With three labels, a step of 1 from 2 gives 3 and wraps to 0; a step of -1 from 0 wraps to 2.
  if (actualSpeed < 0) actualSpeed = count - 1;
  if (actualSpeed >= count) actualSpeed = 0;
  Show();
  BattleSettings::SetGameSpeed(actualSpeed);
}

void GameSpeed::OnFirstFrame() {
  // The room's master client leaves the speed to the other player (the room creator lists first).
  if (mp::Active().IsConnected() && OnlineManager::i && OnlineManager::i->IsPlayer1())
    runtime().Destroy(&object());
  SetSpeed(BattleSettings::GameSpeed(1));
}

ENGINE_REFLECT(GameSpeed) {
  Field("speedText", &GameSpeed::speedText);
  Field("speedList", &GameSpeed::speedList);
  Field("actualSpeed", &GameSpeed::actualSpeed);
  Method("SetSpeed", &GameSpeed::SetSpeed);
  Method("ChangeSpeed", &GameSpeed::ChangeSpeed);
}

}  // namespace vantor
