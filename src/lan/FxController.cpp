/*
 * Shows an effect on the host and repeats it on the guest. CreateAndSendFX creates the local copy
 * and sends the template's name as an FxName value with position and rotation. OnFXReceived turns
 * the value back into a name, loads the template and ends in the same CreateFX. Effects get no id,
 * so neither phone can refer to one later.
 */
#include "lan/FxController.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "lan/AttacksController_LM.h"
#include "lan/LanMessages.h"
#include "lan/NetEnums.h"

namespace vantor {

void FxController::Init() {
  if (!isHost()) Listen([this](const Bytes& payload) { OnFXReceived(payload); });
}

void FxController::CreateAndSendFX(const engine::TemplateRef& fxPrefab, const engine::Vector3& pos,
                                   const engine::Quaternion& rot) {
  if (!fxPrefab) return;
  // Created before the name is converted, so an effect without an FxName value still appears on
  // the host.
  CreateFX(fxPrefab, pos, rot);
  SendFxToGuest(fxPrefab->name(), pos, rot);
}

engine::Object* FxController::CreateFX(const engine::TemplateRef& fxPrefab, const engine::Vector3& pos,
                                       const engine::Quaternion& rot) {
  return fxPrefab ? engine::Instantiate(fxPrefab, pos, rot) : nullptr;
}

void FxController::SendFxToGuest(const std::string& fxName, const engine::Vector3& pos, const engine::Quaternion& rot) {
  // A template can reach the guest only if its name has an FxName value; otherwise the error is
  // logged and nothing is sent.
  std::optional<FxName> name = FxNameFromString(fxName);
  if (!name) {
    engine::Log::Error("[Host] Error converting " + fxName + " to FxName enum.");
    return;
  }
  Send(EncodeCreateFx({*name, pos, rot}));
}

void FxController::OnFXReceived(const Bytes& message) {
  if (isHost()) return;
  std::optional<CreateFxMessage> fx = DecodeCreateFx(message);
  if (!fx) return;
  const std::string name(FxNameName(fx->effect));
  std::string error;
  // Effects are looked up in the folder the attack templates use, under exactly the name the enum
  // value gives.
  engine::TemplateRef prefab = engine::Assets::LoadTemplate(AttacksController_LM::kTemplateFolder + name, error);
  if (!prefab) {
    engine::Log::Error("[Guest] Effect prefab not found: " + name);
    return;
  }
  CreateFX(prefab, fx->position, fx->rotation);
}

ENGINE_REFLECT(FxController) { Base<LanBattleTask>(); }

}  // namespace vantor
