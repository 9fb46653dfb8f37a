/*
 * Carries the ready hand-shake and the end of the battle clock between clients. In selection, the
 * two ready calls store the opponent in OnlineManager, set one side's flag on SelectionController
 * and leave the start to its GoToBattle. In the battle, Player2Ready leads to
 * GameController::PrepareBattle, while TimeOverRPC starts Score's time-up routine and then a
 * delayed log report. The other controllers are reached through static handles that can be empty,
 * so a call that arrives without its controller present leaves out that step.
 */
#include "online/RCPManager.h"

#include <cstdio>

#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/Score.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "frontend/SelectionController.h"
#include "online/OnlineManager.h"

namespace vantor {

engine::InstanceHandle<RCPManager> RCPManager::i;

void RCPManager::OnCreated() { i.Take(this); }

namespace {

void RememberOpponent(const std::string& name, const std::string& id) {
  if (!OnlineManager::i) return;
  OnlineManager::i->OpUsername = name;
  OnlineManager::i->OpUserID = id;
}

}  // namespace

void RCPManager::SetHostReady(const std::string& OpUsername, const std::string& OpUserID) {
  // Stored before the controller lookup, so the opponent's name and id are kept even when there is
  // no selection screen to mark.
  RememberOpponent(OpUsername, OpUserID);
  engine::Log::Info("SETHOSTREADY");
  if (SelectionController* selection = SelectionController::i.get()) {
    selection->hostReady = true;
    selection->GoToBattle();
  }
}

void RCPManager::SetGuestReady(const std::string& OpUsername, const std::string& OpUserID) {
  RememberOpponent(OpUsername, OpUserID);
  if (!OnlineManager::i || !OnlineManager::i->IsPlayer1()) return;
  if (SelectionController* selection = SelectionController::i.get()) {
    selection->guestReady = true;
    selection->GoToBattle();
  }
}

void RCPManager::Player2Ready() {
  player2Ready = true;
  if (GameController* battle = GameController::i.get()) battle->PrepareBattle();
}

void RCPManager::TimeOverRPC() {
  Score* score = Score::score.get();
  if (!score) return;
  score->StartRoutine(score->TimeUp());
  StartRoutine(ReportEnd());
}

engine::Routine RCPManager::ReportEnd() {
  // Time-up stops both fighters; once the copies' last samples have arrived, one line per client:
  // the points and where both fighters stand.
  co_await engine::WaitRealSeconds(kEndReportSeconds);
  // Looked up again because the score that TimeOverRPC used may be gone after the wait.
  Score* score = Score::score.get();
  if (!score) co_return;
  auto where = [](const engine::Component* side) {
    if (!side) return std::string("none");
    const engine::Vector3 p = side->transform().position();
    char text[64];
    std::snprintf(text, sizeof text, "%.2f,%.2f,%.2f", p.x, p.y, p.z);
    return std::string(text);
  };
  engine::Log::Info("online: end, points " + std::to_string(score->playerPoints) + "-" +
                    std::to_string(score->enemyPoints) + ", host at " + where(HostPlayer::hostPlayer.get()) +
                    ", guest at " + where(GuestPlayer::guestPlayer.get()));
}

ENGINE_REFLECT(RCPManager) {
  Field("player1Ready", &RCPManager::player1Ready);
  Field("player2Ready", &RCPManager::player2Ready);
  Method("Player2Ready", &RCPManager::Player2Ready);
  Method("TimeOverRPC", &RCPManager::TimeOverRPC);
  Method("ReportEnd", &RCPManager::ReportEnd);
  // The sender table in ReceiverPolicy.cpp matches these names as text; a call renamed only here
  // would miss its row and fall to the rule for either player.
  RemoteMethod("SetHostReady", &RCPManager::SetHostReady);
  RemoteMethod("SetGuestReady", &RCPManager::SetGuestReady);
  RemoteMethod("Player2Ready", &RCPManager::Player2Ready);
  RemoteMethod("TimeOverRPC", &RCPManager::TimeOverRPC);
}

}  // namespace vantor
