#pragma once
// The earth fighters' prison in a LAN battle. It is no numbered attack: each fighter's controller
// creates, closes and breaks its own last prison on the host on animation events and on damage,
// and tells the guest (CreateEarthPrison, CloseEarthPrison, BreakEarthPrison, with the acting
// fighter's id), whose controller of that fighter repeats the step on its copy. A hurt fighter
// bursts the prison of its opponent (EarthPrison_LM decides whether anyone was caught).
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "lan/BattleListener.h"
#include "lan/LanCodec.h"
#include "lan/NetEnums.h"

namespace vantor {

class PlayerController_LM;

class EarthPrisonController : public engine::Component {
 public:
  static constexpr float kInitDelay = 0.5f;

  engine::Ref<PlayerController_LM> playerController;
  engine::Ref<engine::Object> currentEarthPrison;
  engine::TemplateRef earthPrisonPrefab;

  void OnFirstFrame() override;
  void OnDestroyed() override;
  void Init();

  // Animation events (host).
  void CreateEarthPrisonAttack(engine::TemplateRef attackPrefab);
  void CloseEarthPrison();
  // For the hurt fighter: its opponent's prison bursts when it caught someone.
  void BreakEarthPrison();

  void CreateEarthPrison2();
  void CloseEarthPrison2();
  void SendCreatePrison();
  void SendCloseEarthPrison();
  void SendBreakPrison();
  void GetCreatePrison(const Bytes& data);
  void GetCloseEarthPrison(const Bytes& data);
  void GetBreakPrison(const Bytes& data);

 private:
  bool host() const;
  void Send(NetFastEvent code);
  // The id a guest handler acts on: this fighter's, from a typed message of `code`.
  bool ForMe(const Bytes& data, NetFastEvent code) const;

  BattleListener<const Bytes&> close_, create_, break_;
  BattleListener<> damage_;
};

}  // namespace vantor
