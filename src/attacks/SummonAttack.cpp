/*
 * Creates a fighter's attack objects from templates. Operations at the fighter's own pose end in
 * Spawn, whose flags choose layer, event and recolouring; the side kicks need another pose and go
 * through KickPlacement and Kick. Paired offline and online operations exclude each other, so a
 * clip can carry both events. The awakening operations first pass AwakeningGate, which sets the
 * shared jumpAtk flag until RestoreJumpAtk is invoked by name.
 */
#include "attacks/SummonAttack.h"

#include "attacks/AttacksManager.h"
#include "attacks/ChangeRendererMat.h"
#include "attacks/GameEvents.h"
#include "core/AnimatorStatesManager.h"
#include "core/Description.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {
namespace {

bool Offline() { return !GameController::OnlineBattle(); }

// The network operations act in an online battle, never on a spectator's client, and only where
// the fighter is a remote copy: the client of the fighter under attack creates and owns the attack.
bool NetworkRule(const engine::Object& fighter) {
  return GameController::OnlineBattle() && !mp::Active().IsSpectator() && !mp::Active().IsMine(fighter);
}

// The `effect` of the template's own data card; false when the root carries none.
bool TemplateEffect(const engine::Template& t, std::string& effect) {
  const std::optional<nlohmann::json> card = Description::TemplateCard(t);
  if (!card) return false;
  auto e = card->find("effect");
  // A card without a text effect still counts as found and gives an empty string, which
  // KickPlacement takes as the right side online and refuses offline.
  effect = e != card->end() && e->is_string() ? e->get<std::string>() : std::string();
  return true;
}

}  // namespace

void SummonAttack::OnCreated() { AttacksManager::SeparateSides(runtime()); }

// --- the common steps -----------------------------------------------------------------------------

engine::Object* SummonAttack::Spawn(const engine::TemplateRef& creation, Place place, bool setLayer,
                                    bool raiseEvent, bool recolour) {
  if (!creation) return nullptr;
  const engine::Vector3 position = transform().position();
  const engine::Quaternion rotation = transform().rotation();
  engine::Object* created = place == Place::Local ? engine::Instantiate(creation, position, rotation)
                                                  : mp::Active().Instantiate(creation, position, rotation);
  if (!created) return nullptr;
  // Comes before the event, so a listener that looks the object up by its id finds it on the
  // fighter's layer.
  if (setLayer) created->layer = object().layer;
  if (raiseEvent && GameEvents::i) GameEvents::i->AttackLayerSetUp(created->instanceId());
  if (recolour) ChangeColor(*created);
  return created;
}

void SummonAttack::ChangeColor(engine::Object& obj) {
  if (!newMat) return;
  auto* paint = obj.GetComponent<ChangeRendererMat>();
  if (!paint) return;
  paint->newMat = newMat;
  paint->ChangeColor(obj);
}

bool SummonAttack::WaterShieldExists(const engine::TemplateRef& creation) const {
  if (!creation) return false;
  const std::string name = creation->name();
  // Other templates leave here. Each shield is searched by its own name, as in
  // "WaterShieldLeft(Clone)", so a left one does not block a right one.
  if (name != kWaterShieldLeft && name != kWaterShieldRight) return false;
  // Without a manager no shield can be found, and creation goes ahead.
  if (!AttacksManager::i) return false;
  const std::string cloneName = name + "(Clone)";
  const int layer = object().layer;
  for (const auto& entry : AttacksManager::i->GetOwnAttacks(layer))
    if (entry && entry->name == cloneName && entry->layer == layer) return true;
  return false;
}

// --- operations -----------------------------------------------------------------------------------

void SummonAttack::Create(engine::TemplateRef creation) { Spawn(creation, Place::Local, true, false, true); }

void SummonAttack::CreateAsChild(engine::TemplateRef creation) {
  if (engine::Object* created = Spawn(creation, Place::Local, true, false, false))
    created->transform().SetParent(&transform(), true);
}

void SummonAttack::CreateAttack(engine::TemplateRef creation) {
  if (!Offline() || WaterShieldExists(creation)) return;
  Spawn(creation, Place::Local, true, true, true);
}

// Has no mode test, so online each client that plays the event makes its own local object.
void SummonAttack::CreateSimpleAtk(engine::TemplateRef creation) {
  if (WaterShieldExists(creation)) return;
  Spawn(creation, Place::Local, true, true, false);
}

void SummonAttack::CreateBranchAttack(engine::TemplateRef creation) {
  Spawn(creation, Place::Local, false, false, false);
}

void SummonAttack::CreateNetworkAttack(engine::TemplateRef creation) {
  if (!NetworkRule(object()) || WaterShieldExists(creation)) return;
  Spawn(creation, Place::Network, true, true, true);
}

