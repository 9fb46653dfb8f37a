#pragma once
// LAN attack objects. Only the host creates attacks: each gets the next id of one counter per
// battle (shared by both fighters, from 0), lies on its owner's layer name + "Atk", is kept in the
// list of live attacks, charges its owner's special by 0.03 and is announced to the guest
// (Attack), which creates its own copy at the same position and rotation, bit for bit, on the
// mirrored layer (each phone has its own fighter's attacks on "PlayerAtk"). The guest's copy goes
// when the host names its id in a destroy message (DestroyAtkController).
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "lan/LanBattleTask.h"

namespace vantor {

class DestroyAtkController;
class FxController;
class Special_LM;

class AttacksController_LM : public LanBattleTask {
 public:
  static constexpr float kAttackCharge = 0.03f;
  static constexpr const char* kTemplateFolder = "VantorPrefabs/";

  std::vector<engine::Ref<engine::Object>> attackList;
  engine::Ref<DestroyAtkController> destroyAtkController;
  engine::Ref<FxController> fxController;
  engine::Ref<Special_LM> special_LM;
  int currentAttackID = 0;

  void Init() override;
  void Reset() override;

  // Host only (nothing on the guest): the new attack, or null.
  engine::Object* CreateAndSendAttack(const engine::TemplateRef& attackPrefab, int playerLayer, int playerID,
                                      const engine::Vector3& pos, const engine::Quaternion& rot);
  engine::Object* CreateAtk(const engine::TemplateRef& attackPrefab, int atkLayer, const engine::Vector3& pos,
                            const engine::Quaternion& rot, int id);
  void SendCreateAttackMessage(const std::string& atkName, int atkID, const engine::Vector3& pos,
                               const engine::Quaternion& rot, int atkLayer, int playerID);
  void OnAttackReceived(const Bytes& message);

  static int GetAtkLayer(int parentLayer);
  static int GetParentLayer(int atkLayer);
  static int ChangeAtkLayer(int atkLayer);

  // Attacks announced (host) or copied from announcements (guest) in this battle.
  int createdCount() const { return created_; }
  int copiedCount() const { return copied_; }

 private:
  int created_ = 0;
  int copied_ = 0;
};

}  // namespace vantor
