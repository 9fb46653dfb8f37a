#pragma once
// A developer aid on a tournament board marker: on its first frame `icon` is moved under the
// marker (keeping where it stands), and every press of the key K advances the marker to its
// next spot.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class PlayerIcon : public engine::Component {
 public:
  engine::Ref<engine::Object> icon;

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace vantor
