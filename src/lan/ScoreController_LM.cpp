/*
 * Keeps both phones' score display in step and runs the end of a battle. On the host UpdateScore
 * sends the totals and then shows them; on the guest OnMessage stores received totals and shows
 * them through the same UpdateScoreUI. Reaching the winning points there, or finishing the
 * time-out sequence, leads to StartEnd, which lets EndSequence start once per battle. Init has to
 * run before each battle, since it alone clears the end and winner state.
 */
#include "lan/ScoreController_LM.h"

#include "core/BattleSceneSingleton.h"
#include "core/CameraManager.h"
#include "core/Score.h"
#include "core/StageController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "lan/AnimationController_LM.h"
#include "lan/AvatarSwapper.h"
#include "lan/LanBattle.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/PlayerController_LM.h"
#include "lan/TCPConnection.h"

namespace vantor {

namespace {
// A missing fighter counts as 0 points, so isDraw is true when neither fighter can be found.
int Points(int playerId) {
  PlayerController_LM* fighter = LanFighterById(playerId);
  return fighter ? fighter->score : 0;
}

void ShowFinishText(const std::string& text) {
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (!registry || !registry->finishText) return;
  registry->finishText->SetText(text);
  registry->finishText->object().SetActive(true);
}

// The first audio source is switched off in either case, and the second comes on only for a
// victory and only if it exists.
void StageMusic(bool victory) {
  if (!StageController::i || !StageController::i->music) return;
  std::vector<engine::AudioSource*> sources = StageController::i->music->GetComponents<engine::AudioSource>();
  if (!sources.empty()) sources[0]->SetEnabled(false);
  if (victory && sources.size() > 1) sources[1]->SetEnabled(true);
}
}  // namespace

void ScoreController_LM::Init() {
  battleFinish = false;
  timedOut_ = false;
  ended_ = false;
  endStarted_ = false;
  winner_ = -1;
  if (!localData) return;
  if (localData->isHost) {
    BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
    // Only the host listens to the clock; the guest learns of the time-out by message.
    if (Score* clock = registry ? registry->scoreManager.get() : nullptr)
      timeOut_.Add(clock->onTimeOut, *clock, *this, [this] { PlayAndSendTimeOut(); });
    return;
  }
  Listen([this](const Bytes& payload) { OnMessage(payload); });
}

void ScoreController_LM::Reset() {
  battleFinish = false;
  timeOut_.Remove();
  LanBattleTask::Reset();
  // Stops a waiting time-out or end sequence, which would otherwise go on to show its texts or the
  // finish menu after the reset.
  StopAllRoutines();
}

void ScoreController_LM::UpdateScore() {
  if (!isHost() || battleFinish) return;
  // Sent before the local display, which may end the battle. If totals of 2 and 0 become 3 and 0,
  // the guest gets the deciding 3 and ends its own battle; battleFinish then blocks later updates
  // here.
  SendScore(Points(0), Points(1));
  UpdateScoreUI(Points(0), Points(1));
}

void ScoreController_LM::SendScore(int player0Score, int player1Score) {
  Send(EncodeScore({player0Score, player1Score}));
}

void ScoreController_LM::UpdateScoreUI(int player0Score, int player1Score) {
  if (BattleSceneSingleton* registry = BattleSceneSingleton::i.get()) {
    // The totals travel in player id order and are swapped for display: with 3 and 0, the phone
    // whose main character is player 1 shows 0 as its own score and 3 for the opponent.
    const bool ownIsFirst = registry->IsMainCharacter(0);
    if (registry->mainCharScore) registry->mainCharScore->SetText(std::to_string(ownIsFirst ? player0Score : player1Score));
    if (registry->opponentScore) registry->opponentScore->SetText(std::to_string(ownIsFirst ? player1Score : player0Score));
  }
  if (player0Score >= kWinningPoints || player1Score >= kWinningPoints) EndBattle();
}

void ScoreController_LM::EndBattle() {
  battleFinish = true;
  StartEnd();
}

void ScoreController_LM::StartEnd() {
  // Two paths can meet here. A third point scored during the 4 s of the time-out sequence starts
  // the end, and the time-out sequence then finds it already started.
  if (endStarted_) return;
  endStarted_ = true;
  StartRoutine(EndSequence());
}

bool ScoreController_LM::isDraw() const { return Points(0) == Points(1); }

NetAnimation ScoreController_LM::GetVictoryAnimation(int playerID) const {
  PlayerController_LM* fighter = LanFighterById(playerID);
  AvatarSwapper* avatar = fighter ? fighter->GetComponent<AvatarSwapper>() : nullptr;
  // The animation is looked up by the character's name followed by "Victory". A fighter without an
  // avatar counts as Sora, and a name with no matching animation falls back to SoraVictory.
  const std::string name = std::string(CharacterEnumName(avatar ? avatar->currentCharacter : CharacterEnum::Sora)) + "Victory";
  engine::Log::Info(std::to_string(playerID) + " Victory animation name: " + name);
  return NetAnimationFromString(name).value_or(NetAnimation::SoraVictory);
}

engine::Routine ScoreController_LM::EndSequence() {
  co_await engine::WaitSeconds(1.f);
  const bool draw = isDraw();
  StageMusic(!draw);
  CameraManager* camera = CameraManager::cameraM.get();
  if (draw) {
    winner_ = -1;
    if (camera) camera->ChangeToSceneCameraFar();
    ShowFinishText("Draw!");
  } else {
    // The totals are compared with each other, not with the winning points, so a time-out at 1 to
    // 0 makes player 0 the winner.
    winner_ = Points(0) > Points(1) ? 0 : 1;
    BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
    // winner_ serves as an index into players, so the list must hold exactly two. Otherwise the
    // text still appears, without animation or camera change.
    engine::Object* winner = registry && registry->players.size() == 2 ? registry->players[static_cast<size_t>(winner_)].get() : nullptr;
    if (winner && animationController) animationController->PlayAndSendAnimation(GetVictoryAnimation(winner_), winner, 0.1f);
    ShowFinishText("Winner!");
    if (camera && winner) camera->ChangeCameraToWinner(engine::Ref<engine::Object>(winner));
  }
  // Tells a decided draw from a battle still undecided, as winner_ is -1 in both.
  ended_ = true;
  co_await engine::WaitSeconds(3.f);
  if (BattleSceneSingleton* registry = BattleSceneSingleton::i.get(); registry && registry->finishMenu)
    registry->finishMenu->SetActive(true);
}

void ScoreController_LM::PlayAndSendTimeOut() {
  // The clock keeps running after a battle decided on points; its time-out changes nothing then.
  if (battleFinish || timedOut_) return;
  // The guest runs its own copy of the sequence on receipt, so the 4 s are counted separately on
  // each phone.
  if (TCPConnection* link = tcpConnection.get()) link->CreateAndSendMessage(NetFastEvent::TimeOut, {});
  StartRoutine(TimeOutSequence());
}

engine::Routine ScoreController_LM::TimeOutSequence() {
  // Set at the start, so a second time-out during the wait is ignored, while battleFinish stays
  // false and points still count until the wait is over.
  timedOut_ = true;
  ShowFinishText(Score::kTimesUp);
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (registry && registry->timeOutSound) registry->timeOutSound->Play();
  if (CameraManager* camera = CameraManager::cameraM.get()) camera->ChangeToSceneCameraClose();
  co_await engine::WaitSeconds(4.f);
  battleFinish = true;
  StartEnd();
}

void ScoreController_LM::OnMessage(const Bytes& payload) {
  if (std::optional<ScoreMessage> points = DecodeScore(payload)) {
    PlayerController_LM* first = LanFighterById(0);
    PlayerController_LM* second = LanFighterById(1);
    // Both fighters must exist before either score is written, so a message is applied whole or
    // not at all.
    if (!first || !second) return;
    first->score = points->points0;
    second->score = points->points1;
    UpdateScoreUI(points->points0, points->points1);
    return;
  }
  if (TCPConnection::ParseMessage(payload, NetFastEvent::TimeOut, {}) && !battleFinish && !timedOut_)
    StartRoutine(TimeOutSequence());
}

ENGINE_REFLECT(ScoreController_LM) {
  Base<LanBattleTask>();
  Field("animationController", &ScoreController_LM::animationController);
}

}  // namespace vantor
