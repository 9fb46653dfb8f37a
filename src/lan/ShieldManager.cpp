/*
 * Keeps one shield object on a fighter and plays its phases through whichever component on that
 * object implements IShield. A swap reported by AvatarSwapper leads to Init, which replaces the
 * shield and copies the match data and TCP link from the fighter. The phase methods run the local
 * effect first and then, on the host, most of them send the same phase. OnMessage plays received
 * phases through those same methods; their sends are guarded by host(), so the guest does not echo
 * a message back.
 */
#include "lan/ShieldManager.h"

#include "attacks/IShield.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "lan/AvatarSwapper.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/PlayerController_LM.h"
#include "lan/TCPConnection.h"

namespace vantor {

namespace {
const char* BehaviorName(ShieldBehavior behavior) {
  switch (behavior) {
    case ShieldBehavior::Start: return "Start";
    case ShieldBehavior::Finish: return "Finish";
    case ShieldBehavior::Hit: return "Hit";
    case ShieldBehavior::Break: return "Break";
  }
  return "?";
}
}  // namespace

void ShieldManager::OnCreated() {
  if (!avatarSwapper) avatarSwapper = GetComponent<AvatarSwapper>();
  if (AvatarSwapper* swapper = avatarSwapper.get()) swapper->onPlayerSwapped.AddListener(*this, [this] { Init(); });
}

// Without localData the answer is false, so the phase methods send nothing.
bool ShieldManager::host() const { return localData && localData->isHost; }

// Takes the first component that casts to IShield. Null just means there is no effect to play: the
// callers still update isOn and send.
IShield* ShieldManager::currentShieldLogic() const {
  if (!shield_) return nullptr;
  for (engine::Component* c : shield_->GetComponents<engine::Component>())
    if (auto* logic = dynamic_cast<IShield*>(c)) return logic;
  return nullptr;
}

// Runs again on every swap, so each step has to replace what the previous run left behind.
void ShieldManager::Init() {
  playerController = GetComponent<PlayerController_LM>();
  PlayerController_LM* fighter = playerController.get();
  if (!fighter) return;
  engine::Log::Info(std::string("Shield Manager Init for player element ") + fighter->ElementName());
  const size_t index = static_cast<size_t>(fighter->ElementIndex());
  // A negative index would become a huge size_t, so this single comparison covers both ends. With
  // four templates, index 2 takes the third, while 4 or -1 gives no shield.
  ShieldPrefab = index < shieldList.size() ? shieldList[index] : nullptr;
  // The old shield goes before its reference is cleared; otherwise a second swap would leave it
  // under the fighter beside the new one.
  if (shield_) runtime().DestroyImmediately(shield_.get());
  shield_ = {};
  isOn = false;
  if (ShieldPrefab) {
    shield_ = engine::Instantiate(ShieldPrefab, transform().position(), engine::Quaternion::identity(), &transform());
    if (shield_) shield_->transform().SetLocalPosition(engine::Vector3::zero());
  }
  localData = fighter->localData;
  tcpConnection = fighter->tcpConnection;
  // host() reads localData, so this test has to follow the assignment above. listening_ outlives
  // repeated swaps: a second listener would play each message twice.
  if (!host() && !listening_)
    if (TCPConnection* link = tcpConnection.get()) {
      link->onMessageReceived.AddListener(*this, [this](const Bytes& payload) { OnMessage(payload); });
      listening_ = true;
    }
}

void ShieldManager::StartShield() {
  if (IShield* logic = currentShieldLogic()) logic->StartShield();
  isOn = true;
  if (host()) SendShieldBehavior(ShieldBehavior::Start);
}

// Has no send, unlike the other phase methods: a call here lowers this phone's copy alone.
void ShieldManager::FinishShield() {
  if (IShield* logic = currentShieldLogic()) logic->FinishShield();
  isOn = false;
}

// Leaves isOn as it is, since a hit does not lower the shield.
void ShieldManager::ShowShieldHitAnimation() {
  if (IShield* logic = currentShieldLogic()) logic->OnHit();
  if (host()) SendShieldBehavior(ShieldBehavior::Hit);
}

void ShieldManager::ShieldBreak() {
  if (IShield* logic = currentShieldLogic()) logic->ShieldBreak();
  isOn = false;
  if (host()) SendShieldBehavior(ShieldBehavior::Break);
}

void ShieldManager::SendShieldBehavior(ShieldBehavior behavior) {
  TCPConnection* link = tcpConnection.get();
  if (!link || !playerController) return;
  link->SendByteMessage(EncodeShieldBehavior({behavior, playerController->playerID}));
}

void ShieldManager::OnMessage(const Bytes& payload) {
  // The link's event also carries other kinds of message, so an empty decode is normal and is
  // passed over without a log line.
  std::optional<ShieldBehaviorMessage> message = DecodeShieldBehavior(payload);
  if (!message || host()) return;
  engine::Log::Info(std::string("Shield behavior ") + BehaviorName(message->behavior));
  if (!playerController || message->playerId != playerController->playerID) return;
  switch (message->behavior) {
    case ShieldBehavior::Start: StartShield(); break;
    case ShieldBehavior::Finish: FinishShield(); break;
    case ShieldBehavior::Hit: ShowShieldHitAnimation(); break;
    case ShieldBehavior::Break: ShieldBreak(); break;
  }
}

// ShieldPrefab, localData, tcpConnection and playerController are left out because Init fills them
// from the fighter.
ENGINE_REFLECT(ShieldManager) {
  Field("shieldList", &ShieldManager::shieldList);
  Field("avatarSwapper", &ShieldManager::avatarSwapper);
  Method("StartShield", &ShieldManager::StartShield);
  Method("FinishShield", &ShieldManager::FinishShield);
  Method("ShowShieldHitAnimation", &ShieldManager::ShowShieldHitAnimation);
  Method("ShieldBreak", &ShieldManager::ShieldBreak);
}

}  // namespace vantor