bool SummonAttack::KickPlacement(const engine::TemplateRef& creation, bool onlineRule, engine::Vector3& position,
                                 engine::Quaternion& rotation) const {
  if (!creation) return false;
  engine::Object* opponent = object().CompareTag(kHostTag) ? GuestFighter() : HostFighter();
  if (!opponent) return false;
  std::string effect;
  if (!TemplateEffect(*creation, effect)) return false;
  const bool left = effect == "LeftAttack";
  // Offline a third effect value is refused; online anything but "LeftAttack" counts as right.
  if (!left && !onlineRule && effect != "RightAttack") return false;
  const float side = left ? -1.f : 1.f;
  const engine::Vector3 center = opponent->transform().position();
  const engine::Vector3 right = opponent->transform().right();
  position = center + right * (kKickDistance * side);
  // Measured from the world origin, height included. For an opponent at (20, 0, 0) whose right is
  // (1, 0, 0), the right side gives 25 and is pulled in to 23, while the left side stays at 15.
  if (position.magnitude() > kKickStageRadius) position = center + right * (kKickNearDistance * side);
  // Starts from the attacker's rotation, not the opponent's, and turns it by -90 degrees for the
  // left side or +90 for the right.
  rotation = transform().rotation() * engine::Quaternion::Euler(0.f, 90.f * side, 0.f);
  return true;
}

// The place also picks the effect rule: a networked kick uses the online one.
void SummonAttack::Kick(const engine::TemplateRef& creation, Place place) {
  engine::Vector3 position;
  engine::Quaternion rotation;
  if (!KickPlacement(creation, place == Place::Network, position, rotation)) return;
  engine::Object* created = place == Place::Local ? engine::Instantiate(creation, position, rotation)
                                                  : mp::Active().Instantiate(creation, position, rotation);
  if (created) created->layer = object().layer;
}

void SummonAttack::CreateKickAttack(engine::TemplateRef creation) {
  if (!Offline()) return;
  Kick(creation, Place::Local);
}

void SummonAttack::CreateNetworkKickAttack(engine::TemplateRef creation) {
  if (!NetworkRule(object())) return;
  Kick(creation, Place::Network);
}

// Not a pure test: for an awakened fighter with no cooldown running it starts one, even if
// distance or the caller's later checks then refuse the attack. A leaf fighter at distance 4
// creates nothing and still waits 2 seconds.
bool SummonAttack::AwakeningGate(const engine::TemplateRef& /*creation*/) {
  auto* hub = GetComponent<AnimatorStatesManager>();
  if (!hub || !hub->awakening || jumpAtk) return false;
  jumpAtk = true;
  auto* description = GetComponent<Description>();
  if (description && description->element == "Leaf") {
    Invoke("RestoreJumpAtk", kLeafCooldown);
    // Without a controller the distance counts as 0, so the leaf attack is refused.
    const float distance = GameController::i ? GameController::i->GetDistancesBetweenPlayers() : 0.f;
    return distance >= kLeafMinDistance;
  }
  Invoke("RestoreJumpAtk", kCooldown);
  return true;
}

void SummonAttack::CreateAwakeAtk(engine::TemplateRef creation) {
  if (!Offline()) return;
  if (AwakeningGate(creation)) CreateAttack(creation);
}

// The gate runs before the ownership test in CreateNetworkAttack, so the cooldown also starts on a
// client that owns the fighter and creates nothing.
void SummonAttack::CreateAwakeAtkNet(engine::TemplateRef creation) {
  if (!GameController::OnlineBattle() || mp::Active().IsSpectator()) return;
  if (AwakeningGate(creation)) CreateNetworkAttack(creation);
}

void SummonAttack::RestoreJumpAtk() { jumpAtk = false; }

ENGINE_REFLECT(SummonAttack) {
  Field("newMat", &SummonAttack::newMat);
  Field("jumpAtk", &SummonAttack::jumpAtk);
  Method("Create", &SummonAttack::Create);
  Method("CreateAsChild", &SummonAttack::CreateAsChild);
  Method("CreateAttack", &SummonAttack::CreateAttack);
  Method("CreateSimpleAtk", &SummonAttack::CreateSimpleAtk);
  Method("CreateBranchAttack", &SummonAttack::CreateBranchAttack);
  Method("CreateNetworkAttack", &SummonAttack::CreateNetworkAttack);
  Method("CreateKickAttack", &SummonAttack::CreateKickAttack);
  Method("CreateNetworkKickAttack", &SummonAttack::CreateNetworkKickAttack);
  Method("CreateAwakeAtk", &SummonAttack::CreateAwakeAtk);
  Method("CreateAwakeAtkNet", &SummonAttack::CreateAwakeAtkNet);
  // AwakeningGate's two Invoke calls use this name, so a rename has to cover them too.
  Method("RestoreJumpAtk", &SummonAttack::RestoreJumpAtk);
}

}  // namespace vantor
