#include "core/AnimatorStatesManager.h"

#include <set>

#include "attacks/AuraController.h"
#include "attacks/SpecialAtk.h"
#include "attacks/SummonAttack.h"
#include "core/ButtonAttack.h"
#include "core/ButtonsController.h"
#include "core/DamageOnCollision.h"
#include "core/FighterParams.h"
#include "core/GameController.h"
#include "core/StatsController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "online/NetworkStateHooks.h"
#include "online/OnlineManager.h"
#include "services/mp/Client.h"

namespace vantor {
namespace {

// Longest state name a remote call may ask for; longer texts are not state names.
constexpr size_t kMaxStateName = 200;

bool StateOnAnyLayer(const engine::StateMachine& machine, std::string_view state) {
  for (int layer = 0; layer < machine.layerCount(); ++layer)
    if (machine.HasState(layer, state)) return true;
  return false;
}

}  // namespace

// --- shared queries ---

bool AnimatorStatesManager::IsMainFighter(const engine::Object& fighter) {
  GameController* controller = GameController::i.get();
  return controller && controller->MainCharacter && controller->MainCharacter->layer == fighter.layer;
}

bool AnimatorStatesManager::IsMainFighter() const { return IsMainFighter(object()); }

std::vector<std::string> AnimatorStatesManager::CheckStateMachine(const engine::StateMachineAsset& asset) {
  std::vector<std::string> problems;
  for (const ParameterSpec& p : kParameters) {
    int index = asset.FindParameter(p.name);
    if (index < 0) {
      problems.push_back("missing parameter '" + std::string(p.name) + "' (" + engine::ParameterKindName(p.kind) + ")");
      continue;
    }
    engine::ParameterKind kind = asset.parameters()[static_cast<size_t>(index)].kind;
    if (kind != p.kind)
      problems.push_back("parameter '" + std::string(p.name) + "' is " + engine::ParameterKindName(kind) +
                         ", expected " + engine::ParameterKindName(p.kind));
  }
  if (asset.layers().empty()) {
    problems.push_back("no layers");
    return problems;
  }
  for (std::string_view state : kStates)
    if (asset.FindState(0, state) < 0) problems.push_back("layer 0 has no state '" + std::string(state) + "'");
  // States are played by name on whichever layer has them, and an online copy is told the clip
  // of a state: a name must therefore lead to one state, whose clip carries that same name. A
  // state of this machine is its clip, so a name found on two layers is the one way to break it.
  std::set<std::string, std::less<>> seen;
  for (const engine::LayerDef& layer : asset.layers())
    for (const engine::StateDef& state : layer.states)
      if (!seen.insert(state.name).second)
        problems.push_back("state name '" + state.name + "' is used on more than one layer");
  return problems;
}

void AnimatorStatesManager::OnCreated() {
  if (!anim) anim = GetComponent<engine::StateMachine>();
  if (!anim || !anim->asset) {
    engine::Log::Error("AnimatorStatesManager on '" + object().name + "': the fighter has no state machine");
    return;
  }
  // One check per asset and run: every fighter of a battle shares the same few machines.
  static std::set<std::string> checked;
  if (!checked.insert(anim->asset->file()).second) return;
  for (const std::string& problem : CheckStateMachine(*anim->asset))
    engine::Log::Error("Fighter state machine " + anim->asset->name() + ": " + problem);
}

// --- animation events ---

void AnimatorStatesManager::Stunned() {
  if (anim) anim->SetBool(FighterParam::kStunned, true);
}

void AnimatorStatesManager::Hit() {
  if (anim) anim->SetTrigger(FighterParam::kHit);
}

void AnimatorStatesManager::Falling() {
  if (anim) anim->SetTrigger(FighterParam::kFalling);
}

void AnimatorStatesManager::Block() {
  if (anim) anim->SetTrigger(FighterParam::kBlock);
}

void AnimatorStatesManager::NoDelay() {
  if (!anim || !awakening) return;
  if (GameController::OnlineBattle() && !mp::Active().IsMine(object())) return;
  anim->SetTrigger(FighterParam::kNoDelay);
}

void AnimatorStatesManager::AwakeningStart() {
  awakening = true;
  // The fighter's own aura and the battle's special meter join in when present.
  if (auto* aura = GetComponent<AuraController>()) aura->StartAura();
  if (auto* damage = GetComponent<DamageOnCollision>()) damage->ShakeCamera(4.f, 3.f, 0.f, 2.f);
  if (IsMainFighter()) {
    for (const auto& o : runtime().objects()) {
      if (!o->activeInHierarchy()) continue;
      if (auto* meter = o->GetComponent<SpecialAtk>()) {
        meter->StartRoutine(meter->DechargeSpecial(20.f));
        break;
      }
    }
  }
}

void AnimatorStatesManager::SumonLandAttack() {
  if (!LandAtk) return;
  if (auto* spawner = GetComponent<SummonAttack>()) spawner->Create(LandAtk);
}

void AnimatorStatesManager::SendAnimation() {
  // Online, the owning client tells the other clients the clip now playing on layer 0 (the
  // state faded into, while a cross-fade runs: the event is that state's). Offline the action of
  // the player's own fighter goes to the log (what its keys and buttons did).
  if (!anim) return;
  const engine::StateInfo next = anim->GetNextStateInfo(0);
  const engine::StateInfo playing = next.valid() ? next : anim->GetCurrentStateInfo(0);
  if (!GameController::OnlineBattle()) {
    if (GameController::i && GameController::i->MainCharacter.get() == &object())
      engine::Log::Info("Player's fighter: " + playing.name);
    return;
  }
  // A state whose entry relays itself (SendAnimatorValues) is not sent a second time: the copy
  // would enter it twice, and its networked attack with it.
  if (!mp::Active().IsMine(object()) || SendAnimatorValues::Relays(*anim, playing.name, 0)) return;
  mp::Active().Send(*this, mp::Target::Others, "PlayAnimation", playing.clipName);
}

void AnimatorStatesManager::ChangeAtk(std::string atk) {
  if (mp::Active().IsSpectator() || !anim || !anim->asset) return;
  const int index = anim->asset->FindParameter(atk);
  if (index < 0 || anim->asset->parameters()[static_cast<size_t>(index)].kind != engine::ParameterKind::Int) {
    engine::Log::Warning("ChangeAtk on '" + object().name + "': no integer parameter '" + atk + "'");
    return;
  }
  const int current = anim->GetInteger(atk);
  const int value = current >= 1 ? 0 : current + 1;
  anim->SetInteger(atk, value);
  for (std::string_view name : kAttackSetParameters) anim->SetInteger(name, value);
  if (IsMainFighter()) {
    if (ButtonsController::i && ButtonsController::i->buttonAttackA) {
      if (value != 0)
        ButtonsController::i->buttonAttackA->ChangeToX();
      else
        ButtonsController::i->buttonAttackA->ChangeToA();
    }
    if (StatsController::i) StatsController::i->ChangeColorIcon(value, "A", false);
    if (GameController::OnlineBattle())
      mp::Active().Send(*this, mp::Target::Others, "OnlineChangeColorIcon", {value, std::string("A")});
  } else if (!GameController::OnlineBattle()) {
    if (StatsController::i) StatsController::i->ChangeColorIcon(value, "A", true);
  }
}

// --- remote-call handlers ---

void AnimatorStatesManager::PlayAnimation(std::string animation) {
  if (!anim) return;
  if (animation.empty() || animation.size() > kMaxStateName || !StateOnAnyLayer(*anim, animation)) {
    engine::Log::Warning("PlayAnimation on '" + object().name + "': no state '" +
                         animation.substr(0, kMaxStateName) + "'");
    return;
  }
  anim->Play(animation, -1, 0.f);
}

void AnimatorStatesManager::OnlineChangeColorIcon(int color, std::string button) {
  if (!StatsController::i) return;
  if (!mp::Active().IsSpectator()) {
    StatsController::i->ChangeColorIcon(color, button, true);
    return;
  }
  // A spectator shows the icon on the side of the fighter's owner in the room's player list.
  switch (mp::Active().OwnerPlayerNumber(object())) {
    case 1: StatsController::i->ChangeColorIcon(color, button, false); break;
    case 2: StatsController::i->ChangeColorIcon(color, button, true); break;
    default: break;
  }
}

ENGINE_REFLECT(AnimatorStatesManager) {
  RemoteMethod("OnlineChangeColorIcon", &AnimatorStatesManager::OnlineChangeColorIcon);
  Field("anim", &AnimatorStatesManager::anim);
  Field("LandAtk", &AnimatorStatesManager::LandAtk);
  Field("death", &AnimatorStatesManager::death);
  Field("awakening", &AnimatorStatesManager::awakening);
  Method("Stunned", &AnimatorStatesManager::Stunned);
  Method("Hit", &AnimatorStatesManager::Hit);
  RemoteMethod("Hit", &AnimatorStatesManager::Hit);
  Method("Falling", &AnimatorStatesManager::Falling);
  RemoteMethod("Falling", &AnimatorStatesManager::Falling);
  Method("Block", &AnimatorStatesManager::Block);
  RemoteMethod("Block", &AnimatorStatesManager::Block);
  Method("NoDelay", &AnimatorStatesManager::NoDelay);
  Method("AwakeningStart", &AnimatorStatesManager::AwakeningStart);
  Method("SumonLandAttack", &AnimatorStatesManager::SumonLandAttack);
  Method("SendAnimation", &AnimatorStatesManager::SendAnimation);
  Method("ChangeAtk", &AnimatorStatesManager::ChangeAtk);
  Method("PlayAnimation", &AnimatorStatesManager::PlayAnimation);
  RemoteMethod("PlayAnimation", &AnimatorStatesManager::PlayAnimation);
}

}  // namespace vantor
