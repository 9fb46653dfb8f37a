#include "online/RCPManager.h"

#include "core/GameController.h"
#include "core/Score.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<RCPManager> RCPManager::i;

void RCPManager::OnCreated() { i.Take(this); }

void RCPManager::Player2Ready() {
  player2Ready = true;
  if (GameController* battle = GameController::i.get()) battle->PrepareBattle();
}

void RCPManager::TimeOverRPC() {
  if (Score* score = Score::score.get()) score->StartRoutine(score->TimeUp());
}

ENGINE_REFLECT(RCPManager) {
  Field("player1Ready", &RCPManager::player1Ready);
  Field("player2Ready", &RCPManager::player2Ready);
  Method("Player2Ready", &RCPManager::Player2Ready);
  Method("TimeOverRPC", &RCPManager::TimeOverRPC);
}

}  // namespace vantor
