#pragma once
// The classic fighter's attack spawner. Its operations are animation events of the fighter's
// attack clips (each names one operation and passes one attack template), the landing attack of
// the animation hub and, online, the attack states' network hook.
//
// An operation creates the template at the fighter's position with its rotation (the side kicks
// beside the opponent), puts the new object on the fighter's layer, announces it on the event hub
// (GameEvents.AttackLayerSetUp with its instance id) and recolours it with `newMat`:
//
//   operation                offline            online                       event  recolour  water test
//   Create                   creates            creates a local object       no     yes       no
//   CreateAsChild            creates, as child  same                         no     no        no
//   CreateAttack             creates            nothing                      yes    yes       yes
//   CreateSimpleAtk          creates            creates a local object       yes    no        yes
//   CreateBranchAttack       creates, template's own layer                   no     no        no
//   CreateNetworkAttack      nothing            one networked object         yes    yes       yes
//   CreateKickAttack         beside opponent    nothing                      no     no        no
//   CreateNetworkKickAttack  nothing            beside opponent, networked   no     no        no
//   CreateAwakeAtk           awakening gate, then CreateAttack (offline only)
//   CreateAwakeAtkNet        awakening gate, then CreateNetworkAttack (online, never a spectator)
//
// The network operations act only on a client where the fighter is a remote copy (the client of
// the fighter under attack), never on a spectator's. At most one left and one right water side
// shield ("WaterShieldLeft", "WaterShieldRight") per side are out at a time. A fighter's own
// attacks never touch it: the spawner switches off each side's contacts with itself.
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/effects/Material.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vantor {

class SummonAttack : public engine::Component {
 public:
  static constexpr const char* kWaterShieldLeft = "WaterShieldLeft";
  static constexpr const char* kWaterShieldRight = "WaterShieldRight";
  // A side kick lands 5 beside the opponent, or 3 when 5 would lie farther than 23 from the
  // origin.
  static constexpr float kKickDistance = 5.f;
  static constexpr float kKickNearDistance = 3.f;
  static constexpr float kKickStageRadius = 23.f;
  static constexpr float kLeafCooldown = 2.f;
  static constexpr float kCooldown = 3.f;
  static constexpr float kLeafMinDistance = 5.f;

  // The particle material of this fighter's attacks (set per fighter template; may be empty).
  engine::MaterialRef newMat;
  // An awakening attack was made and its cooldown runs.
  bool jumpAtk = false;

  // --- animation events (one template each) ---
  void Create(engine::TemplateRef creation);
  void CreateAsChild(engine::TemplateRef creation);
  void CreateAttack(engine::TemplateRef creation);
  void CreateSimpleAtk(engine::TemplateRef creation);
  void CreateBranchAttack(engine::TemplateRef creation);
  void CreateNetworkAttack(engine::TemplateRef creation);
  void CreateKickAttack(engine::TemplateRef creation);
  void CreateNetworkKickAttack(engine::TemplateRef creation);
  void CreateAwakeAtk(engine::TemplateRef creation);
  void CreateAwakeAtkNet(engine::TemplateRef creation);

  // Clears `jumpAtk` (called by name after the awakening cooldown).
  void RestoreJumpAtk();
  // True for a water side shield template while this fighter's side lists a live copy of it on
  // the fighter's layer.
  bool WaterShieldExists(const engine::TemplateRef& creation) const;
  // Hands `newMat` to the new object's recolouring component, which repaints it; nothing when
  // `newMat` is empty or the object has no such component.
  void ChangeColor(engine::Object& obj);

  // Where a side kick of `creation` lands for this fighter, or false when nothing is created
  // (no opponent, no description, offline an effect other than "LeftAttack" / "RightAttack").
  bool KickPlacement(const engine::TemplateRef& creation, bool onlineRule, engine::Vector3& position,
                     engine::Quaternion& rotation) const;

  // Keeps each side from touching itself (AttacksManager::SeparateSides).
  void OnCreated() override;

 private:
  enum class Place { Local, Network };
  // The common steps: create at the fighter's pose, layer, event, recolour.
  engine::Object* Spawn(const engine::TemplateRef& creation, Place place, bool setLayer, bool raiseEvent,
                        bool recolour);
  void Kick(const engine::TemplateRef& creation, Place place);
  bool AwakeningGate(const engine::TemplateRef& creation);
};

}  // namespace vantor
