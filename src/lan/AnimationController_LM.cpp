/*
 * Keeps the fighters' animation states alike on the two phones. On the host, PlayAndSendAnimation
 * cross-fades a fighter and then sends the state, the layer and the transition time. On the guest,
 * the listener registered by Init decodes that message, picks the local fighter by the layer and
 * fades it through the same CrossFadeFighter.
 */
#include "lan/AnimationController_LM.h"

#include "core/BattleSceneSingleton.h"
#include "core/Sides.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "lan/LanMessages.h"
#include "lan/PlayerController_LM.h"

namespace vantor {

bool CrossFadeFighter(engine::Object& fighter, NetAnimation state, float transition) {
  engine::StateMachine* machine = fighter.GetComponent<engine::StateMachine>();
  const std::string_view name = NetAnimationName(state);
  if (!machine || !machine->HasState(0, name)) {
    engine::Log::Warning("LAN fighter '" + fighter.name + "' has no state " + std::string(name));
    return false;
  }
  machine->CrossFade(name, transition, 0, 0.f);
  return true;
}

void AnimationController_LM::Init() {
  sent_ = 0;
  played_ = 0;
  if (isGuest()) Listen([this](const Bytes& payload) { GetAndPlayAnimation(payload); });
}

void AnimationController_LM::PlayAndSendAnimation(NetAnimation animation, engine::Object* fighter, float transitionSpeed) {
  if (!fighter || !isHost()) return;
  // The local fade comes before the busy flag, the count and the message, so a missing state
  // leaves all three untouched.
  if (!CrossFadeFighter(*fighter, animation, transitionSpeed)) return;
  if (PlayerController_LM* record = fighter->GetComponent<PlayerController_LM>()) record->stuned = true;
  ++sent_;
  Send(EncodeAnimation({animation, fighter->layer, transitionSpeed}));
}

void AnimationController_LM::GetAndPlayAnimation(const Bytes& payload) {
  std::optional<AnimationMessage> message = DecodeAnimation(payload);
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (!message || !registry) return;
  engine::Object* target = message->layer == kGuestLayer ? registry->MainCharacter.get() : registry->Opponent.get();
  if (!target) return;
  // Counted before the fade, so a message naming a state the fighter lacks still adds to
  // playedCount.
  ++played_;
  CrossFadeFighter(*target, message->animation, message->transition);
}

ENGINE_REFLECT(AnimationController_LM) { Base<LanBattleTask>(); }

}  // namespace vantor
