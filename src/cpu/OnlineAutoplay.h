#pragma once
// A developer switch of online play (--online-autoplay): the computer plays this client's own
// fighter in every online battle, so that two processes fight without input. Once the battle has
// named its fighters (after "GO!") the own fighter's AI is switched on against the opponent's copy.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Runtime;
}

namespace vantor {

class OnlineAutoplay : public engine::Component {
 public:
  // Adds the switch on an object of its own that outlives scene changes.
  static OnlineAutoplay* Start(engine::Runtime& runtime);

  void OnFrame() override;

 private:
  engine::Ref<engine::Object> playing_;
};

}  // namespace vantor
