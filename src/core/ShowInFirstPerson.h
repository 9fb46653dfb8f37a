#pragma once
// A part of a fighter (two levels below the fighter's object) shown only in a first-person view:
// scaled to its first-frame size while the stored "Cam" is 2, to 0 otherwise. The camera switch
// only stores 0 or 1, so such parts stay hidden unless something else stores 2.
//
// One second after its first frame it removes its object when the fighter is not this client's:
// offline, when the fighter is on the guest side (layer 8).
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace vantor {

class ShowInFirstPerson : public engine::Component {
 public:
  static constexpr int kFirstPersonCam = 2;
  static constexpr float kOwnerCheckDelay = 1.f;

  engine::Vector3 originalSize = engine::Vector3::one();

  // The fighter two levels up, or nothing.
  engine::Object* Fighter() const;
  // True when the fighter belongs to this client (offline: not the guest side).
  bool FighterIsOwn() const;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  engine::Routine RemoveIfNotOwn();
};

}  // namespace vantor
