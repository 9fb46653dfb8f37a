#pragma once
// The stars of a won tournament. On their first frame (the board shows them after the final):
// 2 s later WinTrophy pays the trophies, 3 s later StartMoving shrinks them out and sends them to
// `endPosition` over `duration` seconds.
//
// WinTrophy adds the tournament level (1 to 3) to the record's trophies, refreshes the trophy
// counter, saves the record, sets the stored "TourneyTimes" to 0 and shows the end menu. It pays
// once per stars object.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class StarsFX : public engine::Component {
 public:
  static constexpr float kMoveDelay = 3.f;
  static constexpr float kTrophyDelay = 2.f;

  engine::Ref<engine::Object> endPosition;
  float duration = 5.f;
  engine::Ref<engine::Object> menu;
  float DelayMove = 3.f;  // not read: the move always starts kMoveDelay after the first frame

  void StartMoving();
  void WinTrophy();

  void OnFirstFrame() override;

 private:
  bool paid_ = false;
};

}  // namespace vantor
