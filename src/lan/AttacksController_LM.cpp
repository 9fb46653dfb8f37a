/*
 * Builds attack objects on both phones through one routine, CreateAtk. On the host,
 * CreateAndSendAttack takes the next id, builds the attack and passes the same values to
 * SendCreateAttackMessage; on the guest, OnAttackReceived decodes them, loads the template by name
 * and builds the copy. Layers travel as the host sees them and are swapped on arrival. Init has to
 * run before a battle's first attack, since it sets the collision rules and adds the guest's
 * listener.
 */
#include "lan/AttacksController_LM.h"

#include "engine/assets/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflection.h"
#include "lan/AtkDescription.h"
#include "lan/DestroyAtkController.h"
#include "lan/FxController.h"
#include "lan/LanMessages.h"
#include "lan/NetEnums.h"
#include "lan/Special_LM.h"

namespace vantor {

namespace {

// A name that no layer carries gives the Default layer, so the layer helpers below return a layer
// number in that case too.
int LayerNamed(const std::string& name) { return engine::Layers::NameToLayer(name).value_or(engine::Layers::Default); }

// Each pass searches from the start again until no "Atk" is left: "PlayerAtk" becomes "Player",
// and a name without "Atk" comes back unchanged.
std::string WithoutAtk(std::string name) {
  for (size_t at; (at = name.find("Atk")) != std::string::npos;) name.erase(at, 3);
  return name;
}

}  // namespace

void AttacksController_LM::Init() {
  // The counts restart here and not in Reset, so those of a finished battle can still be read
  // until the next one is initialised.
  created_ = copied_ = 0;
  // A fighter's own attacks pass it and each other by: only the other side's meet them.
  auto& physics = runtime().GetSystem<engine::PhysicsWorld>();
  for (const char* side : {"Player", "Enemy"}) {
    const int attackLayer = LayerNamed(std::string(side) + "Atk");
    physics.SetLayerCollision(LayerNamed(side), attackLayer, false);
    physics.SetLayerCollision(attackLayer, attackLayer, false);
  }
  if (!isHost()) Listen([this](const Bytes& payload) { OnAttackReceived(payload); });
}

void AttacksController_LM::Reset() {
  LanBattleTask::Reset();
  currentAttackID = 0;
  attackList.clear();
}

int AttacksController_LM::GetAtkLayer(int parentLayer) {
  return LayerNamed(engine::Layers::LayerToName(parentLayer) + "Atk");
}

int AttacksController_LM::GetParentLayer(int atkLayer) {
  return LayerNamed(WithoutAtk(engine::Layers::LayerToName(atkLayer)));
}

int AttacksController_LM::ChangeAtkLayer(int atkLayer) {
  // Anything other than "PlayerAtk" gives "PlayerAtk", so "EnemyAtk" and "PlayerAtk" swap, and a
  // Default layer also ends on "PlayerAtk".
  return LayerNamed(engine::Layers::LayerToName(atkLayer) == "PlayerAtk" ? "EnemyAtk" : "PlayerAtk");
}

engine::Object* AttacksController_LM::CreateAndSendAttack(const engine::TemplateRef& attackPrefab, int playerLayer,
                                                          int playerID, const engine::Vector3& pos,
                                                          const engine::Quaternion& rot) {
  if (!isHost() || !attackPrefab) return nullptr;
  const int id = currentAttackID++;
  const int atkLayer = GetAtkLayer(playerLayer);
  engine::Object* attack = CreateAtk(attackPrefab, atkLayer, pos, rot, id);
  // The layer goes out unswapped. An attack on the host's "PlayerAtk" is sent as that and becomes
  // "EnemyAtk" in the guest's OnAttackReceived; swapping here as well would cancel the mirroring.
  SendCreateAttackMessage(attackPrefab->name(), id, pos, rot, atkLayer, playerID);
  if (Special_LM* special = special_LM.get()) special->ChargeSpecial(kAttackCharge, playerID);
  return attack;
}

engine::Object* AttacksController_LM::CreateAtk(const engine::TemplateRef& attackPrefab, int atkLayer,
                                                const engine::Vector3& pos, const engine::Quaternion& rot, int id) {
  engine::Object* attack = engine::Instantiate(attackPrefab, pos, rot);
  if (!attack) return nullptr;
  attack->layer = atkLayer;
  // A template without an AtkDescription is still placed and listed, but its object carries no id.
  if (AtkDescription* description = attack->GetComponent<AtkDescription>()) {
    description->id = id;
    description->fxController = fxController;
    description->attacksController = engine::Ref<AttacksController_LM>(this);
  }
  attackList.emplace_back(attack);
  return attack;
}

void AttacksController_LM::SendCreateAttackMessage(const std::string& atkName, int atkID, const engine::Vector3& pos,
                                                   const engine::Quaternion& rot, int atkLayer, int playerID) {
  // The template travels as an enum value, not as text. A name outside AtkName is logged and
  // neither sent nor counted, so that attack exists on the host alone.
  std::optional<AtkName> name = AtkNameFromString(atkName);
  if (!name) {
    engine::Log::Error("[Host] Error converting " + atkName + " to AtkName enum.");
    return;
  }
  ++created_;
  Send(EncodeAttack({*name, atkID, pos, rot, atkLayer, playerID}));
}

void AttacksController_LM::OnAttackReceived(const Bytes& message) {
  if (isHost()) return;
  std::optional<AttackMessage> attack = DecodeAttack(message);
  if (!attack) return;
  const std::string name(AtkNameName(attack->attack));
  std::string error;
  // The enum's name doubles as the file name under kTemplateFolder, so an attack reaches the guest
  // only if its template name, its AtkName entry and its file name agree.
  engine::TemplateRef prefab = engine::Assets::LoadTemplate(kTemplateFolder + name, error);
  if (!prefab) {
    engine::Log::Error("[Guest] Attack prefab not found: " + name);
    return;
  }
  if (CreateAtk(prefab, ChangeAtkLayer(attack->layer), attack->position, attack->rotation, attack->id)) ++copied_;
}

ENGINE_REFLECT(AttacksController_LM) {
  Base<LanBattleTask>();
  Field("destroyAtkController", &AttacksController_LM::destroyAtkController);
  Field("fxController", &AttacksController_LM::fxController);
  Field("special_LM", &AttacksController_LM::special_LM);
}

}  // namespace vantor
